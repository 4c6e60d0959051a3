#pragma once

// Turns of JUCE's message loop for a benchmark that waits for timers and posted work: this build
// has no modal loops to run it.

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
    // JUCE's own turn of the message loop on Linux (declared in its sources only).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace BenchMessageLoop
{
    // Delivers what is pending, again and again, until the condition holds.
    inline void runUntil (const std::function<bool()>& condition)
    {
        while (! condition())
        {
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
            juce::Thread::sleep (1);
        }
    }
}
