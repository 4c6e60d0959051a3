#include "engine/dsp/KivBitCrusher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
    /** Runs a slow ramp from -0.95 to 0.95 through the crusher and returns every output level. */
    std::set<float> levelsOfRamp (KivBitCrusher& crusher, int bits, float companding, int samples = 20000)
    {
        std::set<float> levels;
        for (int i = 0; i < samples; ++i)
        {
            float left = -0.95f + 1.9f * static_cast<float> (i) / static_cast<float> (samples - 1);
            float right = -left;
            crusher.applyLoFi (left, right, bits, companding);
            levels.insert (left);
            levels.insert (right);
        }
        return levels;
    }
}

TEST (KivBitCrusher, BitAmountMapsToFourToTwentyFourBits)
{
    struct Case { float amount; int bits; };
    const Case cases[] = { { 0.0f, 4 }, { 0.2f, 8 }, { 0.5f, 14 }, { 0.9f, 22 }, { 1.0f, 24 } };

    for (const auto& c : cases)
        EXPECT_EQ (KivBitCrusher::bitsForAmount (c.amount), c.bits) << c.amount;
}

TEST (KivBitCrusher, OutputLevelsAreWholeStepsOfTheBitDepth)
{
    // q = 2^bits - 1 steps per unit; dither moves a sample by at most half a step before rounding.
    for (int bits : { 4, 5, 8, 12 })
    {
        SCOPED_TRACE (bits);
        KivBitCrusher crusher (1234);
        const float steps = std::exp2 (static_cast<float> (bits)) - 1.0f;
        const auto levels = levelsOfRamp (crusher, bits, 0.0f);

        for (float level : levels)
            ASSERT_NEAR (level * steps, std::round (level * steps), 1.0e-3f) << level;

        // The ramp spans 0.95 x 2 units; nearly every step between is visited.
        const auto expectedLevels = static_cast<size_t> (std::floor (0.95f * steps) * 2.0f + 1.0f);
        EXPECT_GE (levels.size(), expectedLevels - 2);
        EXPECT_LE (levels.size(), expectedLevels + 2);
    }
}

TEST (KivBitCrusher, FourBitsHaveFifteenStepsPerUnit)
{
    KivBitCrusher crusher (99);
    for (int i = 0; i < 1000; ++i)
    {
        float left = 0.3f, right = -0.7f;
        crusher.applyLoFi (left, right, 4, 0.0f);
        // 0.3 x 15 = 4.5 and -0.7 x 15 = -10.5 sit between two steps: dither picks either.
        ASSERT_TRUE (left == 4.0f / 15.0f || left == 5.0f / 15.0f) << left;
        ASSERT_TRUE (right == -10.0f / 15.0f || right == -11.0f / 15.0f) << right;
    }
}

TEST (KivBitCrusher, OutputStaysWithinOneStepOfTheInput)
{
    for (int bits : { 4, 10, 16, 24 })
    {
        SCOPED_TRACE (bits);
        KivBitCrusher crusher (7);
        const float step = 1.0f / (std::exp2 (static_cast<float> (bits)) - 1.0f);

        for (int i = 0; i < 5000; ++i)
        {
            const float input = std::sin (static_cast<float> (i) * 0.01f) * 0.8f;
            float left = input, right = 0.5f * input;
            crusher.applyLoFi (left, right, bits, 0.0f);
            ASSERT_LE (std::abs (left - input), step * 1.0001f + 1.0e-7f);
            ASSERT_LE (std::abs (right - 0.5f * input), step * 1.0001f + 1.0e-7f);
        }
    }
}

TEST (KivBitCrusher, CompandingGivesFineStepsNearZero)
{
    // mu = 255: the smallest level above zero at 4 bits is (256^(1/15) - 1) / 255 = 0.001754,
    // where the linear crusher's is 1/15. The dither (half a linear step) is added before the
    // curve, so a small input lands on several of the fine levels.
    KivBitCrusher companded (5);
    KivBitCrusher linear (5);
    int smallestLevelHits = 0;

    for (int i = 0; i < 2000; ++i)
    {
        float left = 0.0018f, right = -0.0018f;
        companded.applyLoFi (left, right, 4, 1.0f);
        if (std::abs (left - 0.001754f) < 1.0e-4f)
            ++smallestLevelHits;

        float linearLeft = 0.0018f, linearRight = -0.0018f;
        linear.applyLoFi (linearLeft, linearRight, 4, 0.0f);
        ASSERT_TRUE (linearLeft == 0.0f || std::abs (linearLeft) == 1.0f / 15.0f) << linearLeft;
    }
    EXPECT_GT (smallestLevelHits, 10);
}

TEST (KivBitCrusher, CompandedLevelsLieOnTheMuLawGrid)
{
    // With mu = 255 x c every output y satisfies log2 (1 + mu |y|) / log2 (1 + mu) = k / q.
    for (float companding : { 0.25f, 1.0f })
    {
        SCOPED_TRACE (companding);
        KivBitCrusher crusher (31);
        const float mu = 255.0f * companding;
        const float steps = 63.0f;

        for (float level : levelsOfRamp (crusher, 6, companding, 5000))
        {
            const float compressed = std::log2 (1.0f + mu * std::abs (level)) / std::log2 (1.0f + mu) * steps;
            ASSERT_NEAR (compressed, std::round (compressed), 0.01f) << level;
        }
    }
}

TEST (KivBitCrusher, ZeroSeedStillDithers)
{
    KivBitCrusher crusher (0);
    std::set<float> levels;
    for (int i = 0; i < 100; ++i)
    {
        float left = 0.5f / 15.0f, right = 0.0f;
        crusher.applyLoFi (left, right, 4, 0.0f);
        levels.insert (left);
    }
    EXPECT_EQ (levels.size(), 2u);
}

TEST (KivBitCrusher, DepthsOutsideTheControlRangeAreKeptInside)
{
    struct Case { int bits; int usedBits; };
    const Case cases[] = { { 0, 4 }, { -3, 4 }, { 40, 24 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bits);
        KivBitCrusher crusher (3), reference (3);
        for (int i = 0; i < 100; ++i)
        {
            float left = 0.3f, right = -0.2f, referenceLeft = 0.3f, referenceRight = -0.2f;
            crusher.applyLoFi (left, right, c.bits, 0.5f);
            reference.applyLoFi (referenceLeft, referenceRight, c.usedBits, 0.5f);
            ASSERT_TRUE (std::isfinite (left) && std::isfinite (right));
            ASSERT_EQ (left, referenceLeft);
            ASSERT_EQ (right, referenceRight);
        }
    }
}
