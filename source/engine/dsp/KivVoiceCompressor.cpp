#include "engine/dsp/KivVoiceCompressor.h"

#include "engine/dsp/KivFastMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

inline float KivVoiceCompressor::targetFor (float peak) const noexcept
{
    // Below the knee the target is 0 whatever the exact level; only louder peaks need it in dB.
    if (peak < quietPeak)
        return 0.0f;

    const float level = peak > 0.0f ? std::max (20.0f * std::log10 (peak), floorDb) : floorDb;

    const float over = level - thresholdDb;
    // A threshold near 0 dB leaves no room above it for a knee.
    const float knee = std::min (kneeWidth, -thresholdDb);
    const float half = 0.5f * knee;

    if (over > half)
        return ratioSlope * over;

    if (over > -half)
        return ratioSlope * (over + half) * (over + half) / (2.0f * knee);

    return 0.0f;
}

namespace
{
    // One step of the smoothing towards the target. The direction holds for stretches of frames
    // and the reduction is almost never negligible, so both choices are branches the predictor
    // gets right, rather than selects: these would lengthen the chain from one frame's reduction
    // to the next, which is what bounds the run's speed.
    inline float smoothed (float target, float reductionDb, float attack, float release) noexcept
    {
        // Less reduction than now is a release, more is an attack.
        float coefficient = attack;
        if (__builtin_expect_with_probability (target >= reductionDb, 1, 0.99))
            coefficient = release;

        reductionDb += (target - reductionDb) * coefficient;

        if (__builtin_expect (std::abs (reductionDb) < negligibleReductionDb, 0))
        {
            reductionDb = 0.0f;
            // Whatever the hint, the compiler turns this branch into a compare and a mask on the
            // chain (a third of the run's time); the empty statement, which it cannot look into,
            // keeps the branch. It emits no instruction.
           #if defined (__SSE2__)
            asm ("" : "+x" (reductionDb));
           #endif
        }

        return reductionDb;
    }

    // The gain for a reduction; T is float or a vector of four floats.
    template <typename T>
    inline T gainFor (T reductionDb) noexcept
    {
        return reductionDb > floorDb ? KivFastMath::pow2Of (reductionDb * decibelsToLog2) : 0.0f;
    }
}

void KivVoiceCompressor::processSample (float& left, float& right) noexcept
{
    gainReductionDb = smoothed (targetFor (std::max (std::abs (left), std::abs (right))), gainReductionDb,
                                attackCoeff, releaseCoeff);

    const float gain = gainFor (gainReductionDb);
    left *= gain;
    right *= gain;
}

void KivVoiceCompressor::processRun (float* left, float* right, int n) noexcept
{
    using Lanes = float __attribute__ ((vector_size (16)));
    constexpr int lanes = 4;
    // Stretches short enough for the reductions to stay on the stack and in the first-level cache.
    constexpr int stretch = 64;
    float reductions[stretch];

    // The reduction and the coefficients in locals: in members, each frame's stores would make
    // them reload, and the reduction would go through memory from one frame to the next.
    float reductionDb = gainReductionDb;
    const float attack = attackCoeff, release = releaseCoeff;

    for (int done = 0; done < n; done += stretch)
    {
        const int m = std::min (stretch, n - done);
        float* const l = left + done;
        float* const r = right + done;

        for (int i = 0; i < m; ++i)
            reductions[i] = reductionDb = smoothed (targetFor (std::max (std::abs (l[i]), std::abs (r[i]))), reductionDb, attack, release);

        // The gains hang on nothing but their own frame's reduction: four frames at a time.
        int i = 0;
        for (; i + lanes <= m; i += lanes)
        {
            Lanes reduction, leftLanes, rightLanes;
            std::memcpy (&reduction, reductions + i, sizeof (Lanes));
            std::memcpy (&leftLanes, l + i, sizeof (Lanes));
            std::memcpy (&rightLanes, r + i, sizeof (Lanes));

            const Lanes gain = gainFor (reduction);
            leftLanes *= gain;
            rightLanes *= gain;

            std::memcpy (l + i, &leftLanes, sizeof (Lanes));
            std::memcpy (r + i, &rightLanes, sizeof (Lanes));
        }

        for (; i < m; ++i)
        {
            const float gain = gainFor (reductions[i]);
            l[i] *= gain;
            r[i] *= gain;
        }
    }

    gainReductionDb = reductionDb;
}
