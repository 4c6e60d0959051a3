#include "processor/sfz/SfzImporter.h"

#include "interfaces/IKivSampler.h"
#include "model/KivWorkerHold.h"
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

// The sampler outlives the importer (the processor deletes the importer first), so a hold of
// its loading run that an import still has is let go here.
SfzImporter::~SfzImporter()
{
    releaseLoadingRun();
}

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
    // No step would ever run, nor let go of a hold.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    auto import = std::make_shared<Import>();
    import->segments = std::move (segments);
    import->sfzFile = sfzFile;
    import->generation = ++generation;
    import->kitLoad = std::make_unique<KivKitLoadScope> (params);

    const auto importGeneration = import->generation;

    // Taken before it is published: a cancel on another thread that takes it from
    // loadingRunHeldFor lets go of a hold the sampler already has, never of one still to come.
    sampler.holdLoadingRun (true);

    // Takes over from the import this one abandons, whose part of the run this one's replaces;
    // when a newer import (another thread's) holds it already, this one's part goes instead.
    auto held = loadingRunHeldFor.load();

    while (held < importGeneration && ! loadingRunHeldFor.compare_exchange_weak (held, importGeneration)) {}

    if (held != 0)
        sampler.holdLoadingRun (false);

    if (! post (self, std::move (import), PreDefinedValues {}, 0))
        releaseLoadingRun (importGeneration);
}

void SfzImporter::cancel()
{
    const auto cancelled = ++generation;
    KivWorkerHold<SfzImporter>::at ([] { return false; });

    // Only the hold of an import this call abandons, one started before it: an import that
    // another thread started since is newer than the cancel and keeps its hold to its last step.
    // An import abandoned before it has published its hold lets go of it at its first step.
    auto held = loadingRunHeldFor.load();

    while (held != 0 && held < cancelled)
    {
        if (loadingRunHeldFor.compare_exchange_weak (held, 0))
        {
            sampler.holdLoadingRun (false);
            return;
        }
    }
}

bool SfzImporter::post (juce::WeakReference<SfzImporter> importer, std::shared_ptr<Import> import,
                        PreDefinedValues values, int index)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return false;

    return juce::MessageManager::callAsync ([importer, import, values, index]
                                            {
                                                if (auto* live = importer.get())
                                                    live->importRegion (import, values, index);
                                            });
}

void SfzImporter::importRegion (std::shared_ptr<Import> import, PreDefinedValues values, int index)
{
    if (import->generation != generation.load())
    {
        releaseLoadingRun (import->generation);
        return;
    }

    const auto& segments = import->segments;

    if (const auto region = SfzParser::readSegment (segments[index], values))
        SfzRegionWriter (params, sampler).write (*region, import->sfzFile, import->named);

    if (index + 1 < segments.size() && post (self, import, std::move (values), index + 1))
        return;

    // The last step hands over what will not play. The sampler tells it once the loads of the
    // samples taken have ended too; the hold kept their run open until now, so a load that
    // ended early and found no audio is told here with the others.
    if (! import->named.isEmpty())
        sampler.tellUnloadedSamples (import->named);

    releaseLoadingRun (import->generation);
}

void SfzImporter::releaseLoadingRun (int importGeneration)
{
    if (loadingRunHeldFor.compare_exchange_strong (importGeneration, 0))
        sampler.holdLoadingRun (false);
}

void SfzImporter::releaseLoadingRun()
{
    if (loadingRunHeldFor.exchange (0) != 0)
        sampler.holdLoadingRun (false);
}
