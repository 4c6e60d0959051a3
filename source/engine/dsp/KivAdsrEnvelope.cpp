/*
 * Turns the six 0..1 envelope controls into stage times and per-sample coefficients: start maps
 * each control through its own curve, and updateDerivedValues scales the times by the rate;
 * setSampleRate also calls it, so a rate change rescales the stored times.
 */
#include "engine/dsp/KivAdsrEnvelope.h"

#include <algorithm>
#include <cmath>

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
    // At a = 1 this gives 99/198 + 0.5 = 1.0; at a = 0.5 it gives 9/198 + 0.031, about 0.077.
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
    // A zero divisor makes nextValue jump straight to the top on its first attack step.
    attackDivisor = attackTime == 0.0f ? 0.0f : 14.0f * sampleRate * attackTime;
    holdSamples = 0.2f * sampleRate * hold;
    decayCoeff = rateScale * (2.0f * decayTime + 4.0e-5f);
    releaseCoeff = 14.0f * sampleRate * (releaseTime + 1.0e-4f);
}

