#include "engine/KivLfo.h"

#include "engine/KivRandom.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float pi = 3.14159265f;
    constexpr float twoPi = 6.28318531f;

    /** sin (2 pi p) by two parabolic passes; p may run slightly past 1 before it is wrapped. */
    float parabolicSine (float p) noexcept
    {
        float q = p * twoPi;
        while (q > pi)
            q -= twoPi;

        const float y = 1.2732395f * q - 0.40528473f * q * std::abs (q);
        return 0.77633023f * y + 0.2230851f * y * std::abs (y);
    }
}

KivLfo::KivLfo (int32_t randomValue) noexcept
    : seed (static_cast<int32_t> (static_cast<uint32_t> (randomValue != 0 ? randomValue : 12) * KivRandom::multiplier))
{
    heldValue = KivRandom::bipolar (seed);
}

void KivLfo::setSampleRate (float newSampleRate) noexcept
{
    if (newSampleRate <= 0.0f)
        return;

    sampleRate = newSampleRate;
    inverseRate = 1.0f / newSampleRate;
}

void KivLfo::setPhase (float newPhase) noexcept
{
    if (! std::isfinite (newPhase))
        newPhase = 0.0f;

    // Whole cycles come off in one exact step, as subtracting 1 while above 1 would, but without
    // a loop for a phase computed from a late song position; a whole number above 1 leaves 1.
    if (newPhase > 1.0f)
    {
        newPhase = std::fmod (newPhase, 1.0f);
        if (newPhase == 0.0f)
            newPhase = 1.0f;
    }

    phase = newPhase;
}

void KivLfo::restart (float startPhase) noexcept
{
    setPhase (startPhase);
    heldValue = KivRandom::bipolar (KivRandom::next (seed));
    delayCounter = 0;
    fadeLevel = 0.0f;
}

float KivLfo::advance (int waveform, float rateHz, float delay) noexcept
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

float KivLfo::nextValue (int waveform, float rateHz, float delay) noexcept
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
