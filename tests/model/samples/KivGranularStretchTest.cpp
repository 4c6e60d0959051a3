/*
 * Checks KivGranularStretch by running `process` in place on a left and a right float array and
 * comparing the result with generated input: beats from the shared fixtures, a seeded decaying
 * noise "crash", or a constant level. The left and right channels carry opposite signs. The tests
 * cover output length against factor and grain, exact recovery at factor 1, level kept across
 * cross-fades, and how grain length is clamped. They also cover short samples, extreme sample
 * rates and stopping early. `grainLengthFor` is always read from the input length, before
 * `process` replaces the arrays.
 */
#include "model/samples/KivGranularStretch.h"
#include "support/KivAudioFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The two arrays `process` takes, filled by the helpers below.
struct Channels
{
    juce::Array<float> left, right;
};

// Copies channel 0 to left and the last channel to right, so a mono buffer gives two identical
// channels.
Channels channelsOf (const juce::AudioBuffer<float>& buffer)
{
    Channels channels;
    channels.left.addArray (buffer.getReadPointer (0), buffer.getNumSamples());
    channels.right.addArray (buffer.getReadPointer (buffer.getNumChannels() - 1), buffer.getNumSamples());
    return channels;
}

// A crash: noise decaying over the whole sample, with a second hit at `hitFrame`.
Channels crash (int numFrames, int hitFrame)
{
    Channels channels;
    // A fixed seed gives the same noise on every run, so a reported frame index can be reproduced.
    juce::Random random (77);

    for (int i = 0; i < numFrames; ++i)
    {
        // Falls from 1 at age 0 to e^-4 (about 0.018) at age numFrames, whatever the sample
        // length.
        const auto decay = [numFrames] (int age) { return std::exp (-4.0f * (float) age / (float) numFrames); };
        auto value = 0.5f * decay (i) * (random.nextFloat() * 2.0f - 1.0f);

        // Fresh noise from `hitFrame` on puts a sharp onset in the middle of a tail that has
        // already decayed.
        if (i >= hitFrame)
            value += 0.4f * decay (i - hitFrame) * (random.nextFloat() * 2.0f - 1.0f);

        channels.left.add (value);
        // Right is -0.5 times left, so any mixing or swapping of the channels shows up as error.
        channels.right.add (-0.5f * value);
    }

    return channels;
}

Channels constant (int numFrames, float value)
{
    Channels channels;
    channels.left.insertMultiple (0, value, numFrames);
    // Right holds the negated level, so each channel must keep its own sign.
    channels.right.insertMultiple (0, -value, numFrames);
    return channels;
}
}

// The last grain ends where the input ends, so the output is short of factor times the input by at
// most one stretched grain.
TEST (KivGranularStretchTest, OutputIsFactorTimesLongerWithinOneStretchedGrain)
{
    struct Case { double seconds; float factor; int grainSize; };
    // Covers a long input, shrinking at 0.5, a 6000-frame grain and a 20-frame grain.
    const Case cases[] { { 3.0, 1.2f, 400 }, { 25.0, 1.2f, 400 }, { 3.0, 0.5f, 400 },
                         { 3.0, 2.0f, 6000 }, { 3.0, 1.2f, 20 } };
    const double rate = 48000.0;

    for (const auto& c : cases)
    {
        const int n = (int) (c.seconds * rate);
        auto channels = channelsOf (KivAudioFixtures::makeBeats (n, rate));
        const KivGranularStretch stretch (c.factor, c.grainSize, (float) rate);
        const int grain = stretch.grainLengthFor (n);

        ASSERT_TRUE (stretch.process (channels.left, channels.right, {}));
        // The tolerance is one grain times the factor when stretching, and never less than one
        // grain when shrinking. For example, 3 s at 48000 Hz gives n = 144000, and factor 1.2
        // expects 172800 frames within 1.2 grains.
        EXPECT_NEAR (channels.left.size(), c.factor * n, juce::jmax (1.0f, c.factor) * grain)
            << c.seconds << " s, factor " << c.factor;
        EXPECT_EQ (channels.right.size(), channels.left.size());
    }
}

// A factor of 1 moves every grain as far in the output as in the input, so the cross-fades give the
// input back: the same length, every frame (transients included) in its place, the tail kept.
TEST (KivGranularStretchTest, AFactorOfOneGivesTheSampleBackWithItsLengthAndTransients)
{
    struct Case { double seconds; float rate; int grainSize; };
    // The 0.01 s case is 441 frames, and 0.2 s with grain 6000 is close to a single grain, so very
    // short inputs are covered too.
    const Case cases[] { { 1.5, 44100.0f, 400 }, { 1.5, 48000.0f, 400 }, { 1.5, 96000.0f, 400 },
                         { 1.5, 44100.0f, 20 }, { 1.5, 44100.0f, 6000 }, { 0.01, 44100.0f, 400 },
                         { 0.2, 44100.0f, 6000 } };

    for (const auto& c : cases)
    {
        const int n = (int) (c.seconds * c.rate);
        // Puts the second hit just past the middle of the sample.
        const auto input = crash (n, n / 2 + 17);
        auto channels = input;
        const auto what = juce::String (c.seconds) + " s at " + juce::String (c.rate) + " Hz, grain " + juce::String (c.grainSize);

        ASSERT_TRUE (KivGranularStretch (1.0f, c.grainSize, c.rate).process (channels.left, channels.right, {}));
        ASSERT_EQ (channels.left.size(), n) << what;
        ASSERT_EQ (channels.right.size(), n) << what;

        // Stays -1 when no frame differs at all.
        int largestError = -1;
        float error = 0.0f;

        for (int i = 0; i < n; ++i)
        {
            const auto e = juce::jmax (std::abs (channels.left[i] - input.left[i]), std::abs (channels.right[i] - input.right[i]));

            if (e > error)
            {
                error = e;
                largestError = i;
            }
        }

        // Only float rounding from summing the cross-faded grains fits under 1e-6.
        EXPECT_LT (error, 1.0e-6f) << what << ": frame " << largestError << " of " << n;
    }
}

TEST (KivGranularStretchTest, CrossFadesKeepAConstantSignalConstant)
{
    const int n = 20000;
    auto channels = constant (n, 0.5f);
    // A factor of 1.5 means the output must come out longer than the 20000 input frames, as the
    // next assert checks.
    const KivGranularStretch stretch (1.5f, 400, 44100.0f);

    ASSERT_TRUE (stretch.process (channels.left, channels.right, {}));
    ASSERT_GT (channels.left.size(), n);

    // Every frame sums to the input level, the last grain's end included.
    for (int i = 0; i < channels.left.size(); ++i)
    {
        ASSERT_NEAR (channels.left[i], 0.5f, 1.0e-5f) << i;
        ASSERT_NEAR (channels.right[i], -0.5f, 1.0e-5f) << i;
    }
}

TEST (KivGranularStretchTest, GrainsTooShortToOverlapAreLengthenedToThreeFrames)
{
    struct Case { int grainSize; float sampleRate; };
    // Non-positive, tiny, low-rate and NaN-rate settings all give a grain shorter than three
    // frames, so each one is expected to clamp to 3.
    const Case cases[] { { 1, 44100.0f }, { 2, 44100.0f }, { 0, 44100.0f }, { 400, 100.0f },
                         { -5, 44100.0f }, { 400, std::numeric_limits<float>::quiet_NaN() } };

    for (const auto& c : cases)
    {
        const int n = 3000;
        auto channels = constant (n, 0.25f);
        const KivGranularStretch stretch (1.2f, c.grainSize, c.sampleRate);

        EXPECT_EQ (stretch.grainLengthFor (n), 3) << c.grainSize << " at " << c.sampleRate;
        ASSERT_TRUE (stretch.process (channels.left, channels.right, {}));
        // A 3-frame tolerance is one clamped grain: 1.2 times 3000 is 3600, plus or minus 3.
        EXPECT_NEAR (channels.left.size(), 1.2 * n, 3.0) << c.grainSize << " at " << c.sampleRate;
        // The middle frame must still hold the constant level, so even 3-frame grains cross-fade
        // to unity.
        EXPECT_NEAR (channels.left[n / 2], 0.25f, 1.0e-5f);
    }
}

TEST (KivGranularStretchTest, ASampleShorterThanAGrainIsKeptWhole)
{
    // Every length is under the 400-frame grain at 44100 Hz, including zero.
    for (int n : { 0, 1, 2, 3, 50, 399 })
    {
        auto channels = constant (n, 0.5f);
        const KivGranularStretch stretch (1.2f, 400, 44100.0f);

        ASSERT_TRUE (stretch.process (channels.left, channels.right, {}));
        EXPECT_EQ (channels.left.size(), n);
        EXPECT_EQ (channels.right.size(), n);

        // An empty sample has no frame 0 to read.
        if (n > 0)
            EXPECT_EQ (channels.left[0], 0.5f);
    }
}

TEST (KivGranularStretchTest, AbsurdRatesFromDamagedHeadersGiveGrainsAsLongAsTheSample)
{
    // At these rates the grain would run far past the 5000-frame sample, so the test expects it
    // capped at the sample length.
    for (float rate : { 2.1e9f, 1.0e30f, std::numeric_limits<float>::infinity() })
    {
        auto channels = constant (5000, 0.5f);
        const KivGranularStretch stretch (1.2f, 6000, rate);

        EXPECT_EQ (stretch.grainLengthFor (5000), 5000) << rate;
        ASSERT_TRUE (stretch.process (channels.left, channels.right, {}));
        EXPECT_EQ (channels.left.size(), 5000);
    }
}

TEST (KivGranularStretchTest, StopsWhenAskedAndLeavesTheInput)
{
    // Ten seconds at 44100 Hz leaves many grains still to go when the third check asks to stop.
    const int n = 441000;
    auto channels = constant (n, 0.5f);
    int checks = 0;

    // The callback counts its calls and returns true on the third, which asks `process` to stop.
    const bool finished = KivGranularStretch (1.2f, 400, 44100.0f)
                              .process (channels.left, channels.right, [&] { return ++checks == 3; });

    EXPECT_FALSE (finished);
    EXPECT_EQ (checks, 3);
    // A stopped run returns false and leaves the input length untouched.
    EXPECT_EQ (channels.left.size(), n);
}
