#pragma once

// Waiting in tests for what another thread (a loading job, a timer, a plug-in's message loop)
// does: the condition is polled until it holds, never for a fixed time. The deadline is
// generous on purpose: it only ends a wait when something is broken, and a machine busy with
// other work can take seconds for what usually takes a millisecond.
#include <juce_core/juce_core.h>

namespace KivTestWait
{
    constexpr int defaultTimeoutMs = 60000;

    /** Polls the condition until it holds or timeoutMs have passed; calls between (if any)
        before each look. False if the condition never held. */
    template <typename Condition, typename Between>
    bool until (Condition&& condition, Between&& between, int timeoutMs = defaultTimeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        for (;;)
        {
            between();

            if (condition())
                return true;

            if (juce::Time::getMillisecondCounter() > end)
                return false;

            juce::Thread::sleep (1);
        }
    }

    template <typename Condition>
    bool until (Condition&& condition, int timeoutMs = defaultTimeoutMs)
    {
        return until (std::forward<Condition> (condition), [] {}, timeoutMs);
    }
}
