#pragma once

// Collects the action messages a broadcaster delivers; they arrive on the message thread, so the
// test runs the message loop while it waits for them.
#include "support/WaitUntil.h"

#include <juce_events/juce_events.h>

namespace juce
{
    // JUCE's own step of its message loop (this build has no modal loops to run it for us).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

class ActionMessageLog : public juce::ActionListener
{
public:
    explicit ActionMessageLog (juce::ActionBroadcaster& source) : broadcaster (source)
    {
        broadcaster.addActionListener (this);
    }

    ~ActionMessageLog() override { broadcaster.removeActionListener (this); }

    void actionListenerCallback (const juce::String& message) override { messages.add (message); }

    // Runs the message loop until the message has arrived count times, at most timeoutMs.
    bool waitFor (const juce::String& message, int count = 1, int timeoutMs = defaultTimeoutMs)
    {
        return runUntil ([&] { return countOf (message) >= count; }, timeoutMs);
    }

    // Runs the message loop until the condition holds, at most timeoutMs; false if it never did.
    template <typename Condition>
    static bool runUntil (Condition&& condition, int timeoutMs = defaultTimeoutMs)
    {
        return KivTestWait::until (std::forward<Condition> (condition), [] { deliverPending(); }, timeoutMs);
    }

    // Runs the message loop until every juce::Timer started before this call with a shorter
    // interval has had its callback. JUCE's timer thread keeps timers ordered by the time left
    // and calls due ones in that order, so a one-shot timer started now with a longer interval
    // fires after all of them, however late the thread gets to run. Lets a test show that
    // something did not happen without waiting for a fixed time.
    static bool runUntilEarlierTimersFired (int intervalMs = 20)
    {
        struct Sentinel : juce::Timer
        {
            void timerCallback() override
            {
                stopTimer();
                fired = true;
            }

            bool fired = false;
        } sentinel;

        sentinel.startTimer (intervalMs);
        return runUntil ([&] { return sentinel.fired; });
    }

    // Delivers whatever is already posted.
    static void deliverPending()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    static constexpr int defaultTimeoutMs = KivTestWait::defaultTimeoutMs;

    int countOf (const juce::String& message) const
    {
        int n = 0;
        for (auto& m : messages)
            n += m == message ? 1 : 0;
        return n;
    }

    juce::StringArray messages;

private:
    juce::ActionBroadcaster& broadcaster;
};
