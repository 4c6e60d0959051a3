#pragma once

#include "model/samples/KivSampleFileOpener.h"
#include "model/samples/KivSampleProcessing.h"
#include "model/samples/LoadedSample.h"

/** Decodes one sample file into a new LoadedSample and processes it offline: both channels as
    floats (a mono file played on both), the peak measured, then stretched and pitched when the
    processing asks for it (granular in mode 2 and above, Rubber Band in modes 0 and 1).

    Runs on a worker thread; it touches no mapping and no container, so the loading job decides
    what to do with the result. Long work checks shouldExit between chunks, so a job can be stopped
    without waiting for a whole decode or stretch.
*/
class KivSampleReader
{
public:
    /** Largest decoded or stretched sample, in frames (two float channels: 2 GiB), so that a
        damaged header or an absurd stretch cannot exhaust memory.
    */
    static constexpr int maxFrames = 1 << 28;

    /** Most channels a file may have to be read (only the first two are kept). */
    static constexpr int maxChannels = 256;

    /** Largest magnitude a decoded value keeps (+24 dBFS): far above full scale, so nothing a
        real file holds is touched, but random bytes read as a compressed format, or a float file
        of huge values, cannot reach the output at +55 dBFS or more. */
    static constexpr float maxSampleMagnitude = 15.848932f;

    enum class Status
    {
        loaded,      // sample holds the decoded (and processed) audio
        missing,     // nothing exists at the path, or it is a folder: no sample
        unreadable,  // it exists but cannot be decoded: sample is an empty entry with errorText
                     // (and whyNotDecoded, when the file itself opened)
        overBudget,  // it would exceed the memory allowed: sample is an empty entry with errorText,
                     // marked refusedForMemory
        stopped      // shouldExit asked to stop: no sample
    };

    struct Result
    {
        Status status = Status::missing;
        std::unique_ptr<LoadedSample> sample;
    };

    /** The key of scrambled files (see KivScrambleKey). */
    explicit KivSampleReader (juce::MemoryBlock scrambleKey);

    /** Reads the file at an absolute path with the given processing; the entry records the path
        and the processing it was made with.
    */
    Result readSample (const juce::String& path, const KivSampleProcessing& processing,
                       const KivShouldExit& shouldExit = {}, juce::int64 framesAllowed = maxFrames) const;

    /** Decoded values as they are kept: a value that is not finite becomes 0, one beyond
        maxSampleMagnitude is clamped to it. */
    static void sanitise (float* values, int numValues) noexcept;

    /** An empty entry for a path and a processing, stamped with the file's size and modification
        time (worker threads: it looks at the file): what readSample fills, and what a container
        compares its entries with (LoadedSample::matches) before it asks for a read.
    */
    static LoadedSample entryFor (const juce::String& path, const KivSampleProcessing& processing);

    /** The opener behind readSample, for callers that need only a reader (the length query). */
    const KivSampleFileOpener& getOpener() const noexcept { return opener; }

    /** The error text of an entry whose file cannot be read. */
    static juce::String errorTextFor (const juce::String& path);

    /** The error text of an entry refused because the instance's sample memory is used up. */
    static juce::String overBudgetTextFor (const juce::String& path);

    /** The same text for several files refused at once (a kit load), naming the first few. */
    static juce::String overBudgetTextFor (const juce::StringArray& paths);

    /** Gain that brings the peak to 1; 1 when the peak is 0 or less. */
    static float normalizeGainFor (float peak) noexcept;

    /** Vertical scale of the waveform views for a peak; 0.49 when the peak is 0 or less. */
    static float displayScaleFor (float peak) noexcept;

private:
    KivSampleFileOpener opener;
};
