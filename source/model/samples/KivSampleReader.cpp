#include "model/samples/KivSampleReader.h"
#include "model/KivSystemFolders.h"

#include "model/samples/KivGranularStretch.h"
#include "model/samples/KivSampleFileCheck.h"
#include "model/samples/KivRubberBandStretch.h"
#include "model/samples/KivSampleContainer.h"

#include <algorithm>
#include <cmath>

#include <sys/stat.h>

namespace
{
constexpr int framesPerReadChunk = 1 << 16;

// The file's modification time in nanoseconds. JUCE's own time has whole seconds here, and a
// recording saved twice within one second under one name must still count as a changed file.
juce::int64 modificationStampOf (const juce::File& file)
{
    struct stat info {};

    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return 0;

    return (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec;
}
constexpr int firstGranularMode = 2;

enum class Step { done, failed, stopped, overBudget };

float peakOf (const LoadedSample& sample)
{
    float peak = 0.0f;

    // The largest value, not the largest magnitude: negative excursions do not count.
    for (const auto* channel : { &sample.left, &sample.right })
        for (auto value : *channel)
            peak = juce::jmax (peak, value);

    return peak;
}

// A step that fails says why in whyFailed.
Step decode (juce::AudioFormatReader& reader, LoadedSample& sample, const KivShouldExit& shouldExit,
            juce::int64 framesAllowed, juce::String& whyFailed)
{
    const auto rate = reader.sampleRate;

    // JUCE's readers keep the channel count unsigned; a count read as negative becomes billions.
    if (reader.numChannels < 1 || reader.numChannels > (unsigned int) KivSampleReader::maxChannels || ! std::isfinite (rate) || rate <= 0.0
        || reader.lengthInSamples < 0)
    {
        whyFailed = KivSampleFileCheck::damagedHeader();
        return Step::failed;
    }

    // Judged on the header alone, before any memory is taken: a file the instance cannot hold is
    // refused at once, however long its decode would take.
    if (reader.lengthInSamples > framesAllowed)
        return Step::overBudget;

    if (reader.lengthInSamples > KivSampleReader::maxFrames)
    {
        whyFailed = KivSampleFileCheck::tooLong (false);
        return Step::failed;
    }

    // A valid file with no frames plays nothing: it is refused as a drop of it is, so that a kit
    // naming it says so instead of loading a silent pad.
    if (reader.lengthInSamples == 0)
    {
        whyFailed = KivSampleFileCheck::holdsNoAudio();
        return Step::failed;
    }

    const auto numFrames = (int) reader.lengthInSamples;
    const bool mono = reader.numChannels == 1;
    bool readFailed = false;

    sample.sampleRate = (float) rate;

    for (int start = 0; start < numFrames; start += framesPerReadChunk)
    {
        if (shouldExit && shouldExit())
            return Step::stopped;

        // Memory is taken a chunk at a time, as the read goes on: zeroing a long sample's whole
        // length first kept a job that was asked to stop (its processor being deleted) busy for
        // seconds before it could look.
        const int size = juce::jmin (framesPerReadChunk, numFrames - start);
        sample.left.insertMultiple (start, 0.0f, size);
        sample.right.insertMultiple (start, 0.0f, size);
        float* const channels[] { sample.left.getRawDataPointer() + start,
                                  sample.right.getRawDataPointer() + start };

        // A reader that fails part-way leaves the rest of the sample silent.
        if (readFailed)
            continue;

        readFailed = ! reader.read (channels, mono ? 1 : 2, start, size);

        for (auto* channel : channels)
            KivSampleReader::sanitise (channel, size);

        // A mono file plays the same data on both channels.
        if (mono)
            std::copy (channels[0], channels[0] + size, channels[1]);
    }

    sample.peak = peakOf (sample);
    return Step::done;
}

Step stretch (LoadedSample& sample, const KivSampleProcessing& processing,
              const KivShouldExit& shouldExit, juce::int64 framesAllowed, juce::String& whyFailed)
{
    // A factor from a tempo of 0 or a damaged setting would never end or divide by zero.
    const auto factor = std::isfinite (processing.stretchFactor) && processing.stretchFactor > 0.0f
                            ? processing.stretchFactor
                            : 1.0f;

    if ((double) sample.left.size() * factor > (double) KivSampleReader::maxFrames)
    {
        whyFailed = KivSampleFileCheck::tooLong (true);
        return Step::failed;
    }

    // The stretched copy is made beside the decoded one.
    if ((double) sample.left.size() * (1.0 + factor) > (double) framesAllowed)
        return Step::overBudget;

    bool finished;

    if (processing.stretchMode >= firstGranularMode)
        finished = KivGranularStretch (factor, processing.grainSize, sample.sampleRate)
                       .process (sample.left, sample.right, shouldExit);
    else
        finished = KivRubberBandStretch (sample.sampleRate, factor, processing.stretchMode,
                                         processing.offlinePitch, processing.preserveFormant)
                       .process (sample.left, sample.right, shouldExit);

    return finished ? Step::done : Step::stopped;
}
}

KivSampleReader::KivSampleReader (juce::MemoryBlock scrambleKey)
    : opener (std::move (scrambleKey))
{
}

KivSampleReader::Result KivSampleReader::readSample (const juce::String& path,
                                                     const KivSampleProcessing& processing,
                                                     const KivShouldExit& shouldExit,
                                                     juce::int64 framesAllowed) const
{
    // A path that is not rooted names no file (see KivSystemFolders::isRooted).
    if (! KivSystemFolders::isRooted (path))
        return {};

    const juce::File file (path);

    if (file.isDirectory() || ! file.exists())
        return {};

    // Stamped before the read: a file rewritten during it then differs from the stamp at the next
    // look and is read again rather than kept with half-old audio.
    const auto stamped = entryFor (path, processing);
    auto sample = std::make_unique<LoadedSample> (stamped);
    auto step = Step::failed;
    juce::String whyNotDecoded;

    if (auto opened = opener.openExplained (file); opened.reader != nullptr)
    {
        step = decode (*opened.reader, *sample, shouldExit, framesAllowed, whyNotDecoded);

        if (step == Step::done && processing.stretched)
            step = stretch (*sample, processing, shouldExit, framesAllowed, whyNotDecoded);
    }
    else if (opened.undecodable)
    {
        whyNotDecoded = KivSampleFileCheck::noDecoderReads (opened.problem);
    }

    switch (step)
    {
        case Step::done:
            sample->markFiniteFrames();
            return { Status::loaded, std::move (sample) };

        case Step::stopped:
            return { Status::stopped, {} };

        case Step::failed:
        case Step::overBudget:
            break;
    }

    const bool overBudget = step == Step::overBudget;
    auto failed = std::make_unique<LoadedSample> (stamped);
    failed->errorText = overBudget ? overBudgetTextFor (path) : errorTextFor (path);
    failed->refusedForMemory = overBudget;
    failed->whyNotDecoded = overBudget ? juce::String() : whyNotDecoded;
    return { overBudget ? Status::overBudget : Status::unreadable, std::move (failed) };
}

LoadedSample KivSampleReader::entryFor (const juce::String& path,
                                        const KivSampleProcessing& processing)
{
    LoadedSample entry;
    entry.path = path;
    entry.stretched = processing.stretched;
    entry.stretchFactor = processing.stretchFactor;
    entry.stretchMode = processing.stretchMode;
    entry.grainSize = processing.grainSize;
    entry.offlinePitch = processing.offlinePitch;
    entry.preserveFormant = processing.preserveFormant;

    // Worker threads only (loading jobs): the audio thread never asks, it only plays entries.
    if (KivSystemFolders::isRooted (path))
    {
        const juce::File file (path);

        if (file.existsAsFile())
        {
            entry.fileSize = file.getSize();
            entry.fileModified = modificationStampOf (file);
        }
    }

    return entry;
}

juce::String KivSampleReader::errorTextFor (const juce::String& path)
{
    return "Failed to read file: " + path;
}

juce::String KivSampleReader::overBudgetTextFor (const juce::String& path)
{
    return overBudgetTextFor (juce::StringArray (path));
}

juce::String KivSampleReader::overBudgetTextFor (const juce::StringArray& paths)
{
    // A kit of 64 pads can name hundreds of files; a message naming them all would not fit an alert.
    constexpr int pathsNamed = 8;
    auto named = paths.joinIntoString (", ", 0, pathsNamed);

    if (paths.size() > pathsNamed)
        named << " and " << (paths.size() - pathsNamed) << " more";

    return "Not enough sample memory left for: " + named + " (the kit's samples may take at most "
           + juce::File::descriptionOfSizeInBytes (KivSampleContainer::defaultBudgetBytes) + ")";
}

void KivSampleReader::sanitise (float* values, int numValues) noexcept
{
    for (int i = 0; i < numValues; ++i)
    {
        const auto value = values[i];

        // A NaN would pass jlimit unchanged, so the finite test comes first.
        values[i] = std::isfinite (value) ? juce::jlimit (-maxSampleMagnitude, maxSampleMagnitude, value) : 0.0f;
    }
}

float KivSampleReader::normalizeGainFor (float peak) noexcept
{
    return peak > 0.0f ? 1.0f / peak : 1.0f;
}

float KivSampleReader::displayScaleFor (float peak) noexcept
{
    return peak > 0.0f ? 0.7f / peak : 0.49f;
}
