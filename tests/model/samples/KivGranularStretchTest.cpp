#include "model/samples/KivGranularStretch.h"
#include "support/KivAudioFixtures.h"

#include <gtest/gtest.h>

namespace
{
struct Channels
{
    juce::Array<float> left, right;
};

Channels channelsOf (const juce::AudioBuffer<float>& buffer)
{
    Channels channels;
    channels.left.addArray (buffer.getReadPointer (0), buffer.getNumSamples());
    channels.right.addArray (buffer.getReadPointer (buffer.getNumChannels() - 1), buffer.getNumSamples());
    return channels;
}

Channels constant (int numFrames, float value)
{
    Channels channels;
    channels.left.insertMultiple (0, value, numFrames);
    channels.right.insertMultiple (0, -value, numFrames);
    return channels;
}
}

// The grain that would run past the input's end is left out, so up to one grain of input (stretched
// by the factor) may be missing from the output.
TEST (KivGranularStretchTest, OutputIsFactorTimesLongerWithinOneStretchedGrain)
{
    struct Case { double seconds; float factor; int grainSize; };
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
        EXPECT_NEAR (channels.left.size(), c.factor * n, juce::jmax (1.0f, c.factor) * grain)
            << c.seconds << " s, factor " << c.factor;
        EXPECT_EQ (channels.right.size(), channels.left.size());
    }
}

TEST (KivGranularStretchTest, CrossFadesKeepAConstantSignalConstant)
{
    const int n = 20000;
    auto channels = constant (n, 0.5f);
    const KivGranularStretch stretch (1.5f, 400, 44100.0f);
    const int overlap = (int) (0.4f * (float) stretch.grainLengthFor (n));

    ASSERT_TRUE (stretch.process (channels.left, channels.right, {}));
    ASSERT_GT (channels.left.size(), n);

    // Everything but the last grain's fade-out sums to the input level.
    for (int i = 0; i < channels.left.size() - overlap; ++i)
    {
        ASSERT_NEAR (channels.left[i], 0.5f, 1.0e-5f) << i;
        ASSERT_NEAR (channels.right[i], -0.5f, 1.0e-5f) << i;
    }
}

TEST (KivGranularStretchTest, GrainsTooShortToOverlapAreLengthenedToThreeFrames)
{
    struct Case { int grainSize; float sampleRate; };
    const Case cases[] { { 1, 44100.0f }, { 2, 44100.0f }, { 0, 44100.0f }, { 400, 100.0f },
                         { -5, 44100.0f }, { 400, std::numeric_limits<float>::quiet_NaN() } };

    for (const auto& c : cases)
    {
        const int n = 3000;
        auto channels = constant (n, 0.25f);
        const KivGranularStretch stretch (1.2f, c.grainSize, c.sampleRate);

        EXPECT_EQ (stretch.grainLengthFor (n), 3) << c.grainSize << " at " << c.sampleRate;
        ASSERT_TRUE (stretch.process (channels.left, channels.right, {}));
        EXPECT_NEAR (channels.left.size(), 1.2 * n, 3.0) << c.grainSize << " at " << c.sampleRate;
        EXPECT_NEAR (channels.left[n / 2], 0.25f, 1.0e-5f);
    }
}

TEST (KivGranularStretchTest, ASampleShorterThanAGrainIsKeptWhole)
{
    for (int n : { 0, 1, 2, 3, 50, 399 })
    {
        auto channels = constant (n, 0.5f);
        const KivGranularStretch stretch (1.2f, 400, 44100.0f);

        ASSERT_TRUE (stretch.process (channels.left, channels.right, {}));
        EXPECT_EQ (channels.left.size(), n);
        EXPECT_EQ (channels.right.size(), n);

        if (n > 0)
            EXPECT_EQ (channels.left[0], 0.5f);
    }
}

TEST (KivGranularStretchTest, AbsurdRatesFromDamagedHeadersGiveGrainsAsLongAsTheSample)
{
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
    const int n = 441000;
    auto channels = constant (n, 0.5f);
    int checks = 0;

    const bool finished = KivGranularStretch (1.2f, 400, 44100.0f)
                              .process (channels.left, channels.right, [&] { return ++checks == 3; });

    EXPECT_FALSE (finished);
    EXPECT_EQ (checks, 3);
    EXPECT_EQ (channels.left.size(), n);
}
