#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

/*  Lets a block rendered offline wait for the kit instead of playing on without it.

    While the host renders offline nothing has to keep up with real time, so the audio thread
    waits where a real-time block would go on: before a block, until the kit load or sample loads
    in progress have ended, and at a program change, until the new kit it has loaded itself is
    whole, its samples decoded. Meanwhile it is parked: it plays nothing until it leaves, so other
    threads may change the kit (a loading job drops a mapping's sample, a kit load raises the
    busy count) without waiting for the block to end, which could never happen while the block
    waits for them. The wait needs no other thread to be free, the message thread included (a
    host may render offline on it): only the loads themselves must end.

    Threads: park, runParked and waitUntilSettled on the audio thread; storeIfParked and
    waitBriefly on any thread. `lock` is a leaf: isSettled must take no lock that is held while
    storeIfParked is called. */
class KivOfflineKitWait
{
public:
    /** True when no kit load holds the busy count and no sample is loading; any thread. */
    using IsSettled = std::function<bool()>;

    explicit KivOfflineKitWait (IsSettled isSettledToUse) : isSettled (std::move (isSettledToUse)) {}

    /** Runs the work parked (a kit load on this thread), then waits until the kit has settled. */
    template <typename Work>
    void runParked (Work&& work)
    {
        park();
        work();
        leaveWhenSettled();
    }

    /** Waits parked until the kit has settled; returns at once when it is. */
    void waitUntilSettled()
    {
        if (isSettled())
            return;

        park();
        leaveWhenSettled();
    }

    /** When the audio thread is parked, runs the store (a change of the busy state) while it
        cannot leave, and returns true; false when it is not parked. */
    template <typename Store>
    bool storeIfParked (Store&& store)
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (! parked)
            return false;

        store();
        changed.notify_all();
        return true;
    }

    /** Waits until the audio thread parks, or a short while. */
    void waitBriefly()
    {
        std::unique_lock<std::mutex> guard (lock);
        changed.wait_for (guard, std::chrono::milliseconds (1), [this] { return parked; });
    }

private:
    void park()
    {
        const std::lock_guard<std::mutex> guard (lock);
        parked = true;
        changed.notify_all();
    }

    // Leaves only when settled, decided under the lock, so that a change stored while parked is
    // always seen before the block goes on. Loads signal nothing here; the look is repeated
    // every millisecond, which costs nothing next to a load.
    void leaveWhenSettled()
    {
        std::unique_lock<std::mutex> guard (lock);

        while (! isSettled())
            changed.wait_for (guard, std::chrono::milliseconds (1));

        parked = false;
    }

    const IsSettled isSettled;
    std::mutex lock;
    std::condition_variable changed;
    bool parked = false;
};
