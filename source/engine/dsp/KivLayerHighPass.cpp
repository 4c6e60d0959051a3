#include "engine/dsp/KivLayerHighPass.h"

#include "engine/dsp/KivDenormals.h"
#include "engine/dsp/KivFastMath.h"
#include "engine/dsp/KivFilterTuning.h"

#include <algorithm>
#include <iterator>

namespace
{
    using KivFilterTuning::halfPi;
    using KivFilterTuning::maximumTuning;
    using KivFilterTuning::minimumTuning;
    constexpr float lowestFrequency = 4.0f;
}

void KivLayerHighPass::setSampleRate (float newHostRate) noexcept
{
    hostRate = newHostRate;
    tunedCutoff = -1.0f;
}

void KivLayerHighPass::reset() noexcept
{
    std::fill (std::begin (s1), std::end (s1), 0.0f);
    std::fill (std::begin (s2), std::end (s2), 0.0f);
}

inline float KivLayerHighPass::step (float x, float& state1, float& state2, float gain) noexcept
{
    const float highPass = (x - (gain + damping) * state1 - state2) / (1.0f + gain * (gain + damping));
    const float bandPass = state1 + gain * highPass;
    state1 = KivDenormals::flush (bandPass + gain * highPass);
    state2 = KivDenormals::flush (state2 + 2.0f * gain * bandPass);
    return highPass;
}

float KivLayerHighPass::processChannel (int channel, float x) noexcept
{
    return step (x, s1[channel], s2[channel], g);
}

void KivLayerHighPass::tune (float cutoff) noexcept
{
    if (cutoff != tunedCutoff)
    {
        tunedCutoff = cutoff;
        // The same curve as the filter cutoff, one octave lower, never below 4 Hz.
        const float frequency = std::max (lowestFrequency, 440.0f * KivFastMath::pow2 (10.833334f * cutoff - 4.75f) - 16.34f);
        g = KivFastMath::tan (halfPi * std::min (maximumTuning, std::max (minimumTuning, 2.0f * frequency / hostRate)));
    }
}

void KivLayerHighPass::process (float& left, float& right, float cutoff) noexcept
{
    tune (cutoff);
    left = processChannel (0, left);
    right = processChannel (1, right);
}

void KivLayerHighPass::processRun (float* left, float* right, int n, float cutoff) noexcept
{
    if (n <= 0)
        return;

    // The cutoff holds for the run; the state lives in locals, which the output stores cannot touch.
    tune (cutoff);
    const float gain = g;
    float l1 = s1[0], l2 = s2[0], r1 = s1[1], r2 = s2[1];

    for (int i = 0; i < n; ++i)
    {
        left[i] = step (left[i], l1, l2, gain);
        right[i] = step (right[i], r1, r2, gain);
    }

    s1[0] = l1;
    s2[0] = l2;
    s1[1] = r1;
    s2[1] = r2;
}
