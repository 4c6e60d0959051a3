#include "engine/dsp/KivLfo.h"

#include "engine/dsp/KivRandom.h"

#include <algorithm>
#include <cmath>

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

