/*
 * Runs the fixture's plug-in instance through what a host checks first: its description, its input
 * and output buses, toggling one output bus, and rendering one block. Each case gets the fixture's
 * `plugin`, and only the rendering case prepares it.
 */
#include "host/KivHostFixture.h"

using ModuleIdentityTest = KivHostFixture;

TEST_F (ModuleIdentityTest, HostSeesNameVendorVersionAndMidi)
{
    const auto description = plugin->getPluginDescription();

    EXPECT_EQ (description.name, "KIV-Beat");
    EXPECT_EQ (description.manufacturerName, "KIV-Kivora Soundworks");
    EXPECT_EQ (description.version, "2.9.1");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_TRUE (description.category.contains ("Sampler")) << description.category;
    EXPECT_TRUE (plugin->acceptsMidi());
}

TEST_F (ModuleIdentityTest, DefaultBusesAreSixteenStereoOutputsWithOnlyTheFirstEnabled)
{
    // An assertion rather than an expectation: the loop below reads buses 0 to 15 by index, so a
    // shorter list ends the case first.
    ASSERT_EQ (plugin->getBusCount (false), 16);

    for (int i = 0; i < 16; ++i)
    {
        const auto* bus = plugin->getBus (false, i);
        // Tags each failure inside the loop with the bus index it came from.
        SCOPED_TRACE (i);
        EXPECT_EQ (bus->getName(), "Output " + juce::String (i + 1));
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        EXPECT_EQ (bus->isEnabled(), i == 0);
    }
}

TEST_F (ModuleIdentityTest, InputIsStereoAndSidechainIsStereoButDisabled)
{
    ASSERT_EQ (plugin->getBusCount (true), 2);

    const auto* input = plugin->getBus (true, 0);
    EXPECT_EQ (input->getName(), "Input");
    EXPECT_TRUE (input->isEnabled());
    EXPECT_EQ (input->getCurrentLayout(), juce::AudioChannelSet::stereo());

    const auto* sidechain = plugin->getBus (true, 1);
    EXPECT_EQ (sidechain->getName(), "Sidechain");
    EXPECT_FALSE (sidechain->isEnabled());
    EXPECT_EQ (sidechain->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

TEST_F (ModuleIdentityTest, HostCanEnableAndDisableASecondOutputWithoutTouchingOtherBuses)
{
    // Counts over however many output buses the plug-in reports, not a fixed sixteen.
    auto countEnabledOutputs = [this]
    {
        int n = 0;
        for (int i = 0; i < plugin->getBusCount (false); ++i)
            n += plugin->getBus (false, i)->isEnabled() ? 1 : 0;
        return n;
    };

    ASSERT_TRUE (plugin->getBus (false, 1)->enable (true));
    EXPECT_TRUE (plugin->getBus (false, 1)->isEnabled());
    EXPECT_EQ (countEnabledOutputs(), 2);
    // The sidechain input still being off shows the output toggle left the input buses alone.
    EXPECT_FALSE (plugin->getBus (true, 1)->isEnabled());

    ASSERT_TRUE (plugin->getBus (false, 1)->enable (false));
    EXPECT_FALSE (plugin->getBus (false, 1)->isEnabled());
    EXPECT_EQ (countEnabledOutputs(), 1);
    // With bus 1 off again only the first stereo output is left, so 2 channels.
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST_F (ModuleIdentityTest, RendersABlockWithTheDefaultLayout)
{
    prepare (*plugin);

    // One buffer serves as both input and output, so it needs the larger count: stereo input
    // (sidechain off) and stereo output give 2.
    const int channels = juce::jmax (plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, defaultBlockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);

    plugin->processBlock (buffer, midi);

    // The note-on sent in is consumed, and the buffer must come back with no events.
    EXPECT_TRUE (midi.isEmpty()) << "no MIDI leaves the plug-in";
}
