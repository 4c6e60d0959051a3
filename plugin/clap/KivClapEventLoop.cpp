#include "KivClapEventLoop.h"
#include "KivClapMessageThread.h"

namespace juce
{
    // One turn of JUCE's Linux message loop (juce_events): runs what is pending, or returns false.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // Often enough for smooth drawing; descriptors, where the host watches them, wake the loop
    // sooner for input and JUCE's own messages.
    constexpr std::uint32_t timerPeriodMs = 10;

    void dispatchEverythingPending()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }
}

// One per module, shared by its instances: JUCE has one message thread per process, so while any
// instance is host-driven the host's main thread is it, and the background thread runs only while
// instances without timers are all there is. Its counts change only on the host's main thread.
class KivClapEventLoop::SharedLoop
{
public:
    void addHostDriven()
    {
        if (hostDrivenUsers++ == 0 && backgroundUsers > 0)
            background.stop();

        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    void removeHostDriven()
    {
        if (--hostDrivenUsers == 0 && backgroundUsers > 0)
            background.start();
    }

    void addBackground()
    {
        if (backgroundUsers++ == 0 && hostDrivenUsers == 0)
            background.start();
    }

    void removeBackground()
    {
        if (--backgroundUsers == 0 && hostDrivenUsers == 0)
            background.stop();
    }

    void dispatchPending()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        dispatchEverythingPending();
    }

private:
    KivClapMessageThread background;
    int hostDrivenUsers = 0;
    int backgroundUsers = 0;
};

KivClapEventLoop::KivClapEventLoop (const KivClapHost& hostToUse) : host (hostToUse)
{
    hostDriven = host.supportsTimers() && host.registerTimer (timerPeriodMs, timerId);

    if (! hostDriven)
    {
        sharedLoop->addBackground();
        return;
    }

    sharedLoop->addHostDriven();

    if (host.supportsFileDescriptors())
    {
        juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
        fdCallbacksChanged();
    }
}

KivClapEventLoop::~KivClapEventLoop()
{
    if (! hostDriven)
    {
        sharedLoop->removeBackground();
        return;
    }

    if (host.supportsFileDescriptors())
    {
        juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
        unregisterAllFds();
    }

    host.unregisterTimer (timerId);
    sharedLoop->removeHostDriven();
}

void KivClapEventLoop::onTimer (clap_id firedTimerId)
{
    if (hostDriven && firedTimerId == timerId)
        sharedLoop->dispatchPending();
}

void KivClapEventLoop::onFd (int fd)
{
    if (hostDriven && registeredFds.count (fd) != 0)
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
    }
}

// JUCE adds and removes descriptors as it opens and closes its connections (the X display appears
// with the first editor); the host's set follows JUCE's.
void KivClapEventLoop::fdCallbacksChanged()
{
    const auto current = juce::LinuxEventLoopInternal::getRegisteredFds();
    const std::set<int> wanted (current.begin(), current.end());

    for (auto it = registeredFds.begin(); it != registeredFds.end();)
    {
        if (wanted.count (*it) == 0)
        {
            host.unregisterFd (*it);
            it = registeredFds.erase (it);
        }
        else
        {
            ++it;
        }
    }

    for (const auto fd : wanted)
        if (registeredFds.count (fd) == 0 && host.registerReadableFd (fd))
            registeredFds.insert (fd);
}

void KivClapEventLoop::unregisterAllFds()
{
    for (const auto fd : registeredFds)
        host.unregisterFd (fd);

    registeredFds.clear();
}
