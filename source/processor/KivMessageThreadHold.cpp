#include "processor/KivMessageThreadHold.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

KivMessageThreadHold::KivMessageThreadHold (int maxWaitMs)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
    {
        held = true;
        return;
    }

    // tryEnter waits until the message thread takes the posted lock or abort is called; a
    // watchdog calls it once the time is up.
    std::mutex watchLock;
    std::condition_variable answered;
    bool done = false;

    std::thread watchdog ([&]
    {
        std::unique_lock<std::mutex> guard (watchLock);

        if (! answered.wait_for (guard, std::chrono::milliseconds (maxWaitMs), [&] { return done; }))
            lock.abort();
    });

    locked = lock.tryEnter();

    {
        const std::lock_guard<std::mutex> guard (watchLock);
        done = true;
    }

    answered.notify_all();
    watchdog.join();
    held = locked;
}

KivMessageThreadHold::~KivMessageThreadHold()
{
    if (locked)
        lock.exit();
}
