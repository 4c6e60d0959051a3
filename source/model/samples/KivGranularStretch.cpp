#include "model/samples/KivGranularStretch.h"

namespace
{
constexpr int minGrainLength = 3;
constexpr int grainsBetweenExitChecks = 256;

// 1 / 44100 in single precision: grain sizes are given in frames at 44.1 kHz, and the grain
// length is rounded down from the single-precision product.
constexpr float grainScalePerHertz = 2.2675737e-5f;

// Keeps the float-to-int conversions defined for the absurd rates a damaged header can claim.
constexpr float maxSampleRate = 1.0e9f;
constexpr float maxGrainLength = 1.0e9f;

int scaleGrain (int grainSize, float sampleRate)
{
    const auto rate = sampleRate > 0.0f ? juce::jmin (sampleRate, maxSampleRate) : 0.0f;
    const auto wholeRate = (float) (int) rate;
    return (int) juce::jlimit (0.0f, maxGrainLength, (float) grainSize * wholeRate * grainScalePerHertz);
}
}

KivGranularStretch::KivGranularStretch (float stretchFactor, int grainSize, float sampleRate)
    : factor (stretchFactor),
      scaledGrainLength (scaleGrain (grainSize, sampleRate))
{
    jassert (factor > 0.0f);
}

int KivGranularStretch::grainLengthFor (int numFrames) const noexcept
{
    return juce::jmin (juce::jmax (scaledGrainLength, minGrainLength), numFrames);
}

bool KivGranularStretch::process (juce::Array<float>& left, juce::Array<float>& right,
                                  const KivShouldExit& shouldExit) const
{
    jassert (left.size() == right.size());
    const int numFrames = left.size();

    if (numFrames < minGrainLength)
        return true;

    const int grain = grainLengthFor (numFrames);
    const int overlap = (int) (0.4f * (float) grain);
    const int advance = grain - overlap;
    const double inputHop = (double) advance / (double) factor;
    const float fadeStep = 1.0f / (float) overlap;

    juce::Array<float> outLeft, outRight;
    const auto expectedFrames = (int) juce::jmin ((double) std::numeric_limits<int>::max(),
                                                  (double) numFrames * factor + grain);
    outLeft.ensureStorageAllocated (expectedFrames);
    outRight.ensureStorageAllocated (expectedFrames);

    const float* inLeft = left.getRawDataPointer();
    const float* inRight = right.getRawDataPointer();

    double position = 0.0;

    for (int grainIndex = 0;; ++grainIndex)
    {
        if (grainIndex % grainsBetweenExitChecks == 0 && shouldExit && shouldExit())
            return false;

        const int start = (int) std::floor (position + 0.5);

        if (start >= numFrames)
            break;

        // The grain that reaches the input's end is the last: it takes what is left of the input,
        // however short, and keeps its end unfaded, as the first grain keeps its start. Leaving it
        // out would cut the sample's tail and fade out what remains; with it, a factor of 1 gives
        // the input back frame for frame.
        const bool last = grain >= numFrames - start;
        const int length = last ? numFrames - start : grain;

        // The previous grain's last `overlap` frames are faded out; this grain fades in over them.
        const int overlapStart = outLeft.size() - overlap;

        for (int j = 0; j < length; ++j)
        {
            const float l = inLeft[start + j];
            const float r = inRight[start + j];

            if (j < overlap && overlapStart + j > 0)
            {
                const float fadeIn = (float) j * fadeStep;
                outLeft.getReference (overlapStart + j) += l * fadeIn;
                outRight.getReference (overlapStart + j) += r * fadeIn;
            }
            else
            {
                const float fadeOut = j > advance && ! last ? 1.0f - (float) (j - advance) * fadeStep : 1.0f;
                outLeft.add (l * fadeOut);
                outRight.add (r * fadeOut);
            }
        }

        if (last)
            break;

        position += inputHop;
    }

    left.swapWith (outLeft);
    right.swapWith (outRight);
    return true;
}
