#include "engine/dsp/KivLfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
    constexpr float rate = 1000.0f;

    KivLfo makeLfo (int32_t randomValue = 1)
    {
        KivLfo lfo (randomValue);
        lfo.setSampleRate (rate);
        return lfo;
    }

    std::vector<float> run (KivLfo& lfo, int waveform, float rateHz, float delay, int samples)
    {
        std::vector<float> values;
        for (int i = 0; i < samples; ++i)
            values.push_back (lfo.nextValue (waveform, rateHz, delay));
        return values;
    }
}

TEST (KivLfo, WaveformsAtChosenPhases)
{
    // At 1 Hz and a rate of 1000 the value of step n is taken at phase n / 1000.
    struct Case { int waveform; float atPhase[6]; };
    const int steps[6] = { 100, 250, 400, 600, 750, 900 };
    const Case cases[] = {
        { KivLfo::triangle, { 0.6f, 0.0f, -0.6f, -0.6f, 0.0f, 0.6f } },
        // Two parabolic passes: within 0.0006 of sin (2 pi p).
        { KivLfo::sine, { 0.58822698f, 0.99941526f, 0.58822692f, -0.58822692f, -0.99941526f, -0.58822698f } },
        { KivLfo::square, { 1.0f, 1.0f, 1.0f, -1.0f, -1.0f, -1.0f } },
        { KivLfo::saw, { -0.8f, -0.5f, -0.2f, 0.2f, 0.5f, 0.8f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.waveform);
        auto lfo = makeLfo();
        const auto values = run (lfo, c.waveform, 1.0f, 0.0f, 1000);

        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR (values[static_cast<size_t> (steps[i] - 1)], c.atPhase[i], 1.0e-4f) << steps[i];
    }
}

TEST (KivLfo, SineStaysCloseToTheExactSine)
{
    auto lfo = makeLfo();
    const auto values = run (lfo, KivLfo::sine, 1.0f, 0.0f, 999);

    for (size_t i = 0; i < values.size(); ++i)
        ASSERT_NEAR (values[i], std::sin (2.0 * M_PI * static_cast<double> (i + 1) / 1000.0), 1.2e-3) << i;
}

TEST (KivLfo, UnknownWaveformIsSilent)
{
    auto lfo = makeLfo();
    for (float value : run (lfo, 6, 3.0f, 0.0f, 500))
        ASSERT_EQ (value, 0.0f);
}

TEST (KivLfo, SampleAndHoldStepsOncePerCycleThroughTheGenerator)
{
    // rand() = 1 gives the seed 16807; each new cycle multiplies it by 16807 (32-bit wrap).
    auto lfo = makeLfo (1);
    EXPECT_NEAR (lfo.heldValue, 7.826369e-6f, 1.0e-10f);

    const auto values = run (lfo, KivLfo::sampleAndHold, 4.0f, 0.0f, 1000);

    const float expected[] = { 0.13153779f, 0.75560429f, -0.55865206f, 0.73486492f };
    for (int cycle = 0; cycle < 4; ++cycle)
    {
        SCOPED_TRACE (cycle);
        // The value changes on the step whose phase reaches 1: 250, 500, 750, 1000.
        const size_t firstStep = static_cast<size_t> (cycle * 250 + 249);
        EXPECT_NEAR (values[firstStep], expected[cycle], 1.0e-6f);
        if (cycle < 3)
        {
            EXPECT_EQ (values[firstStep + 249], values[firstStep]);
        }
    }
    EXPECT_NEAR (values[248], 7.826369e-6f, 1.0e-10f);
}

TEST (KivLfo, NoiseDrawsEverySampleWithinRange)
{
    auto lfo = makeLfo (1);
    const auto values = run (lfo, KivLfo::noise, 1.0f, 0.0f, 4000);

    EXPECT_NEAR (values[0], 0.13153779f, 1.0e-6f);
    EXPECT_NEAR (values[1], 0.75560429f, 1.0e-6f);

    double sum = 0.0;
    for (size_t i = 1; i < values.size(); ++i)
    {
        ASSERT_NE (values[i], values[i - 1]);
        ASSERT_LE (std::abs (values[i]), 1.0f);
        sum += values[i];
    }
    EXPECT_NEAR (sum / static_cast<double> (values.size()), 0.0, 0.05);
}

TEST (KivLfo, ZeroRandomValueStillGivesAWorkingGenerator)
{
    auto lfo = makeLfo (0);
    EXPECT_EQ (lfo.seed, 201684);
    const auto values = run (lfo, KivLfo::noise, 1.0f, 0.0f, 3);
    EXPECT_NE (values[0], 0.0f);
    EXPECT_NE (values[1], values[0]);
}

TEST (KivLfo, RateSetsThePeriod)
{
    struct Case { float rateHz; int samplesPerHalfCycle; };
    const Case cases[] = { { 2.0f, 250 }, { 5.0f, 100 }, { 20.0f, 25 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rateHz);
        auto lfo = makeLfo();
        const auto values = run (lfo, KivLfo::square, c.rateHz, 0.0f, 2000);

        std::vector<int> flips;
        for (size_t i = 1; i < values.size(); ++i)
            if (values[i] != values[i - 1])
                flips.push_back (static_cast<int> (i));

        // The wrap sample still reads the phase before wrapping (>= 1, the low half), so the
        // halves differ by a sample; whole cycles are exact.
        ASSERT_GE (flips.size(), 4u);
        for (size_t i = 2; i < flips.size(); ++i)
            EXPECT_NEAR (flips[i] - flips[i - 2], 2 * c.samplesPerHalfCycle, 1);
    }
}

TEST (KivLfo, NegativeRateHoldsThePhase)
{
    auto lfo = makeLfo();
    lfo.setPhase (0.3f);
    for (float value : run (lfo, KivLfo::saw, -5.0f, 0.0f, 100))
        ASSERT_NEAR (value, -0.4f, 1.0e-6f);
}

TEST (KivLfo, DelayWaitsThenFadesIn)
{
    // Delay d waits 2 d seconds, then the level rises by (20.2 - 20 d) per second.
    struct Case { float delay; int silentSamples; int fadeSamples; };
    const Case cases[] = { { 1.0f, 2000, 5000 }, { 0.5f, 1000, 99 }, { 0.01f, 20, 50 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.delay);
        auto lfo = makeLfo();
        // A slow square reads the fade level directly.
        const auto values = run (lfo, KivLfo::square, 0.01f, c.delay, c.silentSamples + c.fadeSamples + 10);

        for (int i = 0; i < c.silentSamples; ++i)
            ASSERT_EQ (values[static_cast<size_t> (i)], 0.0f) << i;

        const float step = (20.2f - 20.0f * c.delay) / rate;
        EXPECT_NEAR (values[static_cast<size_t> (c.silentSamples)], step, 1.0e-6f);
        const int middle = c.silentSamples + c.fadeSamples / 2;
        EXPECT_NEAR (values[static_cast<size_t> (middle)], step * static_cast<float> (c.fadeSamples / 2 + 1), 1.0e-3f);
        EXPECT_LT (values[static_cast<size_t> (c.silentSamples + c.fadeSamples - 2)], 1.0f);
        EXPECT_EQ (values[static_cast<size_t> (c.silentSamples + c.fadeSamples + 1)], 1.0f);
    }
}

TEST (KivLfo, NoDelayMeansFullLevelAtOnce)
{
    auto lfo = makeLfo();
    EXPECT_EQ (lfo.nextValue (KivLfo::square, 1.0f, 0.0f), 1.0f);
}

TEST (KivLfo, FinishedFadeStaysAtFullLevelUntilRestart)
{
    auto lfo = makeLfo();
    run (lfo, KivLfo::square, 0.01f, 0.01f, 100);
    EXPECT_EQ (lfo.nextValue (KivLfo::square, 0.01f, 0.01f), 1.0f);

    lfo.restart (0.25f);
    EXPECT_EQ (lfo.delayCounter, 0);
    EXPECT_EQ (lfo.nextValue (KivLfo::square, 0.01f, 0.01f), 0.0f);
    EXPECT_NEAR (lfo.phase, 0.25f + 0.01f / rate, 1.0e-7f);
}

TEST (KivLfo, RestartDrawsANewHeldValue)
{
    auto lfo = makeLfo (1);
    lfo.restart (0.0f);
    EXPECT_NEAR (lfo.heldValue, 0.13153779f, 1.0e-6f);
}

TEST (KivLfo, SetPhaseTakesOffWholeCycles)
{
    struct Case { float phase; float expected; };
    const Case cases[] = { { 0.4f, 0.4f }, { 1.0f, 1.0f }, { 2.25f, 0.25f }, { 3.0f, 1.0f },
                           { 70000.5f, 0.5f }, { 1.0e12f, 1.0f }, { std::nanf (""), 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.phase);
        auto lfo = makeLfo();
        lfo.setPhase (c.phase);
        EXPECT_FLOAT_EQ (lfo.phase, c.expected);
    }
}

TEST (KivLfo, HugeRatesKeepThePhaseInRange)
{
    auto lfo = makeLfo();
    for (float rateHz : { 1.0e9f, std::numeric_limits<float>::infinity() })
    {
        for (float value : run (lfo, KivLfo::saw, rateHz, 0.0f, 10))
            ASSERT_TRUE (std::isfinite (value));
        EXPECT_GE (lfo.phase, 0.0f);
        EXPECT_LT (lfo.phase, 1.0f);
    }
}

// A plain layer takes its LFO's steps for a run at once; the state must be the one the steps
// one by one leave, bit for bit, for every shape, through a delay and its fade-in, and at rates
// whose steps do not add up exactly.
TEST (KivLfo, StepsTakenTogetherLeaveTheStateOfSingleSteps)
{
    struct Case
    {
        int waveform;
        float rateHz;
        float delay;
    };

    const Case cases[] {
        { KivLfo::triangle, 3.7f, 0.0f },  { KivLfo::sine, 123.456f, 0.0f },    { KivLfo::square, 0.1f, 0.3f },
        { KivLfo::saw, 499.9f, 0.01f },    { KivLfo::sampleAndHold, 77.0f, 0.0f }, { KivLfo::noise, 5.0f, 0.02f },
        { KivLfo::saw, 1.0e9f, 0.0f },     { KivLfo::triangle, -2.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "waveform " << c.waveform << " rate " << c.rateHz << " delay " << c.delay);
        auto single = makeLfo (7);
        auto together = makeLfo (7);
        single.setPhase (0.3f);
        together.setPhase (0.3f);

        // Uneven counts, some inside the delay, some across the fade-in.
        for (int count : { 0, 1, 5, 17, 128, 3, 60, 1000, 2 })
        {
            for (int i = 0; i < count; ++i)
                single.advance (c.waveform, c.rateHz, c.delay);

            together.advanceSteps (count, c.waveform, c.rateHz, c.delay);

            ASSERT_EQ (single.phase, together.phase) << "after " << count;
            ASSERT_EQ (single.fadeLevel, together.fadeLevel);
            ASSERT_EQ (single.delayCounter, together.delayCounter);
            ASSERT_EQ (single.seed, together.seed);
            ASSERT_EQ (single.heldValue, together.heldValue);
        }

        EXPECT_EQ (single.nextValue (c.waveform, c.rateHz, c.delay), together.nextValue (c.waveform, c.rateHz, c.delay));
    }
}

// The steps a run takes at once give the phase that stepping one at a time gives, bit for bit:
// increments from the slowest rate at the highest output rate to a whole cycle per step, halfway
// cases, phases at 0, in every binade below 1, just under 1, subnormal and out of range.
TEST (KivLfo, SteadyStepsInOneGoGiveThePhaseOfSteppingOneByOne)
{
    std::vector<float> increments { 0.1f / 192000.0f, 0.1f / 44100.0f, 4.4f / 44100.0f, 60.0f / 48000.0f,
                                    0.25f, 0.5f, 0.999999f, 1.0f, 0.0f, std::ldexp (1.0f, -25),
                                    std::ldexp (3.0f, -25), std::ldexp (1.0f, -24) * 1.5f, std::ldexp (5.0f, -30) };
    std::vector<float> phases { 0.0f, 1.0e-40f, 1.0e-30f, std::ldexp (1.0f, -20), 0.1f, 0.25f, 0.4999999f, 0.5f,
                                0.75f, std::nextafter (1.0f, 0.0f), 1.0f, 1.5f, -0.25f, std::nanf ("") };
    const size_t chosenIncrements = increments.size();

    std::mt19937 random (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::uniform_int_distribution<int> exponent (0, 30);
    for (int i = 0; i < 200; ++i)
    {
        increments.push_back (std::ldexp (unit (random), -exponent (random) % 24));
        phases.push_back (unit (random) * (i % 2 == 0 ? 1.0f : std::ldexp (1.0f, -exponent (random))));
    }

    for (size_t i = 0; i < increments.size(); ++i)
    {
        // Every phase with the chosen increments, a spread of them with the random ones.
        for (size_t j = 0; j < phases.size(); j += (i < chosenIncrements ? 1 : 17))
        {
            const float increment = increments[i], start = phases[j];

            for (const int count : { 0, 1, 2, 127, 5000 })
            {
                float expected = start;
                for (int k = 0; k < count; ++k)
                    expected = KivLfo::steadyStep (expected, increment);

                const float got = KivLfo::steadySteps (start, increment, count);
                ASSERT_EQ (std::memcmp (&got, &expected, sizeof (float)), 0)
                    << "phase " << start << " increment " << increment << " count " << count << ": " << got << " vs " << expected;
            }
        }
    }
}
