// The slice page's detection runs on a pool: it starts after the knobs rest, a newer change stops
// the running job at its next step, and only the newest result reaches the message thread.
#include "editor/padeditor/KivOnsetDetectionScheduler.h"
#include "support/KivHeldWork.h"
#include "support/KivSampleViewsFixture.h"

#include <gtest/gtest.h>

TEST (KivOnsetDetectionScheduler, OnlyTheNewestRunDeliversAndAnOvertakenRunStops)
{
    std::atomic<int> started { 0 }, stopped { 0 };
    std::vector<std::vector<float>> delivered;

    KivOnsetDetectionScheduler scheduler (
        [&] (float threshold, float, const std::function<bool()>& cancelled) -> std::optional<std::vector<float>>
        {
            const int run = ++started;
            // The first run works "hop by hop" until it is overtaken.
            while (run == 1)
            {
                if (cancelled())
                {
                    ++stopped;
                    return std::nullopt;
                }
                juce::Thread::sleep (1);
            }
            return std::vector<float> { threshold };
        },
        [&] (std::vector<float> held) { delivered.push_back (std::move (held)); });

    // Several changes in a row post one job, with the last values.
    scheduler.knobsChanged (0.1f, 0.5f);
    scheduler.knobsChanged (0.2f, 0.5f);
    ASSERT_TRUE (KivSampleViewsFixture::waitUntil ([&] { return started == 1; }));
    EXPECT_TRUE (delivered.empty());

    // A newer change: the running job stops without a result; the newer one delivers.
    scheduler.knobsChanged (0.7f, 0.5f);
    ASSERT_TRUE (KivSampleViewsFixture::waitUntil ([&] { return ! delivered.empty() && stopped == 1; }));
    EXPECT_EQ (started.load(), 2);
    ASSERT_EQ (delivered.size(), 1u);
    EXPECT_EQ (delivered[0], std::vector<float> { 0.7f });

    // A pending run dropped by re-pointing is never posted and delivers nothing.
    scheduler.knobsChanged (0.9f, 0.5f);
    scheduler.cancelAll();
    KivSampleViewsFixture::deliverPending();
    EXPECT_EQ (started.load(), 2);
    EXPECT_EQ (delivered.size(), 1u);
}

TEST (KivOnsetDetectionScheduler, AJobTakenOffTheQueueBeforeItStartsCountsAsEnded)
{
    // Re-pointing the page right after a post, before a pool thread has picked the job up (a busy
    // machine), takes the job off the queue: it never runs, and the scheduler must still become
    // idle. Every pool thread is kept busy here, so the last job certainly waits in the queue.
    const int poolThreads = juce::SystemStats::getNumCpus();
    std::atomic<int> started { 0 };
    juce::WaitableEvent release (true);

    KivOnsetDetectionScheduler scheduler (
        [&] (float, float, const std::function<bool()>&) -> std::optional<std::vector<float>>
        {
            // Holds its pool thread, stopped or not, until the test lets it go.
            ++started;
            release.wait (-1);
            return std::nullopt;
        },
        [] (std::vector<float>) {});

    // Lets the held jobs go whichever way the test ends, before the scheduler waits for them.
    struct ReleaseAtExit
    {
        juce::WaitableEvent& event;
        ~ReleaseAtExit() { event.signal(); }
    } releaseAtExit { release };

    for (int job = 1; job <= poolThreads; ++job)
    {
        scheduler.knobsChanged (0.5f, 0.5f);
        ASSERT_TRUE (KivSampleViewsFixture::waitUntil ([&] { return started == job; })) << "job " << job;
    }

    scheduler.knobsChanged (0.5f, 0.5f);
    ASSERT_TRUE (KivSampleViewsFixture::waitUntil ([&] { return scheduler.getPostedRuns() == poolThreads + 1; }));
    EXPECT_EQ (started.load(), poolThreads) << "the last job waits for a free pool thread";

    scheduler.cancelAll();
    release.signal();

    EXPECT_TRUE (KivSampleViewsFixture::waitUntil ([&] { return scheduler.isIdle(); }));
    EXPECT_EQ (scheduler.getFinishedRuns(), poolThreads + 1);
    EXPECT_EQ (started.load(), poolThreads) << "the queued job never ran";
}

// A detection still running when the page goes is asked to end and waited for: the scheduler's
// destructor returns only after the detection has returned by itself; its pool thread is never
// killed. (How long the pool waits: KivThreadPool's test.)
TEST (KivOnsetDetectionScheduler, ADetectionStillRunningWhenTheSchedulerGoesIsWaitedFor)
{
    KivThreadKillWatch kills;
    KivHeldWork work;
    auto scheduler = std::make_unique<KivOnsetDetectionScheduler> (
        [&work] (float, float, const std::function<bool()>&) -> std::optional<std::vector<float>>
        {
            // The pool's own question: the scheduler's stop has reached the pool.
            work.holdInPoolJob();
            return std::nullopt;
        },
        [] (std::vector<float>) {});

    stopWithWorkHeld (work,
                      [&]
                      {
                          scheduler->knobsChanged (0.3f, 0.5f);
                          KivSampleViewsFixture::waitUntil ([&] { return work.wasHeld(); });
                      },
                      [&] { scheduler.reset(); });

    KIV_EXPECT_HELD_WORK_WAITED_FOR (work, kills);
}
