/*
 * Tests for the stereo feedback saturator, whose output y is checked against y = S(x - a y). Here
 * S is the rational curve below, x is the input times drive, and a is a loop gain that is five
 * times larger for negative input. The tests cover the small-signal gain and how closely the
 * output satisfies the equation. They also cover the uneven squashing of the two half-waves, and
 * the fact that silence, a fresh instance and reset all leave the same starting state.
 */
#include "engine/dsp/KivFeedbackSaturation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Drive grows with the square of the amount, from 0.5 at 0 to 11 at 1.
    float drive (float amount) { return amount * amount * 10.5f + 0.5f; }

    /** The curve inside the loop: S(v) = v (v^2 + 50) / (15 v^2 + 50). */
    float curve (float v) { return v * (v * v + 50.0f) / (15.0f * v * v + 50.0f); }
}

TEST (KivFeedbackSaturation, QuietSignalsAreScaledByTheLoopGain)
{
    // Where S is linear, y = x - a y: y = x / (1 + a), a = 0.2 s for positive, s for negative
    // input; the output is y x max (1 / drive, 1).
    struct Case { float amount; float input; float output; };
    // Worked case: amount 0.5 gives drive 3.125 and a = 0.1, so 0.001 becomes 0.003125 / 1.1 =
    // 0.00284091. At amount 0.1 the drive is 0.605, below 1, so the output is multiplied back by 1
    // / 0.605.
    const Case cases[] = {
        { 0.1f, 0.001f, 0.00098039f }, { 0.1f, -0.001f, -0.00090909f },
        { 0.5f, 0.001f, 0.00284091f }, { 0.5f, -0.001f, -0.00208333f },
        { 1.0f, 0.001f, 0.00916667f }, { 1.0f, -0.001f, -0.0055f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.amount << " " << c.input);
        KivFeedbackSaturation saturation;
        float left = c.input, right = c.input;
        saturation.processSample (left, right, c.amount);
        EXPECT_NEAR (left, c.output, std::abs (c.output) * 1.0e-3f);
        // The same input on both channels must give identical outputs.
        EXPECT_EQ (left, right);
    }
}

TEST (KivFeedbackSaturation, OutputSolvesTheFeedbackEquation)
{
    struct Case { float amount; float input; };
    const Case cases[] = { { 0.3f, 0.4f }, { 0.3f, -0.4f }, { 0.7f, 0.25f }, { 0.7f, -0.9f }, { 1.0f, 0.2f }, { 1.0f, -0.15f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.amount << " " << c.input);
        KivFeedbackSaturation saturation;
        const float x = c.input * drive (c.amount);
        // These recompute the drive and loop gain the saturator is expected to use, so the
        // residual below measures only its solve.
        const float a = x > 0.0f ? 0.2f * c.amount : c.amount;

        // Each sample starts from the previous solution, so a held input settles.
        float left = 0.0f;
        // Four samples of the same input let the solve, which starts from the previous output,
        // settle before the result is taken.
        for (int i = 0; i < 4; ++i)
        {
            float right = 0.0f;
            left = c.input;
            saturation.processSample (left, right, c.amount);
        }

        // Dividing by the same max(1 / drive, 1) factor recovers y from the scaled output.
        const float y = left / std::max (1.0f / drive (c.amount), 1.0f);
        EXPECT_LE (std::abs (y - curve (x - a * y)), 1.0e-4f);
        // |y| < |x| shows that the loop and the curve together only reduce the driven input.
        EXPECT_LT (std::abs (y), std::abs (x));
    }
}

TEST (KivFeedbackSaturation, NegativeHalfWavesAreSquashedHarder)
{
    KivFeedbackSaturation saturation;
    float positivePeak = 0.0f, negativePeak = 0.0f;

    for (int i = 0; i < 4800; ++i)
    {
        // The sine period is 2 pi / 0.05, about 126 samples, so 4800 samples give about 38 cycles.
        float left = 0.1f * std::sin (static_cast<float> (i) * 0.05f);
        float right = left;
        saturation.processSample (left, right, 0.8f);
        positivePeak = std::max (positivePeak, left);
        negativePeak = std::min (negativePeak, left);
        ASSERT_TRUE (std::isfinite (left));
    }

    // With five times the loop gain on negative input, the negative peak must stay well below the
    // positive one.
    EXPECT_GT (positivePeak, 1.3f * -negativePeak);
    EXPECT_LT (positivePeak, 1.5f);
}

TEST (KivFeedbackSaturation, SilenceIsExactlySilentAndRestartsTheSolve)
{
    KivFeedbackSaturation saturation;
    for (int i = 0; i < 100; ++i)
    {
        float left = 0.9f, right = -0.9f;
        saturation.processSample (left, right, 0.6f);
    }

    float left = 0.0f, right = 1.0e-7f;
    // A right input of 1e-7 counts as silence too: both outputs must be exactly zero.
    saturation.processSample (left, right, 0.6f);
    EXPECT_EQ (left, 0.0f);
    EXPECT_EQ (right, 0.0f);

    // From rest the first quiet sample is the same as on a fresh instance.
    KivFeedbackSaturation fresh;
    float a = 0.01f, b = 0.01f, c = 0.01f, d = 0.01f;
    saturation.processSample (a, b, 0.6f);
    fresh.processSample (c, d, 0.6f);
    // Matching results show that the silent sample cleared the previous output used as the next
    // starting point.
    EXPECT_EQ (a, c);
    EXPECT_EQ (b, d);
}

TEST (KivFeedbackSaturation, ResetForgetsThePreviousOutput)
{
    KivFeedbackSaturation used, fresh;
    float left = 0.7f, right = -0.7f;
    used.processSample (left, right, 0.4f);
    // reset must leave the same state as construction, so the next sample matches a fresh instance
    // bit for bit.
    used.reset();

    float a = 0.3f, b = -0.3f, c = 0.3f, d = -0.3f;
    used.processSample (a, b, 0.4f);
    fresh.processSample (c, d, 0.4f);
    EXPECT_EQ (a, c);
    EXPECT_EQ (b, d);
}
