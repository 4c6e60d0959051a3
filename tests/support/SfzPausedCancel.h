#pragma once

// A cancel of SfzImporter held midway, as a host thread's can be: it runs on a thread of its own
// and waits at its test hook (once it has counted up the generation, before it lets go of any
// import's hold) until the test lets it go on, so an import the test starts meanwhile crosses it
// there. Only the first cancel to reach the hook is held.
#include "model/KivWorkerHold.h"
#include "processor/sfz/SfzImporter.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <thread>

class SfzPausedCancel
{
public:
    ~SfzPausedCancel() { finish(); }

    /** Runs `cancel` on a thread of its own; true once it waits at the hook, false when it never
        reached it. */
    bool start (std::function<void()> cancel)
    {
        thread = std::thread (std::move (cancel));
        return paused.wait (KivTestWait::defaultTimeoutMs);
    }

    /** Lets the cancel go on and waits for its thread. */
    void finish()
    {
        goOn.signal();

        if (thread.joinable())
            thread.join();
    }

private:
    juce::WaitableEvent paused, goOn;
    std::atomic<bool> heldOnce { false };
    std::thread thread;
    const KivWorkerHold<SfzImporter>::Scoped hold { [this] (const auto&)
    {
        if (heldOnce.exchange (true))
            return;

        paused.signal();
        EXPECT_TRUE (goOn.wait (KivTestWait::defaultTimeoutMs));
    } };
};
