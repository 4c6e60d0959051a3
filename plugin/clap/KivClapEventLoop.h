#pragma once

#include "KivClapHost.h"

#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <set>

/** Runs JUCE's message loop for one plug-in instance.

    With the host's timer support the host's main thread becomes JUCE's message thread: a host
    timer dispatches whatever JUCE has pending, and, where the host watches file descriptors, the
    descriptors JUCE listens on (its message queue, and the X display once an editor is open) are
    handed to the host, so their callbacks run as soon as they are readable. A host without timer
    support gets a background message thread of the module's own instead; the editor then stays
    closed, because it would run on a thread other than the host's.

    Nothing here connects to an X server: that waits for the first editor. Main thread only.
*/
class KivClapEventLoop : private juce::LinuxEventLoopInternal::Listener
{
public:
    explicit KivClapEventLoop (const KivClapHost& host);
    ~KivClapEventLoop() override;

    bool isHostDriven() const { return hostDriven; }

    /** The host's timer fired; other timers of the instance are not ours. */
    void onTimer (clap_id timerId);

    /** A descriptor the host watches for us became ready. */
    void onFd (int fd);

private:
    class SharedLoop;

    void fdCallbacksChanged() override;
    void unregisterAllFds();

    const KivClapHost& host;
    juce::SharedResourcePointer<SharedLoop> sharedLoop;
    bool hostDriven = false;
    clap_id timerId = CLAP_INVALID_ID;
    std::set<int> registeredFds;
};
