#pragma once

#include <cstdint>

/** One attack-hold-decay-sustain-release envelope of a voice layer (amplitude, env 1, env 2).

    A plain struct stepped once per sample on the audio thread; the editor drives a private one
    with the same calls to draw the curve. `value` is the linear attack phase while attacking and
    the output level in every other stage.
*/
struct KivAdsrEnvelope
{
    enum Stage : int32_t
    {
        attackStage = 0,
        holdStage = 1,
        decayStage = 2,
        releaseStage = 3,
        offStage = 4,
        sustainStage = 99
    };

    int32_t stage = offStage;
    float rateScale = 3.5f * 44100.0f;
    float shape = 0.0f;
    float attackTime = 0.0f;
    float hold = 0.0f;
    float decayTime = 0.0f;
    float sustain = 0.0f;
    float releaseTime = 0.0f;
    float value = 0.0f;
    float attackDivisor = 0.0f;
    float holdSamples = 0.0f;
    float decayCoeff = 0.0f;
    float releaseCoeff = 0.0f;
    int32_t holdCounter = 0;
    float sampleRate = 44100.0f;

    /** Takes a new host rate, switches the envelope off and rescales the stored times. */
    void setSampleRate (float newSampleRate) noexcept;

    /** Sets the envelope up from its six parameter values (each 0..1) and restarts it in attack. */
    void start (float shapeAmount, float attack, float holdAmount, float decay, float sustainLevel, float release) noexcept;

    /** One sample step; a false gate moves any running stage into release. */
    float nextValue (bool gate) noexcept;

    bool isOff() const noexcept { return stage == offStage; }

private:
    void updateDerivedValues() noexcept;
    float shapedAttack (float phase) const noexcept;
    float releaseStep() noexcept;
};
