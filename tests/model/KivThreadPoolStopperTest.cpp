#include "model/KivThreadPoolStopper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    // Holds each job until every thread of the pool runs one, so each job names a different thread.
    struct Gathering
    {
        explicit Gathering (int threadsToGather) : expected (threadsToGather) {}

        const int expected;
        std::atomic<int> arrived { 0 };
        std::mutex lock;
        std::vector<juce::Thread*> threads;
    };

    class GatherJob final : public juce::ThreadPoolJob
    {
    public:
        explicit GatherJob (Gathering& g) : juce::ThreadPoolJob ("Gather"), gathering (g) {}

        JobStatus runJob() override
        {
            {
                const std::lock_guard<std::mutex> guard (gathering.lock);
                gathering.threads.push_back (juce::Thread::getCurrentThread());
            }

            ++gathering.arrived;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
            while (gathering.arrived.load() < gathering.expected && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();

            return jobHasFinished;
        }

    private:
        Gathering& gathering;
    };
}

// The pool's destructor kills any thread that has not left 500 ms after being asked, which aborts
// the process; once stopped here, every thread has already ended while the pool still exists.
TEST (KivThreadPoolStopper, EveryThreadHasEndedBeforeThePoolIsDestroyed)
{
    constexpr int numThreads = 4;
    juce::ThreadPool pool (numThreads);
    Gathering gathering (numThreads);

    for (int i = 0; i < numThreads; ++i)
        pool.addJob (new GatherJob (gathering), true);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (pool.getNumJobs() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    ASSERT_EQ (pool.getNumJobs(), 0);
    ASSERT_EQ ((int) gathering.threads.size(), numThreads);

    for (auto* thread : gathering.threads)
        ASSERT_TRUE (thread != nullptr && thread->isThreadRunning());

    stopThreadPool (pool);

    for (auto* thread : gathering.threads)
        EXPECT_FALSE (thread->isThreadRunning());
}
