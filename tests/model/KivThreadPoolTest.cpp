#include "model/KivThreadPool.h"

#include "support/KivHeldWork.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

// Stopped however - by stop() or by the destructor alone - a pool asks a running job to end and
// returns only after the job has returned by itself; no thread is killed. Through stop() the job
// runs on for 600 ms after the ask: longer than the 500 ms juce::ThreadPool gives each thread at
// destruction before killing it, so a stop with that limit, or with any shorter one for its jobs,
// fails here. (juce::ThreadPool's own destructor gives a job 5 s and then the thread 500 ms; a
// thread killed inside a job aborts the process.)
TEST (KivThreadPool, AJobStillRunningWhenThePoolStopsIsWaitedFor)
{
    for (const bool byDestructorAlone : { false, true })
    {
        SCOPED_TRACE (byDestructorAlone ? "destructor" : "stop()");
        KivThreadKillWatch kills;
        KivHeldWork work;
        auto pool = std::make_unique<KivThreadPool> (2);
        const auto holdOn = std::chrono::milliseconds (byDestructorAlone ? 0 : 600);

        stopWithWorkHeld (work, [&] { addHeldJob (*pool, work); },
                          [&]
                          {
                              if (byDestructorAlone)
                                  pool.reset();
                              else
                                  pool->stop();
                          },
                          holdOn);

        pool.reset();
        KIV_EXPECT_HELD_WORK_WAITED_FOR (work, kills);
    }
}

// Owners stop their pool early in their destructors, and the pool's destructor stops it again:
// the second stop finds no thread to take its leave jobs and must return at once, not wait for
// ever.
TEST (KivThreadPool, ASecondStopReturns)
{
    KivThreadPool pool (3);
    pool.stop();

    std::atomic<bool> returned { false };
    std::thread again ([&] { pool.stop(); returned = true; });
    const bool ended = KivTestWait::until ([&] { return returned.load(); });

    if (! ended)
        again.detach();
    else
        again.join();

    ASSERT_TRUE (ended) << "a second stop waits for threads that have left";

    // Jobs added after the stop are never run; they go with the pool.
    std::atomic<bool> ran { false };
    pool.addJob ([&] { ran = true; });
    EXPECT_EQ (pool.getNumJobs(), 1);
    EXPECT_FALSE (ran.load());
}
