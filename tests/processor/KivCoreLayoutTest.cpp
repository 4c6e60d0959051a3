/*
 * Checks which bus layouts KivCore accepts and its fixed identity answers, using a helper that
 * builds a layout from a list of input sets plus sixteen output buses. The layout cases show the
 * accepted shape: exactly two input buses, the first stereo and the second stereo or disabled, and
 * output buses that are each stereo or disabled with the first one enabled. The other tests
 * confirm that the default layout passes its own check with two channels each way, and they pin
 * the single program, the channel names and the MIDI flags.
 */
#include "processor/KivCore.h"

#include <gtest/gtest.h>

namespace
{
    using Set = juce::AudioChannelSet;

    // Always adds sixteen output buses: the first enabledStereoOutputs are stereo and the rest are
    // disabled. A non-disabled extraOutput replaces the last bus (index 15), so with
    // enabledStereoOutputs of 1 the main output stays stereo and only that one bus carries the odd
    // set.
    juce::AudioProcessor::BusesLayout makeLayout (std::initializer_list<Set> inputs, int enabledStereoOutputs,
                                                  Set extraOutput = Set::disabled())
    {
        juce::AudioProcessor::BusesLayout layout;
        for (auto set : inputs)
            layout.inputBuses.add (set);
        for (int i = 0; i < 16; ++i)
            layout.outputBuses.add (i < enabledStereoOutputs ? Set::stereo() : Set::disabled());
        if (! extraOutput.isDisabled())
            layout.outputBuses.getReference (15) = extraOutput;
        return layout;
    }

    struct LayoutCase
    {
        const char* name;
        juce::AudioProcessor::BusesLayout layout;
        bool accepted;
    };
}

TEST (KivCoreLayout, AcceptsStereoInputsWithAnyMixOfStereoAndDisabledOutputs)
{
    KivCore core;

    // Each case changes one thing from the default. For example, "main output off, another on"
    // clears all sixteen outputs and then enables bus 3 alone, which shows that a stereo bus
    // elsewhere does not stand in for the main one.
    const LayoutCase cases[] = {
        { "default: sidechain off", makeLayout ({ Set::stereo(), Set::disabled() }, 1), true },
        { "sidechain on", makeLayout ({ Set::stereo(), Set::stereo() }, 1), true },
        { "all outputs on", makeLayout ({ Set::stereo(), Set::disabled() }, 16), true },
        { "no outputs on", makeLayout ({ Set::stereo(), Set::disabled() }, 0), true },
        { "main input off", makeLayout ({ Set::disabled(), Set::stereo() }, 1), false },
        { "mono main input", makeLayout ({ Set::mono(), Set::disabled() }, 1), false },
        { "mono sidechain", makeLayout ({ Set::stereo(), Set::mono() }, 1), false },
        { "a mono output", makeLayout ({ Set::stereo(), Set::disabled() }, 1, Set::mono()), false },
        { "a 5.1 output", makeLayout ({ Set::stereo(), Set::disabled() }, 1, Set::create5point1()), false },
        { "only one input bus", makeLayout ({ Set::stereo() }, 1), false },
        { "main output off, another on", [] { auto l = makeLayout ({ Set::stereo(), Set::disabled() }, 0);
                                              l.outputBuses.getReference (3) = Set::stereo(); return l; }(), false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (core.checkBusesLayoutSupported (c.layout), c.accepted) << c.name;
}

TEST (KivCoreLayout, DefaultLayoutIsItsOwnAcceptedLayout)
{
    KivCore core;
    EXPECT_TRUE (core.checkBusesLayoutSupported (core.getBusesLayout()));
    EXPECT_EQ (core.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (core.getTotalNumInputChannels(), 2);
}

TEST (KivCoreIdentity, ProgramsAndChannelNames)
{
    KivCore core;
    EXPECT_EQ (core.getName(), "KIV-Beat");
    EXPECT_EQ (core.getNumPrograms(), 1);
    EXPECT_EQ (core.getCurrentProgram(), 0);
    // Index 5 is past the single program, yet the name is still "default". Channel names are
    // one-based, so channel 15 is named "16".
    EXPECT_EQ (core.getProgramName (5), "default");
    EXPECT_EQ (core.getInputChannelName (0), "1");
    EXPECT_EQ (core.getOutputChannelName (15), "16");
    EXPECT_EQ (core.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (core.acceptsMidi());
    EXPECT_TRUE (core.producesMidi());
}
