/*
 * Tunes and runs the layer high-pass. tune maps the cutoff 0..1 onto the filter curve one octave
 * lower, with a floor of 4 Hz, and caches the prewarped gain. process steps each channel through
 * the shared step. processRun hands the run to Run, which keeps the state in locals and writes it
 * back at the end.
 */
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
    // With -1 as the cached cutoff, the next tune recomputes the gain for the new rate.
    tunedCutoff = -1.0f;
}

void KivLayerHighPass::reset() noexcept
{
    std::fill (std::begin (s1), std::end (s1), 0.0f);
    std::fill (std::begin (s2), std::end (s2), 0.0f);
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
        // 2 f / rate is the fraction of the half rate; for example, 4 Hz at 44100 Hz gives about
        // 1.81e-4, so g is about tan (2.85e-4), roughly 2.85e-4.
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
    // Returns before Run's constructor would re-tune and copy the state for nothing.
    if (n <= 0)
        return;

    // The state lives in locals, which the output stores cannot touch.
    Run run (*this, cutoff);

    for (int i = 0; i < n; ++i)
        run.step (left[i], right[i]);

    run.finish();
}
