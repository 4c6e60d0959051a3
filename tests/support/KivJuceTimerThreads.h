#pragma once

// JUCE's timer threads in the test process: every copy of JUCE names its own "JUCE Timer" - the
// test program's, and one for each loaded plug-in module, which links a JUCE of its own.
#include "support/ProcessResources.h"
#include "support/WaitUntil.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <set>

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace KivJuceTimerThreads
{
    inline std::set<int> all()
    {
        return ProcessResources::threadsNamed ("JUCE Timer");
    }

    inline std::set<int> besides (const std::set<int>& known)
    {
        std::set<int> others;

        for (const auto id : all())
            if (known.count (id) == 0)
                others.insert (id);

        return others;
    }

    /** Runs what the test program's own message loop has pending (this thread is its message
        thread). */
    inline void pumpOwnLoop()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    /** Makes sure the test program's own timer thread runs (one timer of its own has fired), and
        returns the timer threads running then: one that appears later belongs to a module. Empty
        if the timer never fired. */
    inline std::set<int> startOwn()
    {
        struct OneShot final : juce::Timer
        {
            OneShot() { startTimer (1); }
            ~OneShot() override { stopTimer(); }

            void timerCallback() override
            {
                stopTimer();
                fired = true;
            }

            std::atomic<bool> fired { false };
        };

        OneShot timer;

        if (! KivTestWait::until ([&] { return timer.fired.load(); }, pumpOwnLoop))
            return {};

        return all();
    }
}
