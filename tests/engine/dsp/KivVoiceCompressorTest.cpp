#include "engine/dsp/KivVoiceCompressor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    struct Settings
    {
        float threshold = 0.5f, attack = 0.0f, release = 0.0f, ratio = 1.0f, knee = 0.0f;
    };

    KivVoiceCompressor makeCompressor (const Settings& s, float rate = 44100.0f)
    {
        KivVoiceCompressor compressor;
        compressor.setSampleRate (rate);
        compressor.startNote (s.threshold, s.attack, s.release, s.ratio, s.knee);
        return compressor;
    }

    /** Gain applied to a held input level after n samples. */
    float gainAfter (KivVoiceCompressor& compressor, float level, int samples)
    {
        float left = 0.0f;
        for (int i = 0; i < samples; ++i)
        {
            left = level;
            float right = -0.5f * level;
            compressor.processSample (left, right);
        }
        return left / level;
    }
}

TEST (KivVoiceCompressor, SettledGainReductionFollowsThresholdRatioAndKnee)
{
    // threshold = 60 t - 60 dB, ratio = 1 + 11 r^2, knee = 10 k dB (at most -threshold);
    // reduction (1/ratio - 1) x over above the knee, (1/ratio - 1) (over + knee/2)^2 / (2 knee)
    // inside it. A zero attack settles at once.
    struct Case { const char* name; Settings settings; float level; float gain; };
    const Case cases[] = {
        { "above threshold, hard knee", { 0.5f, 0.0f, 0.0f, 1.0f, 0.0f }, 0.1f, 0.34807006f },
        { "above the soft knee", { 0.5f, 0.0f, 0.0f, 1.0f, 1.0f }, 0.1f, 0.34807006f },
        { "at threshold, soft knee", { 0.5f, 0.0f, 0.0f, 1.0f, 1.0f }, 0.031622777f, 0.87641204f },
        { "inside the soft knee", { 0.5f, 0.0f, 0.0f, 1.0f, 1.0f }, 0.023713737f, 0.96755817f },
        { "at threshold, hard knee", { 0.5f, 0.0f, 0.0f, 1.0f, 0.0f }, 0.031622777f, 1.0f },
        { "below the knee", { 0.5f, 0.0f, 0.0f, 1.0f, 1.0f }, 0.0158f, 1.0f },
        { "0 dB threshold allows no knee", { 1.0f, 0.0f, 0.0f, 0.30151134f, 1.0f }, 2.0f, 0.70710678f },
        { "ratio 1 never reduces", { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f }, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto compressor = makeCompressor (c.settings);
        EXPECT_NEAR (gainAfter (compressor, c.level, 10), c.gain, 2.0e-4f);
    }
}

TEST (KivVoiceCompressor, TheLouderChannelDrivesBothChannels)
{
    auto compressor = makeCompressor ({ 0.5f, 0.0f, 0.0f, 1.0f, 0.0f });
    float left = 0.001f, right = -0.1f;
    compressor.processSample (left, right);
    EXPECT_NEAR (right, -0.034807006f, 1.0e-5f);
    EXPECT_NEAR (left, 0.00034807006f, 1.0e-7f);
}

TEST (KivVoiceCompressor, AttackReachesTwoThirdsOfTheReductionAfterItsTime)
{
    // attack = a^2 seconds; the reduction grows by 1 - exp (-1 / (time x rate)) of the rest per
    // sample, so after one time it is 1 - 1/e of the target (-9.1667 dB here).
    struct Case { float rate; int samples; };
    const Case cases[] = { { 44100.0f, 441 }, { 88200.0f, 882 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        auto compressor = makeCompressor ({ 0.5f, 0.1f, 0.0f, 1.0f, 0.0f }, c.rate);
        const float expectedDb = -9.1666667f * (1.0f - std::exp (-1.0f));
        const float gain = gainAfter (compressor, 0.1f, c.samples);
        EXPECT_NEAR (20.0f * std::log10 (gain), expectedDb, 0.01f);
    }
}

TEST (KivVoiceCompressor, ReleaseLetsTheReductionGoAfterItsTime)
{
    // release = 0.05 + 0.95 r seconds: with r = 0 the reduction falls to 1/e in 2205 samples.
    auto compressor = makeCompressor ({ 0.5f, 0.0f, 0.0f, 1.0f, 0.0f });
    gainAfter (compressor, 0.1f, 10);

    const float gain = gainAfter (compressor, 0.001f, 2205);
    EXPECT_NEAR (20.0f * std::log10 (gain), -9.1666667f * std::exp (-1.0f), 0.01f);
}

TEST (KivVoiceCompressor, StartNoteClearsTheReduction)
{
    auto compressor = makeCompressor ({ 0.5f, 0.0f, 1.0f, 1.0f, 0.0f });
    gainAfter (compressor, 0.5f, 10);

    compressor.startNote (0.5f, 0.0f, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ (gainAfter (compressor, 0.001f, 1), 1.0f);
}

TEST (KivVoiceCompressor, SilenceStaysSilentAndFinite)
{
    auto compressor = makeCompressor ({ 0.2f, 0.3f, 0.0f, 1.0f, 0.5f });
    gainAfter (compressor, 0.9f, 1000);

    for (int i = 0; i < 44100 * 10; ++i)
    {
        float left = 0.0f, right = 0.0f;
        compressor.processSample (left, right);
        ASSERT_EQ (left, 0.0f);
        ASSERT_EQ (right, 0.0f);
    }
    // After the long silence the reduction is gone completely.
    EXPECT_EQ (gainAfter (compressor, 1.0e-4f, 1), 1.0f);
}
