#include "engine/dsp/KivLfo.h"

#include "engine/dsp/KivRandom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
    // Figures in whole spacings of the phase's binade, from the bits: p = mantissa x spacing with
    // the mantissa in [2^23, 2^24), the increment likewise with an exponent of its own.
    constexpr uint32_t hiddenBit = 1u << 23;

    while (count > 0)
    {
        // Subnormal phases have a spacing of their own; they are stepped one by one too.
        if (! (p >= std::numeric_limits<float>::min() && p < 1.0f && increment >= std::numeric_limits<float>::min()))
        {
            p = steadyStep (p, increment);
            --count;
            continue;
        }

        uint32_t phaseBits, incrementBits;
        std::memcpy (&phaseBits, &p, sizeof (p));
        std::memcpy (&incrementBits, &increment, sizeof (increment));
        const int phaseExponent = (int) (phaseBits >> 23);
        const int shift = (int) (incrementBits >> 23) - phaseExponent;
        const uint64_t incrementMantissa = (incrementBits & (hiddenBit - 1)) | hiddenBit;
        const uint32_t mantissa = (phaseBits & (hiddenBit - 1)) | hiddenBit;
        // Spacings from p up to the largest float of its binade.
        const uint64_t room = (2 * hiddenBit - 1) - mantissa;

        // The increment rounded to whole spacings, as p + increment rounds; exactly halfway the
        // rounding depends on p, so those steps go one by one.
        uint64_t units = 0;

        if (shift >= 0)
        {
            units = shift < 40 ? incrementMantissa << shift : room + 1;
        }
        else if (shift > -40)
        {
            const uint64_t half = uint64_t { 1 } << (-shift - 1);
            const uint64_t remainder = incrementMantissa & (2 * half - 1);

            if (remainder == half)
            {
                p = steadyStep (p, increment);
                --count;
                continue;
            }

            units = (incrementMantissa >> -shift) + (remainder > half ? 1 : 0);
        }

        // Under half a spacing: every step leaves p where it is (no wrap below 1).
        if (units == 0)
            return p;

        const uint64_t stepsInBinade = room / units;

        if (stepsInBinade == 0)
        {
            p = steadyStep (p, increment);
            --count;
            continue;
        }

        const uint64_t steps = std::min ((uint64_t) count, stepsInBinade);
        phaseBits = ((uint32_t) phaseExponent << 23) | (uint32_t) ((mantissa + steps * units) & (hiddenBit - 1));
        std::memcpy (&p, &phaseBits, sizeof (p));
        count -= (int) steps;
    }

    return p;
}
