#include "engine/dsp/KivHardClipper.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    /** Output after the same input has been held long enough for the clipper to settle. */
    float settledOutput (float input, float amount)
    {
        KivHardClipper clipper;
        float output = 0.0f;
        for (int i = 0; i < 4; ++i)
            output = clipper.processSample (input, amount);
        return output;
    }
}

TEST (KivHardClipper, SettledLevelsFollowDriveAndClipLevel)
{
    // drive = amount^2 x 10.5 + 0.5; clip at +-1 after the drive; below unity drive the output
    // is scaled by 1 / drive.
    struct Case { float amount; float input; float output; };
    const Case cases[] = {
        { 0.0f, 1.0f, 1.0f },     // drive 0.5: 0.5, scaled back to 1
        { 0.0f, 4.0f, 2.0f },     // drive 0.5: clipped at 1, scaled by 2
        { 0.0f, -4.0f, -2.0f },
        { 0.2f, 0.5f, 0.5f },     // drive 0.92, scaled back
        { 0.2f, 2.0f, 1.0869565f }, // drive 0.92: clipped, scaled by 1 / 0.92
        { 0.5f, 0.1f, 0.3125f },  // drive 3.125
        { 0.5f, 0.5f, 1.0f },
        { 1.0f, 0.05f, 0.55f },   // drive 11
        { 1.0f, -0.5f, -1.0f },
        { 1.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.amount << " " << c.input);
        EXPECT_NEAR (settledOutput (c.input, c.amount), c.output, 1.0e-6f);
    }
}

TEST (KivHardClipper, AStepOutputsTheMeanOfTheClippedLine)
{
    // From rest to x the output is (F(x) - F(0)) / x, F(x) = x^2/2 inside +-1, |x| - 1/2 outside.
    KivHardClipper clipper;
    // x = 0.16 x 3.125 = 0.5: the mean of the line 0..0.5 is 0.25.
    EXPECT_NEAR (clipper.processSample (0.16f, 0.5f), 0.25f, 1.0e-6f);

    clipper.reset();
    // x = 2 x 3.125 = 6.25: F = 5.75, mean 0.92.
    EXPECT_NEAR (clipper.processSample (2.0f, 0.5f), 0.92f, 1.0e-6f);

    clipper.reset();
    EXPECT_NEAR (clipper.processSample (-2.0f, 0.5f), -0.92f, 1.0e-6f);
    // From -6.25 to +6.25 the line crosses the whole linear zone: (5.75 - 5.75) / 12.5 = 0.
    EXPECT_NEAR (clipper.processSample (2.0f, 0.5f), 0.0f, 1.0e-6f);
}

TEST (KivHardClipper, NearlyEqualSamplesUseTheClippedMidpoint)
{
    KivHardClipper clipper;
    clipper.processSample (0.4f, 1.0f);               // x = 4.4
    EXPECT_EQ (clipper.processSample (0.4f, 1.0f), 1.0f);

    clipper.reset();
    clipper.processSample (0.02f, 1.0f);              // x = 0.22
    EXPECT_NEAR (clipper.processSample (0.02f, 1.0f), 0.22f, 1.0e-6f);
}

TEST (KivHardClipper, LoudSineStaysWithinTheClipLevel)
{
    KivHardClipper clipper;
    double sumOfSquares = 0.0;
    for (int i = 0; i < 48000; ++i)
    {
        const float input = std::sin (static_cast<float> (i) * 0.37f);
        const float output = clipper.processSample (input, 1.0f);
        ASSERT_LE (std::abs (output), 1.0f);
        ASSERT_TRUE (std::isfinite (output));
        sumOfSquares += static_cast<double> (output) * output;
    }
    // Driven 11 times into the clip level, the sine is close to a square wave.
    EXPECT_GT (sumOfSquares / 48000.0, 0.8);
}

TEST (KivHardClipper, SilenceAfterSignalIsExactlySilent)
{
    KivHardClipper clipper;
    for (int i = 0; i < 100; ++i)
        clipper.processSample (std::sin (static_cast<float> (i)), 0.7f);

    clipper.processSample (0.0f, 0.7f);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (clipper.processSample (0.0f, 0.7f), 0.0f);
}
