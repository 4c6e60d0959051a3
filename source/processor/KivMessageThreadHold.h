#pragma once

#include <juce_events/juce_events.h>

/*  Holds the message thread still for a while, if it answers in time: the way for another thread
    to write the value trees, whose listener lists and JUCE's own flushing timers the message
    thread uses without any lock of ours (two threads notifying one tree's listeners at once
    damage the list).

    Held at once on the message thread itself, and on a thread that already holds its lock. Any
    other thread posts for the lock and gives up after the time given, so a message thread that
    never answers (a host that blocks it until its render has ended) holds nobody up for good.
    The caller must hold nothing the message thread may wait for meanwhile. */
class KivMessageThreadHold
{
public:
    explicit KivMessageThreadHold (int maxWaitMs);
    ~KivMessageThreadHold();

    /** True while the message thread is held (or is this thread). */
    bool isHeld() const noexcept { return held; }

private:
    juce::MessageManager::Lock lock;
    bool held = false;
    bool locked = false;

    JUCE_DECLARE_NON_COPYABLE (KivMessageThreadHold)
};
