#include "model/samples/KivSampleLoader.h"
#include "model/KivLatencyInputs.h"

#include "model/KivMapping.h"
#include "model/KivStringHash.h"
#include "model/KivSystemFolders.h"
#include "model/samples/KivSampleContainer.h"

namespace
{
    constexpr float progressWhileReading = 0.02f;

    // Only rooted paths name a file here: the loading job hands over the path its folder was
    // resolved for (KivSystemFolders::absoluteFile), and juce::File would otherwise resolve a
    // relative or "~/" one it kept, for want of a usable folder, against that folder's escaped name.
    juce::File fileAt (const juce::String& path)
    {
        return KivSystemFolders::isRooted (path) ? juce::File (path) : juce::File();
    }

    bool namesNothingToRead (const juce::File& file)
    {
        return file == juce::File() || file.isDirectory() || ! file.exists();
    }
}

KivSampleLoader::KivSampleLoader (KivSampleContainer& containerToFill, juce::MemoryBlock scrambleKey, MakeRoom makeRoomToUse)
    : container (containerToFill),
      reader (std::move (scrambleKey)),
      makeRoom (std::move (makeRoomToUse))
{
}

// The container's lock is held, so the memory left cannot shrink under this read.
KivSampleReader::Result KivSampleLoader::readWithinBudget (const juce::String& path, const KivSampleProcessing& processing,
                                                           const KivShouldExit& shouldExit, TakenSamples* takenToMakeRoom) const
{
    const auto framesLeft = [this]
    {
        const auto bytesLeft = juce::jmax ((juce::int64) 0, container.budgetBytes - container.bytesInUse());
        return bytesLeft / (juce::int64) (2 * sizeof (float));
    };

    auto result = reader.readSample (path, processing, shouldExit, framesLeft());

    // Entries of kits no longer loaded count until they leave the container: a kit that fits on
    // its own must not be refused for them.
    if (result.status != KivSampleReader::Status::overBudget || ! makeRoom || takenToMakeRoom == nullptr)
        return result;

    auto taken = makeRoom();

    if (taken.empty())
        return result;

    for (auto& entry : taken)
        takenToMakeRoom->push_back (std::move (entry));

    return reader.readSample (path, processing, shouldExit, framesLeft());
}

bool KivSampleLoader::readSample (KivMapping& mapping, const juce::String& path, float factor,
                                  juce::CriticalSection& mappingLock, const KivShouldExit& shouldExit,
                                  TakenSamples* takenToMakeRoom)
{
    const juce::ScopedLock containerLock (container.lock);
    const auto file = fileAt (path);
    KivSampleProcessing processing;
    juce::String previousPath;

    {
        const juce::ScopedLock sl (mappingLock);

        // A job may have waited for the container behind a long decode and be unwanted by now.
        // Asked under the mapping's lock, the answer holds until the lock is released.
        if (isExitAsked (shouldExit))
            return false;

        mapping.missing = false;

        if (path.isEmpty())
        {
            dropSample (mapping);
            return true;
        }

        previousPath = mapping.path;
        mapping.path = path;

        if (namesNothingToRead (file))
        {
            detachSample (mapping);
            mapping.missing = true;
            return true;
        }

        mapping.loadProgress = progressWhileReading;
        processing = processingFor (mapping, factor);
    }

    LoadedSample* entry = container.findSample (KivSampleReader::entryFor (path, processing));
    bool vanished = false;

    if (entry == nullptr)
    {
        auto result = readWithinBudget (path, processing, shouldExit, takenToMakeRoom);

        if (result.sample != nullptr)
            entry = container.addSample (std::move (result.sample));
        else
            vanished = result.status == KivSampleReader::Status::missing;
    }

    const juce::ScopedLock sl (mappingLock);

    // Progress goes back to 0 also when unwanted: a newer load of the mapping waits for the
    // container's lock and sets its own progress only after this.
    if (isExitAsked (shouldExit))
    {
        mapping.loadProgress = 0.0f;

        // The path shown while reading goes back to the one of the sample still pointed at,
        // unless something else has set a path meanwhile.
        if (KivStringHash::sameBytes (mapping.path, path))
            mapping.path = previousPath;

        return false;
    }

    if (entry == nullptr)
    {
        mapping.loadProgress = 0.0f;

        // The file went away between the look and the read: it is missing, like any other.
        if (vanished)
        {
            detachSample (mapping);
            mapping.missing = true;
            return true;
        }

        return false;
    }

    pointMappingAt (mapping, *entry);
    return true;
}

void KivSampleLoader::pointMappingAt (KivMapping& mapping, LoadedSample& entry)
{
    mapping.setLoadedSample (&entry);
    mapping.loadProgress = 0.0f;
}

int KivSampleLoader::getLengthInSamples (const juce::String& path) const
{
    const auto file = fileAt (path);

    if (namesNothingToRead (file))
        return 0;

    const auto fileReader = reader.getOpener().open (file);

    if (fileReader == nullptr || fileReader->numChannels < 1)
        return 0;

    return (int) juce::jlimit ((juce::int64) 0, (juce::int64) std::numeric_limits<int>::max(),
                               fileReader->lengthInSamples);
}

KivSampleProcessing KivSampleLoader::processingFor (const KivMapping& mapping, float factor)
{
    KivSampleProcessing processing;
    processing.stretched = mapping.stretchenabled.load() > 0.0f;
    processing.stretchFactor = factor;
    processing.stretchMode = mapping.stretchmode.load();
    processing.grainSize = (int) mapping.stretchgrainsize.load();
    processing.offlinePitch = mapping.offlinepitch.load();
    processing.preserveFormant = mapping.preserveformant.load() >= 0.5f;
    return processing;
}

void KivSampleLoader::detachSample (KivMapping& mapping)
{
    mapping.loadedSample = nullptr;
    mapping.length = 0;
    mapping.sampleRate = 0;
    mapping.sampleChanged = true;
    KivLatencyInputs::changed();
}

void KivSampleLoader::dropSample (KivMapping& mapping)
{
    detachSample (mapping);
    mapping.missing = false;
    mapping.path.clear();
}
