#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>

/*  Sends the kit's notification messages from any thread without the sending thread allocating,
    locking or posting to JUCE's message queue: the host's audio thread applies automation (the
    visible-pad count, a sample window that crosses itself) whose listeners announce the change.

    On the message thread, or a thread holding its lock, a message is sent at once. Elsewhere only
    its flag is raised; deliver(), which the processor's 20 ms timer calls on the message thread,
    sends each raised message once. A message outside the table is sent at once from any thread
    (none of those is sent from the audio thread). */
class KivDeferredMessages
{
public:
    explicit KivDeferredMessages (juce::ActionBroadcaster& broadcaster);

    void send (const juce::String& message);

    /** Message thread. */
    void deliver();

private:
    static constexpr size_t numMessages = 15;

    juce::ActionBroadcaster& broadcaster;
    std::array<std::atomic<bool>, numMessages> raised {};

    JUCE_DECLARE_NON_COPYABLE (KivDeferredMessages)
};
