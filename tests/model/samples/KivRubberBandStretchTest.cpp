#include "model/samples/KivRubberBandStretch.h"
#include "support/KivAudioFixtures.h"

#include <gtest/gtest.h>

namespace
{
// Mode numbers as the constructor and `optionsFor` take them.
constexpr int soft = 0;
constexpr int crisp = 1;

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

double rms (const juce::Array<float>& channel)
{
    double sum = 0.0;
    for (auto v : channel)
        sum += (double) v * v;
    // An empty channel gives 0 rather than dividing by zero.
    return channel.isEmpty() ? 0.0 : std::sqrt (sum / channel.size());
}

// Sign changes per frame over the middle half, away from the stretcher's ramps at both ends.
double crossingRate (const juce::Array<float>& channel)
{
    // For 88200 frames this counts from 22050 to 66150 and divides by 44100.
    const int from = channel.size() / 4, to = 3 * channel.size() / 4;
    int crossings = 0;
    for (int i = from + 1; i < to; ++i)
        if ((channel[i - 1] < 0.0f) != (channel[i] < 0.0f))
            ++crossings;
    return (double) crossings / (to - from);
}
}

TEST (KivRubberBandStretchTest, OutputIsFactorTimesLongerInEveryMode)
{
    struct Case { double seconds; float factor; int mode; };
    const Case cases[] { { 3.0, 1.2f, soft }, { 3.0, 1.2f, crisp }, { 25.0, 1.2f, soft },
                         { 25.0, 1.2f, crisp }, { 3.0, 0.5f, soft }, { 3.0, 3.0f, crisp } };
    const double rate = 44100.0;

    for (const auto& c : cases)
    {
        const int n = (int) (c.seconds * rate);
        auto channels = channelsOf (KivAudioFixtures::makeBeats (n, rate));
        const double inputLevel = rms (channels.left);

        ASSERT_TRUE (KivRubberBandStretch (rate, c.factor, c.mode, 0.0f, false)
                         .process (channels.left, channels.right, {}));

        const double expected = (double) c.factor * n;
        // Allows 0.5 % of the target: 3 s at 44100 Hz with factor 1.2 expects 158760 frames, plus
        // or minus about 794.
        EXPECT_NEAR (channels.left.size(), expected, 0.005 * expected)
            << c.seconds << " s, factor " << c.factor << ", mode " << c.mode;
        EXPECT_EQ (channels.right.size(), channels.left.size());
        // Level may drift by up to half the input RMS, so a stretch that silences or doubles the
        // signal fails.
        EXPECT_NEAR (rms (channels.left), inputLevel, 0.5 * inputLevel);
    }
}

TEST (KivRubberBandStretchTest, OfflinePitchKeepsTheLengthAndMovesThePitch)
{
    const double rate = 44100.0;
    const int n = 2 * (int) rate;

    for (bool formant : { false, true })
    {
        auto channels = channelsOf (KivAudioFixtures::makeTones (2, n, rate));
        const double inputRate = crossingRate (channels.left);

        // A shift of +12 semitones at factor 1 should keep the length and double every frequency.
        ASSERT_TRUE (KivRubberBandStretch (rate, 1.0f, soft, 12.0f, formant)
                         .process (channels.left, channels.right, {}));

        EXPECT_NEAR (channels.left.size(), n, 0.005 * n) << formant;
        // Doubling the frequency doubles the sign changes per frame, so the ratio should be near
        // 2.
        EXPECT_NEAR (crossingRate (channels.left) / inputRate, 2.0, 0.1) << formant;
    }
}

TEST (KivRubberBandStretchTest, PitchScaleIsOneBelowAThousandthOfASemitone)
{
    // Shifts under 0.001 semitone give exactly 1.0; from 0.001 up the scale is 2^(s/12), so 12
    // gives 2 and -24 gives 0.25.
    EXPECT_EQ (KivRubberBandStretch::pitchScaleFor (0.0f), 1.0);
    EXPECT_EQ (KivRubberBandStretch::pitchScaleFor (0.0009f), 1.0);
    EXPECT_EQ (KivRubberBandStretch::pitchScaleFor (-0.0009f), 1.0);
    EXPECT_NEAR (KivRubberBandStretch::pitchScaleFor (12.0f), 2.0, 1.0e-12);
    EXPECT_NEAR (KivRubberBandStretch::pitchScaleFor (-24.0f), 0.25, 1.0e-12);
    EXPECT_NEAR (KivRubberBandStretch::pitchScaleFor (0.001f), std::exp2 (0.001 / 12.0), 1.0e-9);
}

TEST (KivRubberBandStretchTest, ModesSelectTheirStretcherOptions)
{
    struct Case { int mode; bool formant; unsigned int options; };
    const Case cases[] { { soft, false, 0x34010900u }, { crisp, false, 0x34112400u },
                         { soft, true, 0x35010900u }, { crisp, true, 0x35112400u } };

    for (const auto& c : cases)
        EXPECT_EQ ((unsigned int) KivRubberBandStretch::optionsFor (c.mode, c.formant), c.options)
            << c.mode << " " << c.formant;
}

TEST (KivRubberBandStretchTest, StopsWhenAskedAndLeavesTheInput)
{
    const double rate = 44100.0;
    const int n = 10 * (int) rate;
    auto channels = channelsOf (KivAudioFixtures::makeBeats (n, rate));
    // The same arrays are reused for all three runs, which only works if every stopped run leaves
    // them as they were.
    const auto original = channels.left;

    // Stops at the first check, a few checks in, and well into the run.
    for (int stopAt : { 1, 5, 40 })
    {
        int checks = 0;
        const bool finished = KivRubberBandStretch (rate, 1.2f, soft, 0.0f, false)
                                  .process (channels.left, channels.right,
                                            [&] { return ++checks == stopAt; });

        EXPECT_FALSE (finished) << stopAt;
        EXPECT_EQ (checks, stopAt);
        EXPECT_EQ (channels.left, original);
    }
}

TEST (KivRubberBandStretchTest, AnEmptySampleStaysEmpty)
{
    // An empty sample with pitch and formant options set still returns true and stays empty.
    Channels channels;
    EXPECT_TRUE (KivRubberBandStretch (44100.0, 1.2f, soft, 3.0f, true)
                     .process (channels.left, channels.right, {}));
    EXPECT_TRUE (channels.left.isEmpty());
}
