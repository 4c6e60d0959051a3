#include "engine/dsp/KivLayerFilter.h"

#include "engine/dsp/KivDenormals.h"
#include "engine/dsp/KivFastMath.h"
#include "engine/dsp/KivFilterTuning.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace
{
    using KivFilterTuning::halfPi;
    using KivFilterTuning::maximumTuning;
    using KivFilterTuning::minimumTuning;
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

float KivLayerFilter::gainFor (float cutoff) const noexcept
{
    // The cutoff control spreads about 32 Hz .. 20 kHz over 0..1.
    const float frequency = 880.0f * KivFastMath::pow2 (10.833334f * cutoff - 4.75f) - 32.68f;
    const float tuning = std::min (maximumTuning, std::max (minimumTuning, frequency / hostRate));
    return KivFastMath::tan (halfPi * tuning);
}

float KivLayerFilter::dampingFor (float resonance) noexcept
{
    const float openness = 1.0f - resonance;
    const float square = openness * openness;
    return 4.0f * square * square;
}

void KivLayerFilter::tune (float cutoff, float resonance) noexcept
{
    if (cutoff != tunedCutoff)
    {
        tunedCutoff = cutoff;
        g = gainFor (cutoff);
    }

    if (resonance != tunedResonance)
    {
        tunedResonance = resonance;
        k = dampingFor (resonance);
    }
}

inline float KivLayerFilter::svfStep (float x, float& state1, float& state2, float gain, float damping, int mode) noexcept
{
    const float s1Before = state1;
    const float s2Before = state2;

    // The first integrator's state saturates through tanh (s) / s: loud input and high resonance
    // bend instead of blowing up.
    const float n = KivFastMath::tanhOverX (s1Before);
    const float b = n * (s1Before + gain * (x - s2Before)) / (n * (1.0f + gain * (gain + damping - 2.0f)) + 2.0f * gain);

    state1 = KivDenormals::flush (2.0f * b - s1Before);
    state2 = KivDenormals::flush (s2Before + 2.0f * gain * b);

    switch (mode)
    {
        case highPass: return (b - s1Before) / gain;
        case bandPass: return (1.0f + damping) * b;
        default:       return s2Before + gain * b;
    }
}

float KivLayerFilter::processChannel (int channel, float x, int mode) noexcept
{
    return svfStep (x, s1[channel], s2[channel], g, k, mode);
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

template <int mode>
void KivLayerFilter::processSvfRun (float* left, float* right, int n, float cutoffTarget,
                                    const float* cutoffModulation, const float* resonance, float drive) noexcept
{
    // process, frame after frame, with the state in locals, which the output stores cannot
    // touch, and the two channels in two lanes of a vector: lane by lane the operations of
    // svfStep in the same order (the other two lanes carry zeros along).
    using Lanes = float __attribute__ ((vector_size (16)));
    using LaneBits = int32_t __attribute__ ((vector_size (16)));
    constexpr int32_t magnitudeBits = 0x7fffffff;

    const auto flush = [] (Lanes v) noexcept
    {
        const auto magnitude = (Lanes) ((LaneBits) v & magnitudeBits);
        return (Lanes) ((LaneBits) v & ~(LaneBits) (magnitude < KivDenormals::floatLimit));
    };

    float smoothed = smoothedCutoff;
    float lastCutoff = tunedCutoff, lastResonance = tunedResonance;
    float gain = g, damping = k;
    Lanes state1 { s1[0], s1[1], 0.0f, 0.0f };
    Lanes state2 { s2[0], s2[1], 0.0f, 0.0f };
    const float glide = glideCoefficient;

    for (int i = 0; i < n; ++i)
    {
        smoothed = (smoothed * glide + cutoffTarget) / (glide + 1.0f);
        const float cutoff = smoothed + cutoffModulation[i];

        if (cutoff != lastCutoff)
        {
            lastCutoff = cutoff;
            gain = gainFor (cutoff);
        }

        if (resonance[i] != lastResonance)
        {
            lastResonance = resonance[i];
            damping = dampingFor (lastResonance);
        }

        const Lanes x { left[i] * drive, right[i] * drive, 0.0f, 0.0f };
        const Lanes s1Before = state1, s2Before = state2;

        // The first integrator's state saturates through tanh (s) / s, as in svfStep.
        const Lanes saturation = KivFastMath::tanhOverXOf (s1Before);
        const Lanes b = saturation * (s1Before + gain * (x - s2Before))
                        / (saturation * (1.0f + gain * (gain + damping - 2.0f)) + 2.0f * gain);

        state1 = flush (2.0f * b - s1Before);
        state2 = flush (s2Before + 2.0f * gain * b);

        Lanes y;
        if constexpr (mode == highPass)
            y = (b - s1Before) / gain;
        else if constexpr (mode == bandPass)
            y = (1.0f + damping) * b;
        else
            y = s2Before + gain * b;

        left[i] = y[0] / drive;
        right[i] = y[1] / drive;
    }

    smoothedCutoff = smoothed;
    tunedCutoff = lastCutoff;
    tunedResonance = lastResonance;
    g = gain;
    k = damping;
    s1[0] = state1[0];
    s1[1] = state1[1];
    s2[0] = state2[0];
    s2[1] = state2[1];
}

void KivLayerFilter::processRun (float* left, float* right, int n, int mode, float cutoffTarget,
                                 const float* cutoffModulation, const float* resonance, float drive)
{
    switch (mode)
    {
        case highPass:
            processSvfRun<highPass> (left, right, n, cutoffTarget, cutoffModulation, resonance, drive);
            return;

        case bandPass:
            processSvfRun<bandPass> (left, right, n, cutoffTarget, cutoffModulation, resonance, drive);
            return;

        case comb:
            // The comb filter (and its one allocation) stays on the frame path.
            for (int i = 0; i < n; ++i)
                process (left[i], right[i], mode, cutoffTarget, cutoffModulation[i], resonance[i], drive);
            return;

        default:
            processSvfRun<lowPass> (left, right, n, cutoffTarget, cutoffModulation, resonance, drive);
            return;
    }
}
