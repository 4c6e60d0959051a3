#pragma once

// Work held on its thread past any time limit a stop could give it, then let go by another thread
// once the work's owner has begun to stop it: the stop must wait for it, however long, and never
// kill the thread (JUCE logs "!! killing thread by force !!" and cancels it; a thread cancelled
// inside a job or a message aborts the whole process, which is what a host suffers).
//
// The release needs no clock: the worker, like real work, keeps asking its own exit question,
// and the releasing thread lets it go once it has seen the question answered - the owner's stop
// has started and, since the work has not returned, is waiting for it. Whether a limit would
// have run out by then is up to the machine; what the tests show is that nothing ever counts one
// down: the work returns by itself, every time, and no thread is killed.
#include "support/WaitUntil.h"

#include <juce_core/juce_core.h>

#include <atomic>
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

    /** A thread that releases the worker once it has seen its owner ask it to end; join it after
        the stop. Should the question never come, it releases the worker at the far deadline, so
        a broken stop fails the test instead of hanging it. */
    std::thread releaseOnceAsked()
    {
        return std::thread ([this]
        {
            askedBeforeRelease = KivTestWait::until ([this] { return asked.load(); });
            released = true;
        });
    }

    bool wasHeld() const { return held.load(); }
    bool wasAskedWhileHeld() const { return askedBeforeRelease.load(); }
    bool hasReturned() const { return returned.load(); }

private:
    std::atomic<bool> held { false }, asked { false }, released { false }, returned { false };
    std::atomic<bool> askedBeforeRelease { false };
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
// owner's stop (usually its destructor) on this thread while another thread releases the work.
template <typename StartHeldWork, typename Stop>
void stopWithWorkHeld (KivHeldWork& work, StartHeldWork&& start, Stop&& stop)
{
    start();

    if (! work.waitUntilHeld())
        return;

    auto releaser = work.releaseOnceAsked();
    stop();
    releaser.join();
}

// What every such test asserts: the work was held, saw its owner ask it to end while held, and
// returned by itself after the stop had begun; no thread was killed.
#define KIV_EXPECT_HELD_WORK_WAITED_FOR(work, killWatch)                                    \
    do {                                                                                    \
        EXPECT_TRUE ((work).wasHeld()) << "the work never reached its hold";                \
        EXPECT_TRUE ((work).wasAskedWhileHeld()) << "the stop never asked the work to end"; \
        EXPECT_TRUE ((work).hasReturned()) << "the held work did not return by itself";     \
        EXPECT_EQ ((killWatch).kills(), 0) << "a thread was killed";                        \
    } while (false)
