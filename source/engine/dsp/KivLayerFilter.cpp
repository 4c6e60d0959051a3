/*
 * Runs the layer filter one frame at a time and dispatches runs of frames. process glides the
 * cutoff and applies the drive, then sends the frame to the comb filter or through the saturating
 * state-variable step for each channel, and divides the drive back out. processRun gives the three
 * state-variable modes to a templated SvfRun loop, which keeps the state in locals and hands it
 * back in finish. The comb mode stays on the frame path. The tuning coefficients are cached and
 * rebuilt only when cutoff or resonance change.
 */
#include "engine/dsp/KivLayerFilter.h"

#include <iterator>

void KivLayerFilter::setSampleRate (float newHostRate)
{
    hostRate = newHostRate;
    // Each frame moves the cutoff 1 / (c + 1) of the way to its target, a time constant of about c
    // frames, so scaling c with the rate keeps the glide near 22.7 ms at any rate (1000 at 44.1
    // kHz, about 2177 at 96 kHz).
    glideCoefficient = 1000.0f * newHostRate / 44100.0f;
    smoothedCutoff = 0.0f;
    // Marks the cached gain as stale so that the next tune rebuilds it for the new rate.
    tunedCutoff = -1.0f;

    if (combFilter != nullptr)
        combFilter->setSampleRate (newHostRate);
}

void KivLayerFilter::start (float cutoff) noexcept
{
    // Starting the glide at the target means a new note does not sweep from the previous note's
    // cutoff.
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
    // b is the band-pass output, solved in closed form for the current frame with the first state
    // scaled by n; with n = 1 the denominator becomes 1 + g (g + k), the plain zero-delay-feedback
    // form.
    const float b = n * (s1Before + gain * (x - s2Before)) / (n * (1.0f + gain * (gain + damping - 2.0f)) + 2.0f * gain);

    state1 = KivDenormals::flush (2.0f * b - s1Before);
    state2 = KivDenormals::flush (s2Before + 2.0f * gain * b);

    switch (mode)
    {
        // The gain is never zero, since the tuning is clamped to at least tan (halfPi * 1e-6).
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
    // Example with c = 1000: from 0 toward a target of 1, the first frame gives 1 / 1001.
    smoothedCutoff = (smoothedCutoff * glideCoefficient + cutoffTarget) / (glideCoefficient + 1.0f);
    const float cutoff = smoothedCutoff + cutoffModulation;

    // The drive sets how hard the signal pushes the saturating state; it is divided out afterwards
    // so the level stays the same.
    left *= drive;
    right *= drive;

    if (mode == comb)
    {
        // The comb filter is allocated the first time a comb frame is rendered, at the current
        // host rate.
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
    // process, frame after frame, with the state in locals, which the output stores cannot touch.
    SvfRun<mode> run (*this, cutoffTarget, drive);

    for (int i = 0; i < n; ++i)
        run.step (left[i], right[i], cutoffModulation[i], resonance[i]);

    run.finish();
}

void KivLayerFilter::processRun (float* left, float* right, int n, int mode, float cutoffTarget,
                                 const float* cutoffModulation, const float* resonance, float drive)
{
    // Any mode other than 1, 2 or 3 is treated as low-pass, matching svfStep's default.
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
