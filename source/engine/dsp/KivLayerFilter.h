#pragma once

#include "engine/dsp/KivCombFilter.h"
#include "engine/dsp/KivDenormals.h"
#include "engine/dsp/KivFastMath.h"
#include "engine/dsp/KivFilterTuning.h"

#include <algorithm>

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

    // A state-variable mode over a run, frame after frame, with the state in locals: the
    // operations processRun performs, in a form that other stages can share a loop with. A layer
    // runs its filter, high-pass and EQ frame by frame in one loop so that their feedback paths,
    // each waiting on its own divisions, overlap instead of running one after the other.
    // mode is lowPass, highPass or bandPass; finish hands the state back to the filter.
    template <int mode>
    class SvfRun
    {
    public:
        SvfRun (KivLayerFilter& owner, float cutoffTargetToUse, float driveToUse) noexcept
            : filter (owner),
              cutoffTarget (cutoffTargetToUse),
              drive (driveToUse),
              glide (owner.glideCoefficient),
              smoothed (owner.smoothedCutoff),
              lastCutoff (owner.tunedCutoff),
              lastResonance (owner.tunedResonance),
              gain (owner.g),
              damping (owner.k),
              state1 { owner.s1[0], owner.s1[1], 0.0f, 0.0f },
              state2 { owner.s2[0], owner.s2[1], 0.0f, 0.0f }
        {
        }

        // The two channels in two lanes of a vector: lane by lane the operations of svfStep in
        // the same order (the other two lanes carry zeros along).
        __attribute__ ((always_inline)) void step (float& left, float& right, float cutoffModulation, float resonance) noexcept
        {
            smoothed = (smoothed * glide + cutoffTarget) / (glide + 1.0f);
            const float cutoff = smoothed + cutoffModulation;

            if (cutoff != lastCutoff)
            {
                lastCutoff = cutoff;
                gain = filter.gainFor (cutoff);
            }

            if (resonance != lastResonance)
            {
                lastResonance = resonance;
                damping = dampingFor (lastResonance);
            }

            const Lanes x { left * drive, right * drive, 0.0f, 0.0f };
            const Lanes s1Before = state1, s2Before = state2;

            // The first integrator's state saturates through tanh (s) / s, as in svfStep.
            const Lanes saturation = KivFastMath::tanhOverXOf (s1Before);
            const Lanes b = saturation * (s1Before + gain * (x - s2Before))
                            / (saturation * (1.0f + gain * (gain + damping - 2.0f)) + 2.0f * gain);

            state1 = KivDenormals::flush (2.0f * b - s1Before);
            state2 = KivDenormals::flush (s2Before + 2.0f * gain * b);

            Lanes y;
            if constexpr (mode == highPass)
                y = (b - s1Before) / gain;
            else if constexpr (mode == bandPass)
                y = (1.0f + damping) * b;
            else
                y = s2Before + gain * b;

            // Both channels' divisions in one.
            const Lanes out = y / drive;
            left = out[0];
            right = out[1];
        }

        void finish() noexcept
        {
            filter.smoothedCutoff = smoothed;
            filter.tunedCutoff = lastCutoff;
            filter.tunedResonance = lastResonance;
            filter.g = gain;
            filter.k = damping;
            filter.s1[0] = state1[0];
            filter.s1[1] = state1[1];
            filter.s2[0] = state2[0];
            filter.s2[1] = state2[1];
        }

    private:
        using Lanes = KivDenormals::Lanes;

        KivLayerFilter& filter;
        const float cutoffTarget, drive, glide;
        float smoothed, lastCutoff, lastResonance, gain, damping;
        Lanes state1, state2;
    };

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
    // Inline: the run paths tune per frame while the cutoff moves.
    float gainFor (float cutoff) const noexcept
    {
        // The cutoff control spreads about 32 Hz .. 20 kHz over 0..1.
        const float frequency = 880.0f * KivFastMath::pow2 (10.833334f * cutoff - 4.75f) - 32.68f;
        const float tuning = std::min (KivFilterTuning::maximumTuning,
                                       std::max (KivFilterTuning::minimumTuning, frequency / hostRate));
        return KivFastMath::tan (KivFilterTuning::halfPi * tuning);
    }

    static float dampingFor (float resonance) noexcept
    {
        const float openness = 1.0f - resonance;
        const float square = openness * openness;
        return 4.0f * square * square;
    }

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
