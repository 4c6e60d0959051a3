#pragma once

#include "engine/dsp/KivDenormals.h"


// The high-pass of a voice layer, after its filter slot: a zero-delay-feedback state-variable
// high-pass with heavy damping (k = 4), so it cuts gently and never rings.
//
// Audio thread only; re-tuned only when the cutoff or the host rate change. Nothing allocates.
class KivLayerHighPass
{
public:
    void setSampleRate (float newHostRate) noexcept;
    void reset() noexcept;

    // Filters one frame; cutoff is the mapping's "highpasscutoff" 0..1 (above 0 when in use).
    void process (float& left, float& right, float cutoff) noexcept;

    // Filters a run of n frames in place, as process does frame after frame.
    void processRun (float* left, float* right, int n, float cutoff) noexcept;

    // A run frame after frame with the state in locals: what processRun does, in a form that the
    // layer's other stages can share a loop with. The cutoff holds for the run; finish hands the
    // state back.
    class Run
    {
    public:
        Run (KivLayerHighPass& owner, float cutoff) noexcept : highPass (owner)
        {
            owner.tune (cutoff);
            gain = owner.g;
            state1 = Lanes { owner.s1[0], owner.s1[1], 0.0f, 0.0f };
            state2 = Lanes { owner.s2[0], owner.s2[1], 0.0f, 0.0f };
        }

        // The two channels in two lanes of a vector (one division for both): lane by lane the
        // operations of step, in the same order.
        __attribute__ ((always_inline)) void step (float& left, float& right) noexcept
        {
            const Lanes x { left, right, 0.0f, 0.0f };
            const Lanes output = (x - (gain + damping) * state1 - state2) / (1.0f + gain * (gain + damping));
            const Lanes bandPass = state1 + gain * output;
            state1 = KivDenormals::flush (bandPass + gain * output);
            state2 = KivDenormals::flush (state2 + 2.0f * gain * bandPass);
            left = output[0];
            right = output[1];
        }

        void finish() noexcept
        {
            highPass.s1[0] = state1[0];
            highPass.s1[1] = state1[1];
            highPass.s2[0] = state2[0];
            highPass.s2[1] = state2[1];
        }

    private:
        using Lanes = KivDenormals::Lanes;

        KivLayerHighPass& highPass;
        float gain = 0.0f;
        Lanes state1 {}, state2 {};
    };

private:
    float processChannel (int channel, float x) noexcept;
    void tune (float cutoff) noexcept;
    // One channel's step; shared by the frame and run paths, so both compute alike.
    static float step (float x, float& state1, float& state2, float gain) noexcept
    {
        const float highPass = (x - (gain + damping) * state1 - state2) / (1.0f + gain * (gain + damping));
        const float bandPass = state1 + gain * highPass;
        state1 = KivDenormals::flush (bandPass + gain * highPass);
        state2 = KivDenormals::flush (state2 + 2.0f * gain * bandPass);
        return highPass;
    }

    static constexpr float damping = 4.0f;

    float hostRate = 44100.0f;
    float tunedCutoff = -1.0f;
    float g = 0.0f;
    float s1[2] {};
    float s2[2] {};
};
