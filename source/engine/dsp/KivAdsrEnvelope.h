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

    /** One sample step; a false gate moves any running stage into release. Runs every sample, so
        it is defined here, for inlining. */
    float nextValue (bool gate) noexcept
    {
        if (stage != offStage && ! gate)
        {
            stage = releaseStage;
            return releaseStep();
        }

        switch (stage)
        {
            case attackStage:
            {
                // A zero attack has no divisor: the envelope is at the top on its first step.
                value = attackDivisor > 0.0f ? value + 2.08f / attackDivisor : 1.0f;

                if (value >= 1.0f)
                {
                    value = 1.0f;
                    stage = holdStage;
                    holdCounter = 0;
                    return 1.0f;
                }

                return shapedAttack (value);
            }

            case holdStage:
            {
                const int32_t elapsed = holdCounter++;
                if (static_cast<float> (elapsed) > holdSamples)
                    stage = decayStage;
                return value;
            }

            case decayStage:
            {
                // One-pole fall aimed a little below the sustain level, so it arrives in finite time.
                const float k = 1.75f * decayCoeff;
                value = (sustain - 0.005f + value * k) / (k + 1.0f);

                if (value <= sustain + 1.0e-4f)
                {
                    value = sustain;
                    stage = sustainStage;
                }

                return value;
            }

            case sustainStage:
                value = sustain;
                return value;

            case releaseStage:
                return releaseStep();

            default:
                return value;
        }
    }

    bool isOff() const noexcept { return stage == offStage; }

private:
    void updateDerivedValues() noexcept;

    float shapedAttack (float phase) const noexcept
    {
        // Shape 0 rises fast (1 - (1 - p)^4), 0.5 is linear, 1 rises slowly (p^4).
        if (shape < 0.5f)
        {
            const float fast = 1.0f - fourthPower (1.0f - phase);
            return 2.0f * shape * (phase - fast) + fast;
        }

        return (2.0f - 2.0f * shape) * phase + (2.0f * shape - 1.0f) * fourthPower (phase);
    }

    float releaseStep() noexcept
    {
        // Exponential fall from the upper levels; below 0.15 the target moves below zero so the tail
        // ends in finite time instead of creeping towards silence.
        if (value >= 0.15f)
        {
            const float k = 0.5f * releaseCoeff;
            value = value * k / (k + 1.0f);
        }
        else
        {
            const float k = 0.35f * releaseCoeff;
            value = (value * k - 0.01f) / (k + 1.0f);
        }

        if (value <= 1.0e-4f)
        {
            stage = offStage;
            value = 0.0f;
            return 0.0f;
        }

        return value;
    }

    static float fourthPower (float x) noexcept
    {
        const float square = x * x;
        return square * square;
    }
};
