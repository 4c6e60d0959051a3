#include "editor/padeditor/KivOnsetDetectionScheduler.h"

#include "model/KivThreadPoolStopper.h"

KivOnsetDetectionScheduler::KivOnsetDetectionScheduler (Analyse a, Deliver d)
    : analyse (std::move (a)), deliver (std::move (d))
{
}

KivOnsetDetectionScheduler::~KivOnsetDetectionScheduler()
{
    stopTimer();
    newest->fetch_add (1); // any result still on its way is stale now
    stopThreadPool (pool, 200);
}

void KivOnsetDetectionScheduler::knobsChanged (float newThreshold, float newSize)
{
    threshold = newThreshold;
    size = newSize;
    startTimer (delayMs);
}

void KivOnsetDetectionScheduler::cancelAll()
{
    stopTimer();
    newest->fetch_add (1);
    pool.removeAllJobs (true, 200);
}

void KivOnsetDetectionScheduler::cancelPending()
{
    stopTimer();
}

void KivOnsetDetectionScheduler::timerCallback()
{
    stopTimer();
    if (onPosted)
        onPosted();

    const int number = newest->fetch_add (1) + 1;
    auto latest = newest;
    ++posted;

    pool.addJob ([number, latest, done = finished, thr = threshold, sz = size, run = analyse, give = deliver]
    {
        // Counted when the job body is left, whichever way.
        struct Count { std::shared_ptr<std::atomic<int>> n; ~Count() { n->fetch_add (1); } } count { done };

        auto cancelled = [number, latest]
        {
            auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();
            return latest->load() != number || (job != nullptr && job->shouldExit());
        };

        auto held = run (thr, sz, cancelled);
        if (! held || cancelled())
            return;

        juce::MessageManager::callAsync ([number, latest, give, result = std::move (*held)]() mutable
        {
            if (latest->load() == number)
                give (std::move (result));
        });
    });
}
