/*
 * Checks a stereo high shelf by feeding the same value to both channels and reading the left
 * output. The helper holds either a constant (DC) or a ±1 alternation (half the sample rate) for
 * 20000 samples and keeps the peak of the last 1000, so the filter state carries over between
 * calls on one shelf. The tests derive the expected gain from the amount, find the corner as the
 * frequency lifted by half that gain, and check that reset clears the state and that a long silent
 * tail stays exact zeros or normal floats.
 */
#include "engine/dsp/KivHissShelf.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    /** Settled peak level of a held signal: a constant (DC) or +-1 alternating (half the rate). */
    float settledLevel (KivHissShelf& shelf, float amount, bool alternating)
    {
        float peak = 0.0f;
        for (int i = 0; i < 20000; ++i)
        {
            const float input = alternating ? (i % 2 == 0 ? 1.0f : -1.0f) : 1.0f;
            float left = input, right = input;
            shelf.processSample (left, right, amount);
            // Only the last 1000 samples count, so the first 19000 let the filter settle before
            // the peak is taken.
            if (i >= 19000)
                peak = std::max (peak, std::abs (left));
        }
        return peak;
    }
}

TEST (KivHissShelf, LiftsTheTopOfTheBandBy24DecibelsTimesTheAmount)
{
    // Half the sample rate gets the full shelf gain A^2 = 10^(24 h / 20); DC passes unchanged.
    struct Case { float rate; float amount; float gainDb; };
    // The top gain is 24 dB times the amount, whatever the rate: 0.25 gives 6 dB, 0.1 at 96 kHz
    // gives 2.4 dB.
    const Case cases[] = { { 44100.0f, 0.25f, 6.0f }, { 44100.0f, 0.5f, 12.0f }, { 48000.0f, 1.0f, 24.0f }, { 96000.0f, 0.1f, 2.4f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " " << c.amount);
        KivHissShelf shelf;
        shelf.setSampleRate (c.rate);

        EXPECT_NEAR (20.0f * std::log10 (settledLevel (shelf, c.amount, true)), c.gainDb, 0.01f);
        EXPECT_NEAR (settledLevel (shelf, c.amount, false), 1.0f, 1.0e-4f);
    }
}

TEST (KivHissShelf, FollowsAChangedAmount)
{
    KivHissShelf shelf;
    shelf.setSampleRate (44100.0f);
    // The shelf settles at amount 0.5 and then keeps its state into the 0.75 run, which must reach
    // 24 × 0.75 = 18 dB.
    settledLevel (shelf, 0.5f, true);
    EXPECT_NEAR (20.0f * std::log10 (settledLevel (shelf, 0.75f, true)), 18.0f, 0.01f);
}

TEST (KivHissShelf, TheCornerSitsAtTenKilohertzOrJustBelowHalfTheRate)
{
    // A shelf lifts its corner frequency by exactly half its gain in dB, whatever its Q.
    struct Case { float rate; float corner; };
    // At 16 kHz half the rate is 8 kHz, so the corner falls below 10 kHz, at 7980 Hz.
    const Case cases[] = { { 44100.0f, 10000.0f }, { 48000.0f, 10000.0f }, { 16000.0f, 7980.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        KivHissShelf shelf;
        shelf.setSampleRate (c.rate);

        // Phase step in radians per sample for a sine at the corner frequency.
        const double step = 2.0 * M_PI * static_cast<double> (c.corner) / static_cast<double> (c.rate);
        double inputPower = 0.0, outputPower = 0.0;
        for (int i = 0; i < 200000; ++i)
        {
            const auto input = static_cast<float> (std::sin (step * i));
            float left = input, right = input;
            shelf.processSample (left, right, 1.0f);
            if (i >= 100000)
            {
                inputPower += static_cast<double> (input) * input;
                outputPower += static_cast<double> (left) * left;
            }
        }
        // At amount 1 the full gain is 24 dB, so the corner must be lifted by 12 dB, measured as a
        // power ratio.
        EXPECT_NEAR (10.0 * std::log10 (outputPower / inputPower), 12.0, 0.05);
    }
}

TEST (KivHissShelf, ResetClearsTheFilterState)
{
    KivHissShelf shelf, fresh;
    shelf.setSampleRate (44100.0f);
    fresh.setSampleRate (44100.0f);
    // The two shelves settle on different signals (alternating and DC), so their states differ
    // before reset; equal outputs afterwards show that reset cleared both.
    settledLevel (shelf, 0.6f, true);
    settledLevel (fresh, 0.6f, false);
    shelf.reset();
    fresh.reset();

    for (int i = 0; i < 50; ++i)
    {
        float a = 0.3f, b = 0.3f, c = 0.3f, d = 0.3f;
        shelf.processSample (a, b, 0.6f);
        fresh.processSample (c, d, 0.6f);
        ASSERT_EQ (a, c);
    }
}

TEST (KivHissShelf, LongTailsStayFiniteAndNeverSubnormal)
{
    KivHissShelf shelf;
    shelf.setSampleRate (44100.0f);
    // Settling at full gain on the half-rate signal leaves large state, and then ten seconds of
    // zero input follow; each output must be exactly 0 or a normal float.
    settledLevel (shelf, 1.0f, true);

    for (int i = 0; i < 44100 * 10; ++i)
    {
        float left = 0.0f, right = 0.0f;
        shelf.processSample (left, right, 1.0f);
        ASSERT_TRUE (left == 0.0f || std::isnormal (left)) << i << " " << left;
    }
}
