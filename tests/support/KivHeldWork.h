#pragma once

// Work held on its thread until its owner has begun to stop it, then let go by another thread:
// the stop must ask the work to end, wait until it has returned by itself, and never kill the
// thread (JUCE logs "!! killing thread by force !!" and cancels it; a thread cancelled inside a
// job or a message aborts the whole process, which is what a host suffers).
//
// The worker, like real work, keeps asking its own exit question; the releasing thread lets it go
// once it has seen the question answered - the stop has started and, since the work has not
// returned, is waiting for it - or once the stop has returned without asking. Let go at once, the
// work returns a millisecond or so after the ask: that shows the stop asks and waits, but not how
// long it would wait, since no limit a stop might have runs out that soon. Held on for a while
// after the ask, a stop that gives up or kills before that while is over fails.
#include "support/WaitUntil.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

class KivHeldWork
{
public:
    using AskedToEnd = std::function<bool()>;

    /** Inside a juce::ThreadPool job: holds it, asking the job's own exit question as real
        jobs do. */
    void holdInPoolJob()
    {
        auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();
        hold ([job] { return job != nullptr && job->shouldExit(); });
    }

    /** On the worker, inside its work: returns once released, having polled askedToEnd. */
    void hold (const AskedToEnd& askedToEnd)
    {
        held = true;

        while (! released.load())
        {
            if (askedToEnd != nullptr && askedToEnd())
                asked = true;

            // Waiting in the kernel, as starved work mostly is (a file read, a wait): a thread
            // killed here unwinds at once and aborts the process, as the host's did.
            juce::Thread::sleep (1);
        }

        returned = true;
    }

    /** Waits (with the tests' far deadline) until a worker is inside hold(). */
    bool waitUntilHeld() const { return KivTestWait::until ([this] { return held.load(); }); }

    /** A thread that releases the worker once it has seen its owner ask it to end, after
        holding it on for holdOn more; join it after the stop. A stop that returns without asking
        (see stopEnded) has the worker released at once; should neither ever come, it is released
        at the far deadline, so a broken stop fails the test instead of hanging it. */
    std::thread releaseOnceAsked (std::chrono::milliseconds holdOn = std::chrono::milliseconds (0))
    {
        return std::thread ([this, holdOn]
        {
            KivTestWait::until ([this] { return asked.load() || stopHasEnded.load(); });
            askedBeforeRelease = asked.load();

            if (askedBeforeRelease)
                std::this_thread::sleep_for (holdOn);

            released = true;
        });
    }

    /** Called as soon as the owner's stop has returned: notes whether the work had returned by
        then, as a stop that waits for it makes sure. */
    void stopEnded()
    {
        returnedBeforeStopEnded = returned.load();
        stopHasEnded = true;
    }

    bool wasHeld() const { return held.load(); }
    bool wasAskedWhileHeld() const { return askedBeforeRelease.load(); }
    bool hasReturned() const { return returned.load(); }
    bool returnedBeforeTheStopEnded() const { return returnedBeforeStopEnded.load(); }

private:
    std::atomic<bool> held { false }, asked { false }, released { false }, returned { false };
    std::atomic<bool> askedBeforeRelease { false }, stopHasEnded { false }, returnedBeforeStopEnded { false };
};

// Counts JUCE's kill messages while it lives (a killed thread that happened not to take the
// process down with it still fails the test).
class KivThreadKillWatch final : private juce::Logger
{
public:
    KivThreadKillWatch() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~KivThreadKillWatch() override { juce::Logger::setCurrentLogger (previous); }

    int kills() const { return numKills.load(); }

private:
    void logMessage (const juce::String& message) override
    {
        if (message.contains ("killing thread by force"))
            ++numKills;

        if (previous != nullptr)
            previous->writeToLog (message);
    }

    juce::Logger* previous;
    std::atomic<int> numKills { 0 };
};

// A job that holds its pool thread until released.
inline void addHeldJob (juce::ThreadPool& pool, KivHeldWork& work)
{
    pool.addJob ([&work] { work.holdInPoolJob(); });
}

// One owner's stop with its work held: start the work (it must reach hold()), then stop calls the
// owner's stop (usually its destructor) on this thread while another thread releases the work,
// holdOn after the stop asked it to end.
template <typename StartHeldWork, typename Stop>
void stopWithWorkHeld (KivHeldWork& work, StartHeldWork&& start, Stop&& stop,
                       std::chrono::milliseconds holdOn = std::chrono::milliseconds (0))
{
    start();

    if (! work.waitUntilHeld())
        return;

    auto releaser = work.releaseOnceAsked (holdOn);
    stop();
    work.stopEnded();
    releaser.join();
}

// What every such test asserts: the work was held, saw its owner ask it to end while held, and
// returned by itself before the stop returned; no thread was killed.
#define KIV_EXPECT_HELD_WORK_WAITED_FOR(work, killWatch)                                    \
    do {                                                                                    \
        EXPECT_TRUE ((work).wasHeld()) << "the work never reached its hold";                \
        EXPECT_TRUE ((work).wasAskedWhileHeld()) << "the stop never asked the work to end"; \
        EXPECT_TRUE ((work).returnedBeforeTheStopEnded())                                   \
            << "the stop returned while the work still ran";                                \
        EXPECT_TRUE ((work).hasReturned()) << "the held work did not return by itself";     \
        EXPECT_EQ ((killWatch).kills(), 0) << "a thread was killed";                        \
    } while (false)
