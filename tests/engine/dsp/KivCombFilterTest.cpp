/*
 * Tests for the stereo comb filter. Each test builds a filter for a sample rate and runs samples
 * through processSample with a cutoff and a resonance. The outputs are checked against figures
 * worked from the delay formula D = (N - 2) x 44100^-c and from the feedback path. Most tests use
 * impulseResponse, which feeds one impulse (negated on the right) and records both channels. One
 * run therefore shows the direct sound, the delayed copy and any echoes. The filter keeps its
 * delay lines between calls, so each test starts from a fresh instance or from reset.
 */
#include "engine/dsp/KivCombFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    struct Response
    {
        // Index i holds the output for input sample i, one vector per channel.
        std::vector<float> left, right;
    };

    /** Feeds a unit impulse (and its negative on the right) and returns the outputs. */
    Response impulseResponse (KivCombFilter& comb, float cutoff, float resonance, int samples)
    {
        Response response;
        for (int i = 0; i < samples; ++i)
        {
            // Only sample 0 is non-zero, so any later output comes from the delay line or the
            // feedback loop.
            float left = i == 0 ? 1.0f : 0.0f;
            float right = -left;
            // processSample writes its output back into left and right, which is why they are
            // recorded after the call.
            comb.processSample (left, right, cutoff, resonance);
            response.left.push_back (left);
            response.right.push_back (right);
        }
        return response;
    }

    bool isNormalOrZero (float x)
    {
        // Zero has to be let through explicitly because std::isnormal is false for it; subnormals,
        // infinities and NaN all fail.
        return x == 0.0f || std::isnormal (x);
    }
}

TEST (KivCombFilter, DelayLinesHoldATenthOfASecondPlusOneFrame)
{
    struct Case { float rate; int frames; };
    // The length is rate / 10 + 1 frames: 44100 / 10 = 4410, plus one gives 4411.
    const Case cases[] = { { 44100.0f, 4411 }, { 48000.0f, 4801 }, { 96000.0f, 9601 } };

    for (const auto& c : cases)
    {
        KivCombFilter comb (c.rate);
        EXPECT_EQ (comb.getLength(), c.frames) << c.rate;
    }

    // setSampleRate must resize the line for the new rate rather than keep the length from
    // construction.
    KivCombFilter comb (44100.0f);
    comb.setSampleRate (48000.0f);
    EXPECT_EQ (comb.getLength(), 4801);
}

TEST (KivCombFilter, DelayFollowsTheCutoff)
{
    // D = (N - 2) x 44100^-c, between one frame and N - 2 frames.
    struct Case { float rate; float cutoff; float frames; };
    // Worked case: N = 4411, so N - 2 = 4409, and at c = 0.5 this gives 4409 / sqrt(44100) = 4409
    // / 210 = 20.995. A negative cutoff would stretch the delay, so it is held at N - 2 (4799 at
    // 48 kHz).
    const Case cases[] = {
        { 44100.0f, 0.0f, 4409.0f }, { 44100.0f, 0.25f, 304.25f }, { 44100.0f, 0.5f, 20.995f },
        { 44100.0f, 0.75f, 1.4488f }, { 44100.0f, 1.0f, 1.0f }, { 48000.0f, 0.5f, 22.852f },
        { 48000.0f, -0.5f, 4799.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cutoff);
        KivCombFilter comb (c.rate);
        // The tolerance is 0.02% of the expected delay, so the one-frame delays near c = 1 are
        // checked as tightly as the long ones.
        EXPECT_NEAR (comb.delayForCutoff (c.cutoff), c.frames, c.frames * 2.0e-4f);
    }
}

TEST (KivCombFilter, WithoutResonanceTheInputIsAddedToItsDelayedCopy)
{
    struct Case { float cutoff; int delay; };
    // These are both whole-frame ends of the range: one frame at cutoff 1 and 4409 frames at
    // cutoff 0. The 6000 samples cover the longer copy.
    const Case cases[] = { { 1.0f, 1 }, { 0.0f, 4409 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cutoff);
        KivCombFilter comb (44100.0f);
        const auto response = impulseResponse (comb, c.cutoff, 0.0f, 6000);

        for (size_t i = 0; i < response.left.size(); ++i)
        {
            // Zero resonance means no feedback, so the response is only the impulse at 0 and one
            // copy at the delay; every other sample must be silent.
            const float expected = (i == 0 || i == static_cast<size_t> (c.delay)) ? 1.0f : 0.0f;
            ASSERT_NEAR (response.left[i], expected, 1.0e-6f) << i;
            ASSERT_NEAR (response.right[i], -expected, 1.0e-6f) << i;
        }
    }
}

TEST (KivCombFilter, FractionalDelaysAreInterpolated)
{
    // The all-pass keeps the level (the delayed part sums to 1) and centres it on D.
    KivCombFilter comb (44100.0f);
    // Cutoff 0.5 gives D = 20.995, a fractional delay that goes through the interpolator.
    const auto response = impulseResponse (comb, 0.5f, 0.0f, 2000);

    double sum = 0.0, moment = 0.0;
    // Starting at 1 skips the direct impulse, so the sum and the centroid moment / sum describe
    // the delayed part alone.
    for (size_t i = 1; i < response.left.size(); ++i)
    {
        sum += response.left[i];
        moment += static_cast<double> (i) * response.left[i];
    }
    EXPECT_NEAR (sum, 1.0, 1.0e-4);
    EXPECT_NEAR (moment / sum, 20.995, 0.05);
}

TEST (KivCombFilter, ResonanceFeedsTheDelayedSignalBackThroughTheSoftClipper)
{
    // Resonance 1: feedback 0.99. The echo of y returns one frame after y, as
    // -0.99 x 4 x sign(y) T(k |y|), T(z) = (z^3 + 3z^2 + 6z) / (z^3 + 3z^2 + 6z + 12),
    // k = 0.4938 for positive and 0.5 for negative y.
    KivCombFilter comb (44100.0f);
    // 8830 samples reach the second pass around the loop; sample 2000 lies between the impulse and
    // the first copy and must be silent.
    const auto response = impulseResponse (comb, 0.0f, 1.0f, 8830);

    EXPECT_NEAR (response.left[0], 1.0f, 1.0e-6f);
    EXPECT_NEAR (response.left[4409], 1.0f, 1.0e-6f);
    EXPECT_NEAR (response.left[4410], -0.95520499f, 1.0e-5f);
    EXPECT_NEAR (response.left[8819], -0.95520499f, 1.0e-5f);
    EXPECT_NEAR (response.left[8820], 0.92529836f, 1.0e-5f);
    EXPECT_NEAR (response.left[2000], 0.0f, 1.0e-7f);

    // The right channel's impulse is negative, so its clipper uses the other slope.
    EXPECT_NEAR (response.right[4410], 0.99f * 4.0f * 0.24409449f, 1.0e-5f);
}

TEST (KivCombFilter, PartialResonanceScalesTheFeedback)
{
    // Resonance 0.5: feedback 0.99 x (1 - 0.5^4) = 0.928125.
    KivCombFilter comb (44100.0f);
    // 4411 samples are just enough to include index 4410. There, 0.96485352 is 4 x T(0.4938), the
    // clipper's value for a unit positive sample, so only the feedback gain differs from the
    // full-resonance case.
    const auto response = impulseResponse (comb, 0.0f, 0.5f, 4411);
    EXPECT_NEAR (response.left[4410], -0.928125f * 0.96485352f, 1.0e-5f);
}

TEST (KivCombFilter, ResetClearsEverything)
{
    KivCombFilter comb (44100.0f);
    // Heavy resonance leaves both delay content and feedback non-zero before reset is called.
    impulseResponse (comb, 0.3f, 0.9f, 3000);
    comb.reset();

    // After reset, a one-frame delay with no resonance must give only the impulse and its single
    // copy; leftover line content would show from index 2 on.
    const auto response = impulseResponse (comb, 1.0f, 0.0f, 10);
    EXPECT_NEAR (response.left[0], 1.0f, 1.0e-6f);
    EXPECT_NEAR (response.left[1], 1.0f, 1.0e-6f);
    for (size_t i = 2; i < response.left.size(); ++i)
        EXPECT_EQ (response.left[i], 0.0f) << i;
}

TEST (KivCombFilter, LongResonantTailsStayFiniteAndNeverSubnormal)
{
    // These cutoffs cover a one-frame delay, a short fractional one and a long one of about 178
    // frames.
    for (float cutoff : { 1.0f, 0.77f, 0.3f })
    {
        SCOPED_TRACE (cutoff);
        KivCombFilter comb (44100.0f);
        int32_t noise = 1;

        // This is twenty seconds at full resonance: a tenth of a second of noise, then the
        // decaying tail where subnormals would appear.
        for (int i = 0; i < 44100 * 20; ++i)
        {
            float left = 0.0f, right = 0.0f;
            if (i < 4410)
            {
                // Multiplying in uint32_t makes the wraparound well defined; the signed result
                // times about 2^-31 falls in [-1, 1).
                noise = static_cast<int32_t> (static_cast<uint32_t> (noise) * 16807u);
                left = static_cast<float> (noise) * 4.6566e-10f;
                right = -left;
            }

            comb.processSample (left, right, cutoff, 1.0f);
            ASSERT_TRUE (isNormalOrZero (left) && isNormalOrZero (right)) << i << " " << left << " " << right;
            // The bound of 8 checks that the soft clipper keeps the resonant loop from growing.
            ASSERT_LT (std::abs (left), 8.0f);
        }
    }
}
