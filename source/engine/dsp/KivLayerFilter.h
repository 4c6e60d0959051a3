#pragma once

#include "engine/dsp/KivCombFilter.h"

#include <memory>

// The filter slot of a voice layer: a saturating two-pole state-variable filter (low-pass,
// high-pass or band-pass) or the comb filter, behind a drive gain and a one-pole glide of the
// cutoff.
//
// Audio thread only. The comb filter's delay lines are the one allocation on the voice path: they
// are made on the first sample rendered in comb mode, dropped on the first sample rendered with
// the filter off, and re-sized by setSampleRate.
class KivLayerFilter
{
public:
    enum Mode
    {
        lowPass = 0,
        highPass = 1,
        bandPass = 2,
        comb = 3
    };

    void setSampleRate (float newHostRate);

    // At a layer start: the cutoff glide starts at the mapping's cutoff (no glide from the
    // previous note) and every filter state is cleared.
    void start (float cutoff) noexcept;

    // Filters one frame. cutoffTarget is the mapping's "filtercutoff", modulation is added after
    // the glide; resonance is 0..1; drive is the gain before the filter (divided out after it).
    void process (float& left, float& right, int mode, float cutoffTarget, float cutoffModulation,
                  float resonance, float drive);

    // Filters a run of n frames in place: the frames process gives one after the other, with
    // cutoffModulation[i] and resonance[i] for frame i. The state lives in locals for the run.
    void processRun (float* left, float* right, int n, int mode, float cutoffTarget, const float* cutoffModulation,
                     const float* resonance, float drive);

    // The layer rendered a sample with its filter off.
    void releaseComb() noexcept { combFilter.reset(); }

private:
    float processChannel (int channel, float x, int mode) noexcept;
    void tune (float cutoff, float resonance) noexcept;

    template <int mode>
    void processSvfRun (float* left, float* right, int n, float cutoffTarget, const float* cutoffModulation,
                        const float* resonance, float drive) noexcept;

    // The two-pole step of one channel; shared by the frame and run paths, so both compute alike.
    static float svfStep (float x, float& state1, float& state2, float gain, float damping, int mode) noexcept;
    float gainFor (float cutoff) const noexcept;
    static float dampingFor (float resonance) noexcept;

    float hostRate = 44100.0f;
    float glideCoefficient = 1000.0f;
    float smoothedCutoff = 0.0f;

    float s1[2] {};
    float s2[2] {};

    // Coefficients of the last tuning; re-tuned only when cutoff or resonance move.
    float tunedCutoff = -1.0f;
    float tunedResonance = -1.0f;
    float g = 0.0f;
    float k = 0.0f;

    std::unique_ptr<KivCombFilter> combFilter;
};
