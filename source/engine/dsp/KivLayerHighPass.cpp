#include "engine/dsp/KivLayerHighPass.h"

#include "engine/dsp/KivDenormals.h"
#include "engine/dsp/KivFastMath.h"

#include <algorithm>
#include <iterator>

namespace
{
    constexpr float halfPi = 1.5707963f;
    constexpr float maximumTuning = 0.92f;
    constexpr float minimumTuning = 1.0e-6f;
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

float KivLayerHighPass::processChannel (int channel, float x) noexcept
{
    const float highPass = (x - (g + damping) * s1[channel] - s2[channel]) / (1.0f + g * (g + damping));
    const float bandPass = s1[channel] + g * highPass;
    s1[channel] = KivDenormals::flush (bandPass + g * highPass);
    s2[channel] = KivDenormals::flush (s2[channel] + 2.0f * g * bandPass);
    return highPass;
}

void KivLayerHighPass::process (float& left, float& right, float cutoff) noexcept
{
    if (cutoff != tunedCutoff)
    {
        tunedCutoff = cutoff;
        // The same curve as the filter cutoff, one octave lower, never below 4 Hz.
        const float frequency = std::max (lowestFrequency, 440.0f * KivFastMath::pow2 (10.833334f * cutoff - 4.75f) - 16.34f);
        g = KivFastMath::tan (halfPi * std::min (maximumTuning, std::max (minimumTuning, 2.0f * frequency / hostRate)));
    }

    left = processChannel (0, left);
    right = processChannel (1, right);
}
