#include "host/KivHostFixture.h"

using Vst2ModuleTest = KivHostFixture;

// A VST2 host sees one flat set of channels: the sixteen stereo outputs, and the two stereo inputs.
TEST_F (Vst2ModuleTest, HostSeesIdentityAndSixteenStereoOutputs)
{
    auto vst2 = createVst2Instance();
    ASSERT_NE (vst2, nullptr);

    const auto description = vst2->getPluginDescription();
    EXPECT_EQ (vst2Module().getFileName(), "KIV-Beat.so");
    EXPECT_EQ (description.name, "KIV-Beat");
    EXPECT_EQ (vst2->getName(), "KIV-Beat");
    EXPECT_EQ (description.manufacturerName, "KIV-Kivora Soundworks");
    // VST2 carries the version as one number, which hosts show with a fourth part.
    EXPECT_EQ (description.version, "2.9.1.0");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_TRUE (vst2->acceptsMidi());
    EXPECT_EQ (description.numOutputChannels, 32);
    EXPECT_EQ (description.numInputChannels, 4);
}

TEST_F (Vst2ModuleTest, RendersABlockAndSendsNoMidi)
{
    auto vst2 = createVst2Instance();
    ASSERT_NE (vst2, nullptr);
    prepare (*vst2);

    juce::AudioBuffer<float> buffer (juce::jmax (vst2->getTotalNumInputChannels(), vst2->getTotalNumOutputChannels()),
                                     defaultBlockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 10);

    vst2->processBlock (buffer, midi);
    EXPECT_TRUE (midi.isEmpty());
    vst2->releaseResources();
}
