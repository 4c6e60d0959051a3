#include "engine/dsp/KivLfo.h"

#include "engine/dsp/KivRandom.h"

#include <algorithm>
#include <cmath>
#include <limits>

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


float KivLfo::steadySteps (float p, float increment, int count) noexcept
{
    while (count > 0)
    {
        // Subnormal phases have a spacing of their own; they are stepped one by one too.
        if (! (p >= std::numeric_limits<float>::min() && p < 1.0f && increment > 0.0f))
        {
            p = steadyStep (p, increment);
            --count;
            continue;
        }

        // p lies in [2^(e-1), 2^e), where floats are spaced 2^(e-24) apart. Every figure below is
        // a float, a power of two or a whole number of spacings below 2^24, so exact in double.
        int e = 0;
        std::frexp (p, &e);
        const double spacing = std::ldexp (1.0, e - 24);
        const double units = (double) increment / spacing;
        const double below = std::floor (units);

        if (units - below == 0.5)
        {
            p = steadyStep (p, increment);
            --count;
            continue;
        }

        const double rounded = units - below > 0.5 ? below + 1.0 : below;

        // The increment is under half a spacing: every step leaves p where it is (no wrap below 1).
        if (rounded == 0.0)
            return p;

        const double top = std::ldexp (1.0, e) - spacing;
        const double stepsInBinade = std::floor ((top - (double) p) / spacing / rounded);

        if (stepsInBinade < 1.0)
        {
            p = steadyStep (p, increment);
            --count;
            continue;
        }

        const int steps = (int) std::min ((double) count, stepsInBinade);
        p = (float) ((double) p + (double) steps * rounded * spacing);
        count -= steps;
    }

    return p;
}
