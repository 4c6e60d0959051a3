#include "model/KivThreadPoolStopper.h"

#include <mutex>
#include <vector>

namespace
{
    // The pool threads that took a leave job; each takes exactly one, since it leaves right after.
    struct LeavingThreads
    {
        std::mutex lock;
        std::vector<juce::Thread*> threads;
    };

    class LeaveJob final : public juce::ThreadPoolJob
    {
    public:
        explicit LeaveJob (LeavingThreads& leavingThreads) : juce::ThreadPoolJob ("Leave"), leaving (leavingThreads) {}

        JobStatus runJob() override
        {
            auto* thread = juce::Thread::getCurrentThread();
            if (thread != nullptr)
                thread->signalThreadShouldExit();

            const std::lock_guard<std::mutex> guard (leaving.lock);
            leaving.threads.push_back (thread);
            return jobHasFinished;
        }

    private:
        LeavingThreads& leaving;
    };
}

void stopThreadPool (juce::ThreadPool& pool, int maxJobWaitMs)
{
    if (! pool.removeAllJobs (true, maxJobWaitMs))
        return;

    const auto numThreads = (size_t) pool.getNumThreads();
    LeavingThreads leaving;

    for (size_t i = 0; i < numThreads; ++i)
        pool.addJob (new LeaveJob (leaving), true);

    // Each thread runs one leave job and then ends; the Thread objects live until the pool goes.
    // Bounded all the same: a pool whose threads have already gone would never take the jobs.
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 60000;

    while (juce::Time::getMillisecondCounter() < giveUpAt)
    {
        {
            const std::lock_guard<std::mutex> guard (leaving.lock);

            if (leaving.threads.size() == numThreads)
            {
                bool allEnded = true;
                for (auto* thread : leaving.threads)
                    allEnded = allEnded && (thread == nullptr || ! thread->isThreadRunning());

                if (allEnded)
                    return;
            }
        }

        juce::Thread::sleep (1);
    }

    // Given up: no leave job may outlive the list it writes to.
    pool.removeAllJobs (true, -1);
}
