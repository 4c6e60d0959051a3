/*
 * Runs one delay line per channel. processSample works out the delay and feedback once per frame,
 * and processChannel reads, writes and feeds back each channel. Only after both channels does the
 * shared write index advance, so both read the same position.
 */
#include "engine/dsp/KivCombFilter.h"

#include "engine/dsp/KivDenormals.h"
#include "engine/dsp/KivFastMath.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float log2OfE = 1.44269504f;

    /** About 4 x tanh (z / 2) for z = k |y|, by a rational approximation. */
    float softFeedback (float y) noexcept
    {
        const float k = y > 0.0f ? 0.4938f : 0.5f;
        const float z = k * std::abs (y);
        const float p = z * (z * (z + 3.0f) + 6.0f);
        const float t = p / (p + 12.0f);
        const float sign = static_cast<float> ((y > 0.0f) - (y < 0.0f));
        return 4.0f * sign * t;
    }
}

KivCombFilter::KivCombFilter (float sampleRate)
{
    setSampleRate (sampleRate);
}

void KivCombFilter::setSampleRate (float sampleRate)
{
    // At 44100 Hz: floor (4410) + 1 = 4411 frames per line.
    length = static_cast<int> (std::floor (bufferSeconds * std::max (sampleRate, 0.0f))) + 1;
    // Interpolation needs two frames beyond the longest delay.
    length = std::max (length, 4);

    for (auto& line : lines)
        line.assign (static_cast<size_t> (length), 0.0f);

    reset();
}

void KivCombFilter::reset() noexcept
{
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);

    writeIndex = 0;
    std::fill (std::begin (delayedOutput), std::end (delayedOutput), 0.0f);
    std::fill (std::begin (feedbackValue), std::end (feedbackValue), 0.0f);
}

float KivCombFilter::delayForCutoff (float cutoff) const noexcept
{
    const float longest = static_cast<float> (length - 2);
    // share is 44100^-cutoff. Cutoff 0.5 gives about 1/210, so 4409 x 1/210 is about 21 frames;
    // cutoff 1 gives a fraction of a frame, which the clamp raises to 1.
    const float share = std::min (1.0f, KivFastMath::pow2 ((1.0f - cutoff) * log2OfE * logBaseRate) * inverseBaseRate);
    return std::clamp (longest * share, 1.0f, longest);
}

void KivCombFilter::processSample (float& left, float& right, float cutoff, float resonance) noexcept
{
    const float openness = 1.0f - resonance;
    // Resonance 0 gives no feedback and resonance 1 gives 0.99; resonance 0.5 gives 0.99 x (1 -
    // 0.0625), about 0.93.
    const float feedbackAmount = 0.99f * (1.0f - openness * openness * openness * openness);

    const float delay = delayForCutoff (cutoff);
    const int whole = static_cast<int> (delay);
    // All-pass coefficient: 1 for a whole-frame delay, towards 0 as the fraction grows.
    const float coefficient = static_cast<float> (whole) - delay + 1.0f;

    left = processChannel (0, left, feedbackAmount, whole, coefficient);
    right = processChannel (1, right, feedbackAmount, whole, coefficient);

    if (++writeIndex >= length)
        writeIndex = 0;
}

float KivCombFilter::processChannel (int channel, float input, float feedbackAmount, int whole, float coefficient) noexcept
{
    auto& line = lines[channel];
    const float fedBack = KivDenormals::flush (input - feedbackAmount * feedbackValue[channel]);

    // newer is whole frames back and older is one frame further, both wrapped into the line. The
    // current frame is written only after these reads.
    int newer = writeIndex - whole;
    if (newer < 0)
        newer += length;
    const int older = newer == 0 ? length - 1 : newer - 1;

    const float delayed = KivDenormals::flush (line[static_cast<size_t> (older)]
                                               + coefficient * (line[static_cast<size_t> (newer)] - delayedOutput[channel]));
    delayedOutput[channel] = delayed;

    line[static_cast<size_t> (writeIndex)] = fedBack;
    // The stored feedback goes through the clipper, so its magnitude stays below 4 however large
    // the delayed value grows.
    feedbackValue[channel] = softFeedback (delayed);

    return fedBack + delayed;
}
