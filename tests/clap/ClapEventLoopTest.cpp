/*
 * Checks that the plug-in's JUCE message loop runs on the host's event loop. Each instance
 * registers one timer and at least one descriptor with its ClapTestHost, the host pumps them, and
 * destroying the instance must unregister all of them. Two instances share one loop, so destroying
 * one must leave the other's registrations and parameters intact. A host with no timer
 * registrations still lets the instance process and save state, but it cannot create an editor.
 */
#include "clap/ClapFixture.h"

using ClapEventLoopTest = ClapModuleFixture;

TEST_F (ClapEventLoopTest, JuceRunsOnTheHostsTimerAndDescriptorsUntilTheInstanceGoes)
{
    ASSERT_TRUE (module().isLoaded()) << module().loadError();
    ClapTestHost host;

    {
        ClapTestInstance instance (module(), host);
        ASSERT_TRUE (instance.isReady());
        // Exactly one timer is registered, and the value stored for it must lie in 1..50.
        ASSERT_EQ (host.timers.size(), 1u);
        EXPECT_GT (host.timers.begin()->second, 0u);
        EXPECT_LE (host.timers.begin()->second, 50u);
        EXPECT_FALSE (host.fds.empty()) << "JUCE's message queue at least";

        // Pumping 50 rounds while the instance lives drives its timer and descriptor callbacks
        // before the scope closes.
        host.pumpRounds (50);
    }

    // Leaving the scope destroys the instance, which must unregister every timer and descriptor it
    // added to this host.
    EXPECT_TRUE (host.timers.empty());
    EXPECT_TRUE (host.fds.empty());
}

TEST_F (ClapEventLoopTest, TwoInstancesShareJucesLoopAndEachCleansUpItsOwn)
{
    ASSERT_TRUE (module().isLoaded()) << module().loadError();
    ClapTestHost firstHost, secondHost;
    auto first = std::make_unique<ClapTestInstance> (module(), firstHost);
    ClapTestInstance second (module(), secondHost);
    ASSERT_TRUE (first->isReady() && second.isReady());

    // Destroying the first instance clears only its own host's registrations; the second host
    // keeps its one timer.
    first.reset();
    EXPECT_TRUE (firstHost.timers.empty());
    EXPECT_TRUE (firstHost.fds.empty());
    EXPECT_EQ (secondHost.timers.size(), 1u);

    secondHost.pumpRounds (25);
    // After more pumping, the surviving instance still reports its full list of 2194 parameters.
    EXPECT_EQ (second.parameterCount(), 2194u);
}

// A host without timers gets JUCE's own message thread; everything but the editor still works.
TEST_F (ClapEventLoopTest, AHostWithoutTimersStillPlaysAndSavesButOpensNoEditor)
{
    ASSERT_TRUE (module().isLoaded()) << module().loadError();
    // The two false options give a host that, as the empty maps below show, receives no timer or
    // descriptor registrations.
    ClapTestHost host (ClapTestHost::Options { false, false });
    ClapTestInstance instance (module(), host);
    ASSERT_TRUE (instance.isReady());
    EXPECT_TRUE (host.timers.empty());
    EXPECT_TRUE (host.fds.empty());

    ASSERT_TRUE (instance.start());
    ClapTestInputEvents in;
    in.noteOn (0, 36, 1.0);
    ClapTestOutputEvents out;
    EXPECT_EQ (instance.process (512, in, out), CLAP_PROCESS_CONTINUE);

    std::vector<char> state;
    EXPECT_TRUE (instance.saveState (state));
    EXPECT_TRUE (instance.loadState (state));

    const auto* gui = instance.extension<clap_plugin_gui> (CLAP_EXT_GUI);
    // With no host timers, the editor cannot be created, even for X11, which the other tests
    // accept.
    EXPECT_FALSE (gui->create (&instance.get(), CLAP_WINDOW_API_X11, false));
}
