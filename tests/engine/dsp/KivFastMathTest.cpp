/*
 * Tests for the fast approximations: base-2 power and logarithm, round-half-to-even, two tangent
 * forms, and tanh. Most tests compare against the cmath function over a sweep with a stated
 * tolerance. Some pin exact bits, because the knob cutoff texts and the four-lane pow2Of must
 * match the scalar pow2 bit for bit. The edge tests fix what each function gives for very large,
 * very small, infinite and NaN input.
 */
#include "engine/dsp/KivFastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// The cutoff texts of the filter knobs are 440 x pow2(10.833334 v - 4.75) - 15.84 Hz rounded down:
// the approximation's exact bits show in them (the exact power gives 4549 and 29818 at 0.75 and 1).
struct CutoffTextCase
{
    float value;
    // This is the floored frequency in whole Hz.
    int hertz;
};

class KivFastMathCutoffText : public ::testing::TestWithParam<CutoffTextCase> {};

TEST_P (KivFastMathCutoffText, Pow2GivesTheKnownCutoffFigures)
{
    const auto param = GetParam();
    const float exponent = 10.833334f * param.value - 4.75f;
    // Worked case at v = 0: the exponent is -4.75, and 440 x 2^-4.75 is about 16.35; minus 15.84
    // leaves about 0.51, which floors to 0.
    const float hertz = 440.0f * KivFastMath::pow2 (exponent) - 15.84f;
    EXPECT_EQ ((int) std::floor (hertz), param.hertz);
}

INSTANTIATE_TEST_SUITE_P (Values, KivFastMathCutoffText,
                          ::testing::Values (CutoffTextCase { 0.0f, 0 },
                                             CutoffTextCase { 0.5f, 682 },
                                             CutoffTextCase { 0.75f, 4548 },
                                             CutoffTextCase { 1.0f, 29817 }));

TEST (KivFastMath, Pow2FollowsTheExactPowerClosely)
{
    // Repeated addition of 0.01 drifts, so the x values are not exact hundredths. The check is a
    // ratio, so outputs from about 2^-30 to 2^30 share one relative bound.
    for (float x = -30.0f; x <= 30.0f; x += 0.01f)
        ASSERT_NEAR (KivFastMath::pow2 (x) / std::exp2 (x), 1.0, 1.0e-4) << "x = " << x;
}

TEST (KivFastMath, Pow2IsExactAtZeroAndOne)
{
    // A zero and a whole exponent must come out with no approximation error at all.
    EXPECT_EQ (KivFastMath::pow2 (0.0f), 1.0f);
    EXPECT_EQ (KivFastMath::pow2 (1.0f), 2.0f);
}

TEST (KivFastMath, Pow2StaysFiniteOrInfiniteAtTheEdges)
{
    const float tiny = KivFastMath::pow2 (-1000.0f);
    EXPECT_GT (tiny, 0.0f);
    EXPECT_LE (tiny, 1.2e-38f);
    // Below the clamp, -1000 and -126 give the same positive value, no larger than about 2^-126.
    EXPECT_EQ (KivFastMath::pow2 (-126.0f), tiny);

    const float huge = KivFastMath::pow2 (200.0f);
    EXPECT_FALSE (std::isnan (huge));
    EXPECT_GE (huge, 1.0e38f);
    // Large inputs may reach infinity but must not produce NaN; 127.5 still gives a finite float.
    EXPECT_TRUE (std::isfinite (KivFastMath::pow2 (127.5f)));

    const float fromNaN = KivFastMath::pow2 (std::numeric_limits<float>::quiet_NaN());
    // Only a NaN-free result is required for NaN input; the value itself is left open.
    EXPECT_FALSE (std::isnan (fromNaN));
}

TEST (KivFastMath, Pow2OfFourLanesGivesTheBitsOfPow2InEachLane)
{
    using Lanes = float __attribute__ ((vector_size (16)));
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Steps that land on whole numbers and between them, across both clamps, and the odd values.
    std::vector<float> xs { nan, inf, -inf, -0.0f, 0.0f, -126.0f, 128.0f, 1.0e30f, -1.0e30f };
    for (float x = -140.0f; x <= 140.0f; x += 0.0625f)
        xs.push_back (x);
    for (float x = -30.0f; x <= 30.0f; x += 0.0137f)
        xs.push_back (x);
    // Padding to a multiple of four makes every group fill a whole vector.
    while (xs.size() % 4 != 0)
        xs.push_back (0.5f);

    for (size_t i = 0; i < xs.size(); i += 4)
    {
        Lanes in, out;
        std::memcpy (&in, &xs[i], sizeof (in));
        out = KivFastMath::pow2Of (in);

        for (size_t lane = 0; lane < 4; ++lane)
        {
            const float scalar = KivFastMath::pow2 (xs[i + lane]);
            // memcmp compares bits, so NaN lanes and signed zeros must match the scalar exactly,
            // which == could not check.
            ASSERT_EQ (std::memcmp (&out[lane], &scalar, sizeof (float)), 0) << "x = " << xs[i + lane];
        }
    }
}

TEST (KivFastMath, RoundHalfToEvenGivesTheBitsOfNearbyint)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Ties both ways, the float just below a half (which adding 0.5 would round up), values that
    // round to -0, the edge where every float is whole, and the odd values.
    std::vector<float> xs { 0.5f, 1.5f, 2.5f, -0.5f, -1.5f, -2.5f, 0.49999997f, -0.49999997f, -0.3f, 0.0f, -0.0f,
                            1.0e-40f, -1.0e-40f, 4194303.5f, 4194304.5f, 8388607.5f, -8388607.5f, 8388608.0f,
                            8388609.0f, 16777216.0f, 1.0e30f, -1.0e30f, inf, -inf };
    // A step of 1/32 keeps every x exact in float, so the sweep hits each half-integer tie.
    for (float x = -40.0f; x <= 40.0f; x += 0.03125f)
        xs.push_back (x);
    // Scaling to about ±2^24 makes the sweep cross 2^23, above which every float is whole.
    for (float x = -3.0f; x <= 3.0f; x += 0.0013f)
        xs.push_back (x * 16777215.0f / 3.0f);

    for (const float x : xs)
    {
        // std::nearbyint rounds in the current mode, round-to-nearest-even by default, so it
        // serves as the bit reference, including the sign of zero.
        const float expected = std::nearbyint (x), rounded = KivFastMath::roundHalfToEven (x);
        ASSERT_EQ (std::memcmp (&rounded, &expected, sizeof (float)), 0) << "x = " << x << " gives " << rounded;
    }

    // NaN is checked on its own, since NaN bits need not match those from nearbyint.
    EXPECT_TRUE (std::isnan (KivFastMath::roundHalfToEven (nan)));
}

TEST (KivFastMath, Log2FollowsTheExactLogarithmClosely)
{
    // Multiplying by 1.01 spaces the points evenly in log2, covering about 40 octaves.
    for (float y = 1.0e-6f; y < 1.0e6f; y *= 1.01f)
        ASSERT_NEAR (KivFastMath::log2 (y), std::log2 (y), 2.0e-4) << "y = " << y;
}

TEST (KivFastMath, Log2InvertsPow2)
{
    // The round trip checks that the two approximations agree within the same 2e-4 that log2 alone
    // allows.
    for (float x = -20.0f; x <= 20.0f; x += 0.25f)
        ASSERT_NEAR (KivFastMath::log2 (KivFastMath::pow2 (x)), x, 2.0e-4) << "x = " << x;
}

TEST (KivFastMath, TanPadeFollowsTheTangentUpToItsPole)
{
    for (double x = 0.0; x <= 1.5; x += 0.001)
        ASSERT_NEAR (KivFastMath::tanPade (x), std::tan (x), 1.0e-7 * std::max (1.0, std::tan (x))) << "x = " << x;
}

TEST (KivFastMath, TanPadeIsLargeAndPositiveAtHalfPi)
{
    // A filter tuned to half the sample rate must get a huge positive g, never a negative or
    // infinite one.
    const double atHalfPi = KivFastMath::tanPade (3.14159265358979323846 / 2.0);
    // Half pi in double lies just below the true pole, where the exact tangent is about 1.6e16;
    // only a finite value above 1e7 is required.
    EXPECT_TRUE (std::isfinite (atHalfPi));
    EXPECT_GT (atHalfPi, 1.0e7);
}

TEST (KivFastMath, TanFollowsTheTangentOverTheVoiceFilterRange)
{
    // The sweep stops at 0.92 of pi/2 and checks the error as a ratio, 2e-6.
    const float highest = 0.92f * 3.14159265f / 2.0f;

    for (float x = 1.0e-6f; x <= highest; x += 0.0005f)
        ASSERT_NEAR (KivFastMath::tan (x) / std::tan ((double) x), 1.0, 2.0e-6) << "x = " << x;
}

TEST (KivFastMath, TanhFollowsTheHyperbolicTangentForModerateArguments)
{
    // tanhOverX must give the limit 1 at zero, where tanh(x) / x itself would be 0/0.
    EXPECT_EQ (KivFastMath::tanhOverX (0.0f), 1.0f);

    for (float x = -3.0f; x <= 3.0f; x += 0.001f)
        ASSERT_NEAR (KivFastMath::tanh (x), std::tanh (x), 2.0e-6) << "x = " << x;
}

} // namespace
