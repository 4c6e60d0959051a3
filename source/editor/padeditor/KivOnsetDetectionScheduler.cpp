#include "editor/padeditor/KivOnsetDetectionScheduler.h"

KivOnsetDetectionScheduler::KivOnsetDetectionScheduler (Analyse a, Deliver d)
    : analyse (std::move (a)), deliver (std::move (d))
{
}

KivOnsetDetectionScheduler::~KivOnsetDetectionScheduler()
{
    stopTimer();
    newest->fetch_add (1); // any result still on its way is stale now
    // The analysis stops at its next hop once asked; waited for without a limit, so its thread
    // is never killed (which would take the host down) on a machine too busy to run it soon.
    pool.stop();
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

    // Counted when the job is gone, whether it ran or was taken off the queue before a pool
    // thread reached it (a re-pointing right after the post, on a busy machine): a job that never
    // runs must count as ended too, or the scheduler would never be idle again.
    struct Count
    {
        explicit Count (std::shared_ptr<std::atomic<int>> counter) : n (std::move (counter)) {}
        ~Count() { n->fetch_add (1); }
        JUCE_DECLARE_NON_COPYABLE (Count)
        std::shared_ptr<std::atomic<int>> n;
    };

    pool.addJob ([number, latest, count = std::make_shared<Count> (finished),
                  thr = threshold, sz = size, run = analyse, give = deliver]
    {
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
