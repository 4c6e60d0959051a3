#pragma once

#include "interfaces/KivUserMessage.h"

#include <juce_events/juce_events.h>

#include <vector>

/*  The messages that tell the user why a file or a state was refused or only partly read: each a
    title and a text. They wait here until a panel or a test takes them (it is told through the
    sampler's action message "User message"); the alert the editor shows for each waits apart
    (KivPendingAlerts), so taking these never hides an alert.

    Any thread may post (a host restores state on its own thread, loading jobs run on workers);
    the list is guarded by its own lock, which is never held while anything else is called. */
class KivUserMessages
{
public:
    using Message = KivUserMessage;

    /** Keeps at most this many messages; older ones go first (a host restoring a damaged state
        over and over must not grow the list without end). */
    static constexpr size_t maxKept = 32;

    void post (const juce::String& title, const juce::String& text);

    /** The waiting messages, oldest first; the list is then empty. */
    std::vector<Message> takeAll();

    /** The newest message, or an empty one. */
    Message latest() const;

private:
    mutable juce::CriticalSection lock;
    std::vector<Message> messages;
};
