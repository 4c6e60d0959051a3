#include "model/KivThreadPoolStopper.h"

#include <mutex>
#include <vector>

namespace
{
    // The pool threads that took a leave job; each takes exactly one, since it leaves right after.
    struct LeavingThreads
    {
        explicit LeavingThreads (size_t threadsToLeave) : expected (threadsToLeave) {}

        const size_t expected;
        std::mutex lock;
        std::vector<juce::Thread*> threads;
        juce::WaitableEvent allTaken { true };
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

            if (leaving.threads.size() == leaving.expected)
                leaving.allTaken.signal();

            return jobHasFinished;
        }

    private:
        LeavingThreads& leaving;
    };
}

void stopThreadPool (juce::ThreadPool& pool)
{
    // No limit: a job still running is one that has not had the CPU to see the question yet.
    pool.removeAllJobs (true, -1);

    const auto numThreads = (size_t) pool.getNumThreads();
    LeavingThreads leaving (numThreads);

    for (size_t i = 0; i < numThreads; ++i)
        pool.addJob (new LeaveJob (leaving), true);

    // Each thread runs one leave job and then ends (the Thread objects live until the pool goes).
    leaving.allTaken.wait (-1);

    const std::lock_guard<std::mutex> guard (leaving.lock);

    for (auto* thread : leaving.threads)
        if (thread != nullptr)
            thread->waitForThreadToExit (-1);
}
