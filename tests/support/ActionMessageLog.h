#pragma once

// Collects the action messages a broadcaster delivers; they arrive on the message thread, so the
// test runs the message loop while it waits for them.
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
    bool waitFor (const juce::String& message, int count = 1, int timeoutMs = 10000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (countOf (message) < count && juce::Time::getMillisecondCounter() < end)
        {
            deliverPending();
            juce::Thread::sleep (2);
        }

        return countOf (message) >= count;
    }

    // Delivers whatever is already posted.
    static void deliverPending()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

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
