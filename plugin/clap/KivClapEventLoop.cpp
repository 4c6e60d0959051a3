// JUCE's shared message-thread helpers need the X11 declarations of juce_gui_basics.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>

#include "KivClapEventLoop.h"

namespace
{
    // Often enough for smooth drawing; descriptors, where the host watches them, wake the loop
    // sooner for input and JUCE's own messages.
    constexpr std::uint32_t timerPeriodMs = 10;
}

// Shared by every host-driven instance of the module: while one exists, the host's main thread is
// JUCE's message thread and JUCE's background message thread is stopped.
class KivClapEventLoop::HostDriven
{
public:
    void dispatchPending() { loop->processPendingEvents(); }

private:
    juce::SharedResourcePointer<juce::HostDrivenEventLoop> loop;
};

class KivClapEventLoop::Background
{
    juce::SharedResourcePointer<juce::MessageThread> thread;
};

KivClapEventLoop::KivClapEventLoop (const KivClapHost& hostToUse) : host (hostToUse)
{
    if (host.supportsTimers() && host.registerTimer (timerPeriodMs, timerId))
    {
        hostDriven = std::make_unique<HostDriven>();

        if (host.supportsFileDescriptors())
        {
            juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this);
            fdCallbacksChanged();
        }
    }
    else
    {
        background = std::make_unique<Background>();
    }
}

KivClapEventLoop::~KivClapEventLoop()
{
    if (hostDriven != nullptr)
    {
        if (host.supportsFileDescriptors())
        {
            juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this);
            unregisterAllFds();
        }

        host.unregisterTimer (timerId);
    }
}

void KivClapEventLoop::onTimer (clap_id firedTimerId)
{
    if (hostDriven != nullptr && firedTimerId == timerId)
        hostDriven->dispatchPending();
}

void KivClapEventLoop::onFd (int fd)
{
    if (hostDriven != nullptr && registeredFds.count (fd) != 0)
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
    }
}

// JUCE adds and removes descriptors as it opens and closes its connections (the X display appears
// with the first window); the host's set follows JUCE's.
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
