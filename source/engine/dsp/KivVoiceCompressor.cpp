#include "engine/dsp/KivVoiceCompressor.h"

#include "engine/dsp/KivFastMath.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float floorDb = -100.0f;
    // log2 (10) / 20: turns decibels into a power of two.
    constexpr float decibelsToLog2 = 0.1660964f;
    // Reductions this small no longer change the float gain; settling there keeps the state out
    // of the subnormal range during long silences.
    constexpr float negligibleReductionDb = 1.0e-9f;

    float smoothingCoefficient (float seconds, float sampleRate) noexcept
    {
        // A time of 0 follows at once (the limit of the formula).
        if (seconds <= 0.0f || sampleRate <= 0.0f)
            return 1.0f;

        return 1.0f - std::exp (-1.0f / (seconds * sampleRate));
    }
}

void KivVoiceCompressor::setSampleRate (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    updateCoefficients();
}

void KivVoiceCompressor::startNote (float threshold, float attack, float release, float ratioAmount, float knee) noexcept
{
    thresholdDb = threshold * 60.0f - 60.0f;
    attackTime = attack * attack;
    releaseTime = release * 0.95f + 0.05f;
    ratio = 1.0f + 11.0f * ratioAmount * ratioAmount;
    ratioSlope = 1.0f / ratio - 1.0f;
    kneeWidth = knee * 10.0f;
    gainReductionDb = 0.0f;

    const double kneeBottomDb = (double) thresholdDb - 0.5 * (double) std::min (kneeWidth, -thresholdDb);
    quietPeak = (float) (std::pow (10.0, kneeBottomDb / 20.0) * 0.999);

    updateCoefficients();
}

void KivVoiceCompressor::updateCoefficients() noexcept
{
    attackCoeff = smoothingCoefficient (attackTime, sampleRate);
    releaseCoeff = smoothingCoefficient (releaseTime, sampleRate);
}

void KivVoiceCompressor::processSample (float& left, float& right) noexcept
{
    const float peak = std::max (std::abs (left), std::abs (right));
    float target = 0.0f;

    // Below the knee the target is 0 whatever the exact level; only louder peaks need it in dB.
    if (! (peak < quietPeak))
    {
        const float level = peak > 0.0f ? std::max (20.0f * std::log10 (peak), floorDb) : floorDb;

        const float over = level - thresholdDb;
        // A threshold near 0 dB leaves no room above it for a knee.
        const float knee = std::min (kneeWidth, -thresholdDb);
        const float half = 0.5f * knee;

        if (over > half)
            target = ratioSlope * over;
        else if (over > -half)
            target = ratioSlope * (over + half) * (over + half) / (2.0f * knee);
    }

    // Less reduction than now is a release, more is an attack.
    const float coefficient = target >= gainReductionDb ? releaseCoeff : attackCoeff;
    gainReductionDb += (target - gainReductionDb) * coefficient;

    if (std::abs (gainReductionDb) < negligibleReductionDb)
        gainReductionDb = 0.0f;

    const float gain = gainReductionDb > floorDb ? KivFastMath::pow2 (gainReductionDb * decibelsToLog2) : 0.0f;
    left *= gain;
    right *= gain;
}
