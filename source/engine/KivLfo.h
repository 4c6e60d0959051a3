#pragma once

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
        in over 1 / (20.2 - 20 delay) s. Returns the waveform value (-1..1) times the fade level. */
    float nextValue (int waveform, float rateHz, float delay) noexcept;

    /** The same step for a layer that does not use the value: the phase, the delay and fade-in
        and the random generator move exactly as nextValue moves them, so a free-running LFO
        and its random shapes go on the same way for the next note; only the waveform is not
        evaluated. Returns the phase before its wrap into 0..1. */
    float advance (int waveform, float rateHz, float delay) noexcept;
};
