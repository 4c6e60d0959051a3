#include "engine/dsp/KivLayerFilter.h"

#include "engine/dsp/KivDenormals.h"
#include "engine/dsp/KivFastMath.h"

#include <algorithm>
#include <iterator>

namespace
{
    constexpr float halfPi = 1.5707963f;
    // Highest tuning (fraction of the host rate, before the half pi) the filter's tangent sees.
    constexpr float maximumTuning = 0.92f;
    constexpr float minimumTuning = 1.0e-6f;
}

void KivLayerFilter::setSampleRate (float newHostRate)
{
    hostRate = newHostRate;
    glideCoefficient = 1000.0f * newHostRate / 44100.0f;
    smoothedCutoff = 0.0f;
    tunedCutoff = -1.0f;

    if (combFilter != nullptr)
        combFilter->setSampleRate (newHostRate);
}

void KivLayerFilter::start (float cutoff) noexcept
{
    smoothedCutoff = cutoff;
    std::fill (std::begin (s1), std::end (s1), 0.0f);
    std::fill (std::begin (s2), std::end (s2), 0.0f);

    if (combFilter != nullptr)
        combFilter->reset();
}

void KivLayerFilter::tune (float cutoff, float resonance) noexcept
{
    if (cutoff != tunedCutoff)
    {
        tunedCutoff = cutoff;
        // The cutoff control spreads about 32 Hz .. 20 kHz over 0..1.
        const float frequency = 880.0f * KivFastMath::pow2 (10.833334f * cutoff - 4.75f) - 32.68f;
        const float tuning = std::min (maximumTuning, std::max (minimumTuning, frequency / hostRate));
        g = KivFastMath::tan (halfPi * tuning);
    }

    if (resonance != tunedResonance)
    {
        tunedResonance = resonance;
        const float openness = 1.0f - resonance;
        const float square = openness * openness;
        k = 4.0f * square * square;
    }
}

float KivLayerFilter::processChannel (int channel, float x, int mode) noexcept
{
    const float state1 = s1[channel];
    const float state2 = s2[channel];

    // The first integrator's state saturates through tanh (s) / s: loud input and high resonance
    // bend instead of blowing up.
    const float n = KivFastMath::tanhOverX (state1);
    const float b = n * (state1 + g * (x - state2)) / (n * (1.0f + g * (g + k - 2.0f)) + 2.0f * g);

    s1[channel] = KivDenormals::flush (2.0f * b - state1);
    s2[channel] = KivDenormals::flush (state2 + 2.0f * g * b);

    switch (mode)
    {
        case highPass: return (b - state1) / g;
        case bandPass: return (1.0f + k) * b;
        default:       return state2 + g * b;
    }
}

void KivLayerFilter::process (float& left, float& right, int mode, float cutoffTarget, float cutoffModulation,
                              float resonance, float drive)
{
    smoothedCutoff = (smoothedCutoff * glideCoefficient + cutoffTarget) / (glideCoefficient + 1.0f);
    const float cutoff = smoothedCutoff + cutoffModulation;

    left *= drive;
    right *= drive;

    if (mode == comb)
    {
        if (combFilter == nullptr)
            combFilter = std::make_unique<KivCombFilter> (hostRate);

        combFilter->processSample (left, right, cutoff, resonance);
    }
    else
    {
        tune (cutoff, resonance);
        left = processChannel (0, left, mode);
        right = processChannel (1, right, mode);
    }

    left /= drive;
    right /= drive;
}
