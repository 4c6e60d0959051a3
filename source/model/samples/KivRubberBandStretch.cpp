#include "model/samples/KivRubberBandStretch.h"

#include <array>
#include <cmath>

using Stretcher = RubberBand::RubberBandStretcher;

namespace
{
// Bounds the wait for a stretcher that neither delivers more nor reports its end.
constexpr int maxEmptyFinalBlocks = 64;

/** Moves everything the stretcher has ready to the end of the output channels. Returns what
    available() said last: -1 once the stretcher has finished and everything has been read.
*/
int drain (Stretcher& stretcher, juce::Array<float>& outLeft, juce::Array<float>& outRight)
{
    for (;;)
    {
        const int ready = stretcher.available();

        if (ready <= 0)
            return ready;

        const int end = outLeft.size();
        outLeft.resize (end + ready);
        outRight.resize (end + ready);

        float* const destination[] { outLeft.getRawDataPointer() + end,
                                     outRight.getRawDataPointer() + end };
        const auto got = (int) stretcher.retrieve (destination, (size_t) ready);

        outLeft.resize (end + got);
        outRight.resize (end + got);
    }
}
}

KivRubberBandStretch::KivRubberBandStretch (double rate, float factor, int mode,
                                            float offlinePitch, bool preserveFormant)
    : sampleRate (rate),
      timeRatio (factor),
      pitchScale (pitchScaleFor (offlinePitch)),
      options (optionsFor (mode, preserveFormant))
{
    jassert (sampleRate > 0.0 && timeRatio > 0.0);
}

Stretcher::Options KivRubberBandStretch::optionsFor (int mode, bool preserveFormant)
{
    Stretcher::Options result = Stretcher::OptionProcessOffline
                              | Stretcher::OptionEngineFiner
                              | Stretcher::OptionChannelsTogether
                              | Stretcher::OptionPitchHighConsistency
                              | Stretcher::OptionThreadingNever;

    if (mode == 1)
        result |= Stretcher::OptionWindowShort | Stretcher::OptionPhaseIndependent
                | Stretcher::OptionDetectorPercussive;
    else
        result |= Stretcher::OptionDetectorSoft | Stretcher::OptionTransientsMixed;

    if (preserveFormant)
        result |= Stretcher::OptionFormantPreserved;

    return result;
}

double KivRubberBandStretch::pitchScaleFor (float semitones)
{
    return std::abs (semitones) >= 0.001f ? std::exp2 ((double) semitones / 12.0) : 1.0;
}

bool KivRubberBandStretch::process (juce::Array<float>& left, juce::Array<float>& right,
                                    const KivShouldExit& shouldExit) const
{
    jassert (left.size() == right.size());
    const int numFrames = left.size();

    if (numFrames == 0)
        return true;

    Stretcher stretcher ((size_t) sampleRate, 2, options, timeRatio, pitchScale);
    stretcher.setExpectedInputDuration ((size_t) numFrames);
    stretcher.setMaxProcessSize ((size_t) maxBlockFrames);

    const auto inputAt = [&] (int frame)
    {
        return std::array<const float*, 2> { left.getRawDataPointer() + frame,
                                             right.getRawDataPointer() + frame };
    };

    for (int start = 0; start < numFrames; start += maxBlockFrames)
    {
        if (isExitAsked (shouldExit))
            return false;

        const int size = juce::jmin (maxBlockFrames, numFrames - start);
        stretcher.study (inputAt (start).data(), (size_t) size, start + size >= numFrames);
    }

    juce::Array<float> outLeft, outRight;
    const auto expectedFrames = (int) juce::jmin ((double) std::numeric_limits<int>::max(),
                                                  std::ceil (numFrames * timeRatio) + maxBlockFrames);
    outLeft.ensureStorageAllocated (expectedFrames);
    outRight.ensureStorageAllocated (expectedFrames);

    // Each block is what the stretcher asks for, at most the size it was told to expect: larger
    // blocks overrun its output buffer at high ratios, and what overflows is lost. Everything ready
    // is read after each block, and after the last block until the stretcher reports its end.
    int fed = 0;
    int emptyFinalBlocks = 0;

    for (;;)
    {
        if (isExitAsked (shouldExit))
            return false;

        if (drain (stretcher, outLeft, outRight) < 0)
            break;

        if (fed < numFrames)
        {
            const auto wanted = (int) juce::jlimit ((size_t) 1, (size_t) maxBlockFrames,
                                                    stretcher.getSamplesRequired());
            const int size = juce::jmin (wanted, numFrames - fed);
            stretcher.process (inputAt (fed).data(), (size_t) size, fed + size >= numFrames);
            fed += size;
        }
        else if (++emptyFinalBlocks <= maxEmptyFinalBlocks)
        {
            // Output still held back after the last block: an empty final block lets it through.
            stretcher.process (inputAt (0).data(), 0, true);
        }
        else
        {
            break;
        }
    }

    left.swapWith (outLeft);
    right.swapWith (outRight);
    return true;
}
