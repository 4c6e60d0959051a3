#include "processor/sfz/SfzImporter.h"

#include "model/params/KivKitLoadScope.h"
#include "model/samples/KivSampleFileOpener.h"
#include "processor/KivOutsideFile.h"
#include "processor/sfz/SfzRegionWriter.h"

SfzImporter::Import::Import() = default;
SfzImporter::Import::~Import() = default;

SfzImporter::SfzImporter (Params& p, IKivSampler& s)
    : params (p), sampler (s)
{
}

SfzImporter::~SfzImporter() = default;

juce::Result SfzImporter::importFile (const juce::File& sfzFile)
{
    juce::StringArray segments;
    const auto result = readSegments (sfzFile, segments);

    if (result.wasOk())
        importAsync (std::move (segments), sfzFile);

    return result;
}

juce::Result SfzImporter::readSegments (const juce::File& sfzFile, juce::StringArray& segments)
{
    // Read only as a regular file, without blocking and size-capped: a FIFO or a device would
    // block the reading thread or never end.
    juce::MemoryBlock bytes;

    if (const auto readResult = KivOutsideFile::read (sfzFile, bytes, maxFileBytes); readResult.failed())
        return readResult;

    segments = SfzParser::cutIntoSegments (SfzParser::decodeText (bytes.getData(), bytes.getSize()));
    return juce::Result::ok();
}

void SfzImporter::importAsync (juce::StringArray segments, const juce::File& sfzFile)
{
    auto import = std::make_shared<Import>();
    import->segments = std::move (segments);
    import->sfzFile = sfzFile;
    import->generation = ++generation;
    import->kitLoad = std::make_unique<KivKitLoadScope> (params);

    post (self, std::move (import), PreDefinedValues {}, 0);
}

void SfzImporter::cancel()
{
    ++generation;
}

void SfzImporter::post (juce::WeakReference<SfzImporter> importer, std::shared_ptr<const Import> import,
                        PreDefinedValues values, int index)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    juce::MessageManager::callAsync ([importer, import, values, index]
                                     {
                                         if (auto* live = importer.get())
                                             live->importRegion (import, values, index);
                                     });
}

void SfzImporter::importRegion (std::shared_ptr<const Import> import, PreDefinedValues values, int index)
{
    if (import->generation != generation.load())
        return;

    const auto& segments = import->segments;

    if (const auto region = SfzParser::readSegment (segments[index], values))
        SfzRegionWriter (params, sampler).write (*region, import->sfzFile);

    if (index + 1 < segments.size())
        post (self, std::move (import), std::move (values), index + 1);
}
