#pragma once

#include <juce_events/juce_events.h>

#include <memory>

/*  Sends one message on a broadcaster for a run of identical announcements made on the message
    thread before the first has reached anyone.

    JUCE's broadcaster posts one message per listener (the open editor has about 140 on the
    sampler), and its Linux message queue takes each message off the front of an array, so a run of
    announcements costs time that grows with the square of its length: the clears of a kit load, a
    pad copy or a run of chromatic pads kept the message thread busy for seconds. Listeners read
    the kit as it is when their message arrives, so one message that reaches each of them after
    the whole run tells them what every announcement of the run would.

    Announcements from other threads are sent each time: the flag below belongs to the message
    thread. */
class KivCoalescedMessage
{
public:
    KivCoalescedMessage (juce::ActionBroadcaster& broadcasterToUse, const juce::String& messageToSend);

    /** Any thread. */
    void send();

private:
    juce::ActionBroadcaster& broadcaster;
    const juce::String message;

    // Message thread only. True from a send until a marker posted just before its broadcast runs:
    // until then no listener has had its copy, which arrives after anything announced meanwhile.
    // Shared with the marker, which may run after this object has gone.
    std::shared_ptr<bool> onItsWay = std::make_shared<bool> (false);
};
