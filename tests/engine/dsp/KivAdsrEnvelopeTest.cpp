/*
 * Checks KivAdsrEnvelope, a per-sample envelope with attack, hold, decay, sustain and release
 * stages that nextValue advances one step at a time from a gate flag. Each test starts an envelope
 * at 44100 Hz through startedEnvelope, then either counts the steps spent in a stage with
 * stepsInStage or samples the value at fixed step counts. The expected counts come from the timing
 * formulas quoted in each test and are compared within a relative or absolute tolerance. The tests
 * also cover the off state before start and after a rate change, strictly falling release, and
 * finite, normal output over long runs.
 */
#include "engine/dsp/KivAdsrEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Every expected step count below assumes this rate.
    constexpr float rate = 44100.0f;

    struct Settings
    {
        float shape = 0.5f, attack = 0.0f, hold = 0.0f, decay = 0.0f, sustain = 1.0f, release = 0.0f;
    };

    KivAdsrEnvelope startedEnvelope (const Settings& s)
    {
        // setSampleRate is called before start, because changing the rate turns the envelope off.
        KivAdsrEnvelope envelope;
        envelope.setSampleRate (rate);
        envelope.start (s.shape, s.attack, s.hold, s.decay, s.sustain, s.release);
        return envelope;
    }

    /** Steps with the gate held while the envelope stays in the given stage; returns the steps
        taken until it left (the step that leaves counts). */
    int stepsInStage (KivAdsrEnvelope& envelope, int stage, bool gate, int limit = 5000000)
    {
        int steps = 0;
        // limit stops the loop if a stage is never left.
        while (envelope.stage == stage && steps < limit)
        {
            envelope.nextValue (gate);
            ++steps;
        }
        return steps;
    }

    void expectNear (int actual, int expected, double relative, int absolute)
    {
        // Whichever tolerance is larger wins: for 22768 steps, 1e-3 gives about 22.8, while for
        // 390 steps the absolute 1 applies.
        const double tolerance = std::max (static_cast<double> (absolute), expected * relative);
        EXPECT_NEAR (actual, expected, tolerance);
    }
}

TEST (KivAdsrEnvelope, IsOffUntilStartedAndAfterRateChange)
{
    KivAdsrEnvelope envelope;
    EXPECT_TRUE (envelope.isOff());
    EXPECT_EQ (envelope.nextValue (true), 0.0f);

    envelope = startedEnvelope ({});
    envelope.nextValue (true);
    // Changing the rate mid-run turns the envelope off even though the gate is still held.
    envelope.setSampleRate (48000.0f);
    EXPECT_TRUE (envelope.isOff());
    EXPECT_EQ (envelope.nextValue (true), 0.0f);
}

TEST (KivAdsrEnvelope, ZeroAttackReachesFullLevelOnFirstStepAndZeroHoldLeavesOnSecondHoldStep)
{
    auto envelope = startedEnvelope ({ 0.5f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f });

    // With zero attack the first step already reaches full level and moves to hold, and a zero
    // hold still takes two steps to leave.
    EXPECT_EQ (envelope.nextValue (true), 1.0f);
    EXPECT_EQ (envelope.stage, KivAdsrEnvelope::holdStage);

    EXPECT_EQ (envelope.nextValue (true), 1.0f);
    EXPECT_EQ (envelope.stage, KivAdsrEnvelope::holdStage);

    EXPECT_EQ (envelope.nextValue (true), 1.0f);
    EXPECT_EQ (envelope.stage, KivAdsrEnvelope::decayStage);
}

TEST (KivAdsrEnvelope, AttackLengthFollowsTheAttackCurve)
{
    // attack time = (100^a - 1) / 198 + a^4 / 2 with a = 5 x attack^2 below 0.2; the linear
    // phase grows by 2.08 / (14 x rate x time) per sample.
    struct Case { float attack; int steps; };
    // For attack 0.1: a = 0.05, the time is about 0.00131 s, each step adds about 0.00257, and so
    // about 390 steps are needed to reach 1.
    const Case cases[] = { { 0.1f, 390 }, { 0.3f, 5672 }, { 0.5f, 22768 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attack);
        auto envelope = startedEnvelope ({ 0.5f, c.attack, 0.0f, 0.0f, 1.0f, 0.0f });
        expectNear (stepsInStage (envelope, KivAdsrEnvelope::attackStage, true), c.steps, 1.0e-3, 1);
        // The attack must end exactly on 1.0.
        EXPECT_EQ (envelope.value, 1.0f);
    }
}

TEST (KivAdsrEnvelope, AttackShapesTheLinearPhase)
{
    // With attack 0.5 the linear phase is 0.25 after 5692 samples and 0.5 after 11384.
    struct Case { float shape; float atQuarter; float atHalf; };
    // The middle shapes blend halfway between the linear value and the end curve: 0.466796875 is
    // the mean of 0.68359375 and 0.25.
    const Case cases[] = {
        { 0.0f, 0.68359375f, 0.9375f },    // 1 - (1 - p)^4
        { 0.25f, 0.466796875f, 0.71875f },
        { 0.5f, 0.25f, 0.5f },             // linear
        { 0.75f, 0.126953125f, 0.28125f },
        { 1.0f, 0.00390625f, 0.0625f },    // p^4
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shape);
        auto envelope = startedEnvelope ({ c.shape, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f });

        float value = 0.0f;
        for (int i = 0; i < 5692; ++i)
            value = envelope.nextValue (true);
        EXPECT_NEAR (value, c.atQuarter, 2.0e-3f);

        for (int i = 5692; i < 11384; ++i)
            value = envelope.nextValue (true);
        EXPECT_NEAR (value, c.atHalf, 2.0e-3f);
    }
}

TEST (KivAdsrEnvelope, HoldLastsTwoTenthsOfASecondTimesTheHoldValue)
{
    struct Case { float hold; int steps; };
    // The hold stage ends on the step whose counter exceeds 0.2 x rate x hold.
    const Case cases[] = { { 0.0f, 2 }, { 0.5f, 4412 }, { 1.0f, 8822 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hold);
        auto envelope = startedEnvelope ({ 0.5f, 0.0f, c.hold, 0.5f, 0.5f, 0.0f });
        // Zero attack leaves the attack stage in this one step, so the count that follows covers
        // the hold stage only.
        envelope.nextValue (true);
        EXPECT_EQ (stepsInStage (envelope, KivAdsrEnvelope::holdStage, true), c.steps);
        EXPECT_EQ (envelope.value, 1.0f);
    }
}

TEST (KivAdsrEnvelope, DecayFallsToTheSustainLevelInTheExpectedTime)
{
    // decay time = (0.7 d^4 + 0.3) d^3; each step moves 1 / (k + 1) of the way towards
    // sustain - 0.005 with k = 1.75 x 3.5 x rate x (2 time + 4e-5); it ends within 1e-4 of sustain.
    struct Case { float decay; float sustain; int steps; };
    // For decay 0.2: the time is about 0.00241 s and k about 1312, so going from 1 to within 1e-4
    // of 0 takes ln(1.005 / 0.0051) × 1312.5 ≈ 6934 steps.
    const Case cases[] = { { 0.2f, 0.0f, 6936 }, { 0.5f, 0.5f, 106723 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.decay);
        auto envelope = startedEnvelope ({ 0.5f, 0.0f, 0.0f, c.decay, c.sustain, 0.0f });
        // Zero attack and the whole hold stage are stepped through first, so the count covers
        // decay alone.
        envelope.nextValue (true);
        stepsInStage (envelope, KivAdsrEnvelope::holdStage, true);

        // Long decays run a little longer than the exact recurrence: the level is a float.
        expectNear (stepsInStage (envelope, KivAdsrEnvelope::decayStage, true), c.steps, 5.0e-3, 2);
        EXPECT_EQ (envelope.stage, KivAdsrEnvelope::sustainStage);
        EXPECT_EQ (envelope.value, c.sustain);
        // Once the decay is done, the level stays exactly at sustain while the gate is held.
        EXPECT_EQ (envelope.nextValue (true), c.sustain);
    }
}

TEST (KivAdsrEnvelope, FullSustainEndsTheDecayOnItsFirstStep)
{
    auto envelope = startedEnvelope ({ 0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f });
    envelope.nextValue (true);
    stepsInStage (envelope, KivAdsrEnvelope::holdStage, true);

    // When sustain is 1 the decay has nowhere to fall, so its first step goes straight to sustain.
    EXPECT_EQ (envelope.nextValue (true), 1.0f);
    EXPECT_EQ (envelope.stage, KivAdsrEnvelope::sustainStage);
}

TEST (KivAdsrEnvelope, ReleaseEndsInTheExpectedTimeAndStaysOff)
{
    // release time = (0.8 r^2 + 0.2) r^3, c = 14 x rate x (time + 1e-4). Above 0.15 the level
    // falls by c/2 / (c/2 + 1) per step; below it towards -0.01 with k = 0.35 c, ending at 1e-4.
    struct Case { float sustain; float release; int steps; };
    // For sustain 0.1 and release 0.2, c is about 1208 and k about 423, and falling from 0.1
    // towards -0.01 until 1e-4 takes about 1011 steps.
    const Case cases[] = { { 0.8f, 0.5f, 55801 }, { 0.1f, 0.2f, 1011 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.release);
        auto envelope = startedEnvelope ({ 0.5f, 0.0f, 0.0f, 0.0f, c.sustain, c.release });
        while (envelope.stage != KivAdsrEnvelope::sustainStage)
            envelope.nextValue (true);

        // The first gated-off step is spent leaving sustain, so it is counted with the release
        // steps.
        expectNear (stepsInStage (envelope, KivAdsrEnvelope::sustainStage, false)
                        + stepsInStage (envelope, KivAdsrEnvelope::releaseStage, false),
                    c.steps, 2.0e-3, 2);
        EXPECT_TRUE (envelope.isOff());
        EXPECT_EQ (envelope.value, 0.0f);

        // Alternating the gate after release must not restart the envelope.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (envelope.nextValue (i % 2 == 0), 0.0f);
    }
}

TEST (KivAdsrEnvelope, ReleaseFallsMonotonicallyFromAnyStage)
{
    const int stagesToLeave[] = { KivAdsrEnvelope::attackStage, KivAdsrEnvelope::holdStage, KivAdsrEnvelope::decayStage };

    for (int stage : stagesToLeave)
    {
        SCOPED_TRACE (stage);
        auto envelope = startedEnvelope ({ 0.5f, 0.3f, 0.2f, 0.4f, 0.3f, 0.3f });
        while (envelope.stage != stage)
            envelope.nextValue (true);
        // Stepping 100 more samples puts the envelope inside the stage before the gate drops, not
        // on its first step.
        for (int i = 0; i < 100; ++i)
            envelope.nextValue (true);

        float previous = envelope.value;
        int steps = 0;
        while (! envelope.isOff() && steps < 1000000)
        {
            const float value = envelope.nextValue (false);
            EXPECT_EQ (envelope.stage == KivAdsrEnvelope::releaseStage || envelope.isOff(), true);
            // Each release step must be strictly below the previous value.
            ASSERT_LT (value, previous);
            previous = value;
            ++steps;
        }
        EXPECT_TRUE (envelope.isOff());
    }
}

TEST (KivAdsrEnvelope, ValuesStayFiniteAndNormalOverLongRuns)
{
    auto envelope = startedEnvelope ({ 0.2f, 0.05f, 0.1f, 0.3f, 0.2f, 0.6f });

    // The gate is held for the first second only, leaving nine seconds for the stages to finish.
    for (int i = 0; i < 10 * 44100; ++i)
    {
        const float value = envelope.nextValue (i < 44100);
        // Zero or a normal float is allowed, so any subnormal value produced as the level decays
        // towards zero fails the test.
        ASSERT_TRUE (value == 0.0f || std::isnormal (value)) << i;
        ASSERT_GE (value, 0.0f);
        ASSERT_LE (value, 1.0f);
    }
    EXPECT_TRUE (envelope.isOff());
}
