#include "engine/KivAdsrEnvelope.h"

#include <algorithm>
#include <cmath>

namespace
{
    float fourthPower (float x) noexcept
    {
        const float square = x * x;
        return square * square;
    }
}

void KivAdsrEnvelope::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    rateScale = 3.5f * newSampleRate;
    stage = offStage;
    value = 0.0f;
    updateDerivedValues();
}

void KivAdsrEnvelope::start (float shapeAmount, float attack, float holdAmount, float decay, float sustainLevel, float release) noexcept
{
    // The low end of the attack control is squared so the shortest attacks get more travel.
    float a = std::max (0.0f, attack);
    if (a < 0.2f)
        a = 5.0f * a * a;
    attackTime = (std::pow (100.0f, a) - 1.0f) / 198.0f + fourthPower (a) * 0.5f;

    const float d = std::max (0.0f, decay);
    decayTime = (0.7f * fourthPower (d) + 0.3f) * d * d * d;

    const float r = release;
    releaseTime = (0.8f * r * r + 0.2f) * r * r * r;

    hold = holdAmount;
    sustain = sustainLevel;
    shape = shapeAmount;

    updateDerivedValues();

    stage = attackStage;
    value = 0.0f;
    holdCounter = 0;
}

void KivAdsrEnvelope::updateDerivedValues() noexcept
{
    attackDivisor = attackTime == 0.0f ? 0.0f : 14.0f * sampleRate * attackTime;
    holdSamples = 0.2f * sampleRate * hold;
    decayCoeff = rateScale * (2.0f * decayTime + 4.0e-5f);
    releaseCoeff = 14.0f * sampleRate * (releaseTime + 1.0e-4f);
}

float KivAdsrEnvelope::nextValue (bool gate) noexcept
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

float KivAdsrEnvelope::shapedAttack (float phase) const noexcept
{
    // Shape 0 rises fast (1 - (1 - p)^4), 0.5 is linear, 1 rises slowly (p^4).
    if (shape < 0.5f)
    {
        const float fast = 1.0f - fourthPower (1.0f - phase);
        return 2.0f * shape * (phase - fast) + fast;
    }

    return (2.0f - 2.0f * shape) * phase + (2.0f * shape - 1.0f) * fourthPower (phase);
}

float KivAdsrEnvelope::releaseStep() noexcept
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
