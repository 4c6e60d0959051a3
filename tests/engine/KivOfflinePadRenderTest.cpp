#include "engine/KivOfflinePadRender.h"

#include "support/VoiceRig.h"

#include <gtest/gtest.h>

namespace
{
    struct ImpulseCase
    {
        const char* name;
        float sampleRate;
        double hostRate;
        int impulseFrame;
        int expectedIndex;
        int indexStep; // output samples that fall on whole input frames
    };

    class KivOfflinePadRenderImpulse : public ::testing::TestWithParam<ImpulseCase>
    {
    };

    std::string caseName (const ::testing::TestParamInfo<ImpulseCase>& info)
    {
        return info.param.name;
    }
}

// The default pad (volume, pan and pitch 0.5) and mapping play a unit impulse at the render's
// master gain, two frames late (the resampler's lag), and on frames that fall on whole input
// frames nothing else sounds.
TEST_P (KivOfflinePadRenderImpulse, ComesOutAtTheMasterGainAfterTheResamplerLag)
{
    const auto& c = GetParam();
    VoiceRig rig;
    rig.load (VoiceTestSamples::impulse (64, c.impulseFrame, c.sampleRate));

    const auto buffer = KivOfflinePadRender::render (rig.pad, c.hostRate);
    ASSERT_GT (buffer.getNumSamples(), c.expectedIndex);

    for (int i = 0; i < buffer.getNumSamples(); i += c.indexStep)
    {
        const float expected = i == c.expectedIndex ? KivOfflinePadRender::masterGain : 0.0f;
        EXPECT_NEAR (buffer.getSample (0, i), expected, 1e-6f) << "sample " << i;
        EXPECT_NEAR (buffer.getSample (1, i), expected, 1e-6f) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, KivOfflinePadRenderImpulse, ::testing::Values (
    ImpulseCase { "SameRateFirstFrame", 44100.0f, 44100.0, 0, 2, 1 },
    ImpulseCase { "SameRateLaterFrame", 48000.0f, 48000.0, 10, 12, 1 },
    // Half the host rate: output j stands for input time j / 2 - 2, so frame 5 lands on j = 14.
    ImpulseCase { "HalfRateSample", 22050.0f, 44100.0, 5, 14, 2 }), caseName);

// The end of a sample shows one sample after its last read: the last frame of the window is the
// end itself, and the two frames in the resampler's lag never sound.
TEST (KivOfflinePadRender, StopsOneSampleAfterTheSampleEnds)
{
    VoiceRig rig;
    rig.load (VoiceTestSamples::constant (64, 0.5f));

    const auto buffer = KivOfflinePadRender::render (rig.pad, 44100.0);
    ASSERT_EQ (buffer.getNumSamples(), 64);

    EXPECT_EQ (buffer.getSample (0, 1), 0.0f);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 2), 0.5f * KivOfflinePadRender::masterGain);
    EXPECT_FLOAT_EQ (buffer.getSample (0, 62), 0.5f * KivOfflinePadRender::masterGain);
    EXPECT_EQ (buffer.getSample (0, 63), 0.0f);
    EXPECT_EQ (rig.mapping().playPosition.load(), 0);
}

TEST (KivOfflinePadRender, LoopingPadStopsAfterTenSeconds)
{
    VoiceRig rig;
    rig.load (VoiceTestSamples::constant (100, 0.25f, 8000.0f));
    rig.mapping().loopenabled = 1.0f;

    const auto buffer = KivOfflinePadRender::render (rig.pad, 8000.0);
    EXPECT_EQ (buffer.getNumSamples(), 80000);
    EXPECT_FLOAT_EQ (buffer.getSample (1, 79999), 0.25f * KivOfflinePadRender::masterGain);
}

TEST (KivOfflinePadRender, PadThatCannotSoundGivesAnEmptyBuffer)
{
    struct Case
    {
        const char* name;
        std::function<void (VoiceRig&)> setUp;
    };

    const Case cases[] {
        { "no sample", [] (VoiceRig&) {} },
        { "pad muted", [] (VoiceRig& rig) { rig.load (VoiceTestSamples::constant (64, 1.0f)); rig.pad.padmute = true; } },
        { "mapping muted", [] (VoiceRig& rig) { rig.load (VoiceTestSamples::constant (64, 1.0f)); rig.mapping().mute = 1.0f; } },
        { "velocity outside window", [] (VoiceRig& rig) { rig.load (VoiceTestSamples::constant (64, 1.0f)); rig.mapping().velocityend = 100; } },
        { "sample of no frames", [] (VoiceRig& rig) { rig.load (VoiceTestSamples::constant (0, 1.0f)); } },
    };

    for (const auto& c : cases)
    {
        VoiceRig rig;
        c.setUp (rig);
        EXPECT_EQ (KivOfflinePadRender::render (rig.pad, 44100.0).getNumSamples(), 0) << c.name;
    }
}

TEST (KivOfflinePadRender, MarksThePadAsAVoiceStartWould)
{
    VoiceRig rig;
    rig.load (VoiceTestSamples::constant (16, 1.0f));
    const float signBefore = rig.pad.alternatingSign;

    KivOfflinePadRender::render (rig.pad, 44100.0);

    EXPECT_TRUE (rig.pad.noteOnFlag.load());
    EXPECT_TRUE (rig.mapping().noteOnFlag.load());
    EXPECT_TRUE (rig.mapping().noteOnFlagTabs.load()) << "the mapping tabs flash on their own flag";
    EXPECT_EQ (rig.pad.alternatingSign, -signBefore);
}
