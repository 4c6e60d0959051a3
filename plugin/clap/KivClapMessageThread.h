#pragma once

#include <juce_events/juce_events.h>

/*  JUCE's message loop on a thread of the module's own, for hosts without timer support (see
    KivClapEventLoop). The thread makes itself JUCE's message thread when it starts.

    stop() asks the loop to end and waits for it with no time limit: the loop looks at the
    question between messages, and a message being handled runs to its end. A limit would end in
    the thread being killed, which aborts the host's process, whenever a busy machine kept the
    thread from the CPU past it. Started and stopped on the host's main thread. */
class KivClapMessageThread : private juce::Thread
{
public:
    KivClapMessageThread();
    ~KivClapMessageThread() override;

    /** Starts the loop and waits until the thread is JUCE's message thread. */
    void start();

    /** Ends the loop and waits for the thread to end. */
    void stop();

private:
    void run() override;

    juce::WaitableEvent running;
};
