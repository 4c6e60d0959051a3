#include "engine/dsp/KivFastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The cutoff texts of the filter knobs are 440 x pow2(10.833334 v - 4.75) - 15.84 Hz rounded down:
// the approximation's exact bits show in them (the exact power gives 4549 and 29818 at 0.75 and 1).
struct CutoffTextCase
{
    float value;
    int hertz;
};

class KivFastMathCutoffText : public ::testing::TestWithParam<CutoffTextCase> {};

TEST_P (KivFastMathCutoffText, Pow2GivesTheKnownCutoffFigures)
{
    const auto param = GetParam();
    const float exponent = 10.833334f * param.value - 4.75f;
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
    for (float x = -30.0f; x <= 30.0f; x += 0.01f)
        ASSERT_NEAR (KivFastMath::pow2 (x) / std::exp2 (x), 1.0, 1.0e-4) << "x = " << x;
}

TEST (KivFastMath, Pow2IsExactAtZeroAndOne)
{
    EXPECT_EQ (KivFastMath::pow2 (0.0f), 1.0f);
    EXPECT_EQ (KivFastMath::pow2 (1.0f), 2.0f);
}

TEST (KivFastMath, Pow2StaysFiniteOrInfiniteAtTheEdges)
{
    const float tiny = KivFastMath::pow2 (-1000.0f);
    EXPECT_GT (tiny, 0.0f);
    EXPECT_LE (tiny, 1.2e-38f);
    EXPECT_EQ (KivFastMath::pow2 (-126.0f), tiny);

    const float huge = KivFastMath::pow2 (200.0f);
    EXPECT_FALSE (std::isnan (huge));
    EXPECT_GE (huge, 1.0e38f);
    EXPECT_TRUE (std::isfinite (KivFastMath::pow2 (127.5f)));

    const float fromNaN = KivFastMath::pow2 (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE (std::isnan (fromNaN));
}

TEST (KivFastMath, Log2FollowsTheExactLogarithmClosely)
{
    for (float y = 1.0e-6f; y < 1.0e6f; y *= 1.01f)
        ASSERT_NEAR (KivFastMath::log2 (y), std::log2 (y), 2.0e-4) << "y = " << y;
}

TEST (KivFastMath, Log2InvertsPow2)
{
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
    EXPECT_TRUE (std::isfinite (atHalfPi));
    EXPECT_GT (atHalfPi, 1.0e7);
}

TEST (KivFastMath, TanFollowsTheTangentOverTheVoiceFilterRange)
{
    const float highest = 0.92f * 3.14159265f / 2.0f;

    for (float x = 1.0e-6f; x <= highest; x += 0.0005f)
        ASSERT_NEAR (KivFastMath::tan (x) / std::tan ((double) x), 1.0, 2.0e-6) << "x = " << x;
}

TEST (KivFastMath, TanhFollowsTheHyperbolicTangentForModerateArguments)
{
    EXPECT_EQ (KivFastMath::tanhOverX (0.0f), 1.0f);

    for (float x = -3.0f; x <= 3.0f; x += 0.001f)
        ASSERT_NEAR (KivFastMath::tanh (x), std::tanh (x), 2.0e-6) << "x = " << x;
}

} // namespace
