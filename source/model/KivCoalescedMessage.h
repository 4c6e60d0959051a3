#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

/*  Sends one message on a broadcaster for a run of identical announcements made before the first
    has reached anyone, from any thread.

    JUCE's broadcaster posts one message per listener (the open editor has about 140 on the
    sampler), and its Linux message queue takes each message off the front of an array, so a run of
    announcements costs time that grows with the square of its length: the clears of a kit load, a
    pad copy or a run of chromatic pads kept the message thread busy for seconds, and so did the
    hundreds of loading jobs of a kit load or a reload, each ending on a worker with its own
    announcement. Listeners read the kit as it is when their message arrives, so one message that
    reaches each of them after the whole run tells them what every announcement of the run would. */
class KivCoalescedMessage
{
public:
    KivCoalescedMessage (juce::ActionBroadcaster& broadcasterToUse, const juce::String& messageToSend);

    /** Any thread but the audio thread (a send may post). What the caller changed before the call
        is what the listeners read. */
    void send();

private:
    juce::ActionBroadcaster& broadcaster;
    const juce::String message;

    // True from a send until a marker posted just before its broadcast runs on the message thread:
    // until then no listener has had its copy, which arrives after the marker. A send that finds
    // it true leaves its announcement to that copy: its change came before the marker took the
    // flag back (an exchange, which reads the send's own write), so the listeners read it. Shared
    // with the marker, which may run after this object has gone.
    std::shared_ptr<std::atomic<bool>> onItsWay = std::make_shared<std::atomic<bool>> (false);
};
