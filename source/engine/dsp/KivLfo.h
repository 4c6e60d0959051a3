#pragma once

#include "engine/dsp/KivRandom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

/** The low-frequency oscillator of a voice layer: six waveforms, an optional delay followed by a
    fade-in, and its own noise generator for sample-and-hold and noise.

    A plain struct stepped once per sample on the audio thread; the editor drives a private one to
    draw the curve. The layer keeps the waveform, rate and delay and passes them to every step.
*/
struct KivLfo
{
    enum Waveform
    {
        triangle = 0,
        sine = 1,
        square = 2,
        saw = 3,
        sampleAndHold = 4,
        noise = 5
    };

    float sampleRate = 44100.0f;
    float inverseRate = 1.0f / 44100.0f;
    float phase = 0.0f;
    float heldValue = 0.0f;
    int32_t delayCounter = 0;
    float fadeLevel = 0.0f;
    int32_t seed = 0;

    /** The seed normally comes from the C library's rand(); a 0, which would stick, becomes
        12 before the first step of the generator. */
    explicit KivLfo (int32_t randomValue) noexcept;

    /** Rates that are not positive are ignored. */
    void setSampleRate (float newSampleRate) noexcept;

    /** Sets the phase, wrapped into 0..1 (a phase continued from elsewhere may exceed 1). */
    void setPhase (float newPhase) noexcept;

    /** Starts over for a triggered note: the phase, a new held value, and the delay and fade-in
        running again. */
    void restart (float startPhase) noexcept;

    /** One sample step. rateHz below 0 stops the phase; delay 0..1 waits 0..2 s and then fades
        in over 1 / (20.2 - 20 delay) s. Returns the waveform value (-1..1) times the fade level.
        It and advance run every sample, so they are defined here, for inlining. */
    float nextValue (int waveform, float rateHz, float delay) noexcept
    {
        const float p = advance (waveform, rateHz, delay);

        float w = 0.0f;
        switch (waveform)
        {
            case triangle:
                w = static_cast<float> (2.0 * std::abs (2.0 * static_cast<double> (p) - 1.0) - 1.0);
                break;

            case sine:
                w = parabolicSine (p);
                break;

            case square:
                w = p < 0.5f ? 1.0f : -1.0f;
                break;

            case saw:
                w = 2.0f * p - 1.0f;
                break;

            case sampleAndHold:
                w = heldValue;
                break;

            case noise:
                w = KivRandom::bipolar (seed);
                break;

            default:
                break;
        }

        return fadeLevel * w;
    }

    /** The same step for a layer that does not use the value: the phase, the delay and fade-in
        and the random generator move exactly as nextValue moves them, so a free-running LFO
        and its random shapes go on the same way for the next note; only the waveform is not
        evaluated. Returns the phase before its wrap into 0..1. */
    float advance (int waveform, float rateHz, float delay) noexcept
    {
        if (delay != 0.0f && fadeLevel < 1.0f)
        {
            const auto delaySamples = static_cast<uint32_t> (static_cast<int64_t> (2.0f * sampleRate * delay));

            if (static_cast<uint32_t> (delayCounter) < delaySamples)
            {
                fadeLevel = 0.0f;
                ++delayCounter;
            }
            else
            {
                fadeLevel = std::min (1.0f, fadeLevel + (20.2f - 20.0f * delay) * inverseRate);
            }
        }
        else
        {
            fadeLevel = 1.0f;
        }

        // At most one cycle per sample: rates at or above the sample rate are meaningless, and a
        // bounded step keeps the wrap below finite whatever the modulation passes in.
        phase += std::min (std::max (0.0f, rateHz) * inverseRate, 1.0f);
        const float p = phase;

        // The random shapes read the phase before it is wrapped: a value of 1 or more marks the
        // sample on which a new cycle begins.
        if (waveform == sampleAndHold && p >= 1.0f)
            heldValue = KivRandom::bipolar (KivRandom::next (seed));
        else if (waveform == noise)
            KivRandom::next (seed);

        while (phase >= 1.0f)
            phase -= 1.0f;

        return p;
    }

    /** count steps of advance with the same arguments, leaving the state count calls leave. Once
        any delay has faded in, a shape without randomness only moves its phase. */
    void advanceSteps (int count, int waveform, float rateHz, float delay) noexcept
    {
        if (! isSteady (waveform, delay))
        {
            for (int i = 0; i < count; ++i)
                advance (waveform, rateHz, delay);

            return;
        }

        if (count <= 0)
            return;

        fadeLevel = 1.0f;
        phase = steadySteps (phase, steadyIncrement (rateHz), count);
    }

    /** Whether advanceSteps with these arguments only moves the phase (steadyStep by
        steadyIncrement per step). A caller with a loop of its own may then take the steps there,
        where they overlap its other work instead of forming one long chain of additions after
        it, and hand back the phase and the step count with endSteadySteps. */
    bool isSteady (int waveform, float delay) const noexcept
    {
        return ! (delay != 0.0f && fadeLevel < 1.0f) && waveform != sampleAndHold && waveform != noise;
    }

    float steadyIncrement (float rateHz) const noexcept
    {
        return std::min (std::max (0.0f, rateHz) * inverseRate, 1.0f);
    }

    static float steadyStep (float p, float increment) noexcept
    {
        p += increment;

        while (p >= 1.0f)
            p -= 1.0f;

        return p;
    }

    /** count steadySteps from p, bit for bit, in a few steps per binade of the phase instead of
        one addition per step: within a binade every float is a multiple of the binade's spacing,
        so p + increment rounds to p plus the increment rounded to that spacing, the same for
        every p there (unless it falls exactly halfway, where the rounding depends on p and the
        steps are taken one by one). Steps that leave the binade, wrap, or start from 0 or from a
        value outside 0..1 are taken one by one as well. */
    static float steadySteps (float p, float increment, int count) noexcept;

    void endSteadySteps (float newPhase, int count) noexcept
    {
        if (count <= 0)
            return;

        fadeLevel = 1.0f;
        phase = newPhase;
    }

private:
    /** sin (2 pi p) by two parabolic passes; p may run slightly past 1 before it is wrapped. */
    static float parabolicSine (float p) noexcept
    {
        constexpr float pi = 3.14159265f;
        constexpr float twoPi = 6.28318531f;

        float q = p * twoPi;
        while (q > pi)
            q -= twoPi;

        const float y = 1.2732395f * q - 0.40528473f * q * std::abs (q);
        return 0.77633023f * y + 0.2230851f * y * std::abs (y);
    }
};
