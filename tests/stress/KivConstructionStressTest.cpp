// Hosts build and delete processors on their main thread, which in a VST3 on Linux is not
// JUCE's message thread: that thread runs the timers of every instance in the process meanwhile
// (the value-tree states flushing their parameters, the MIDI processor's turn, the engine's).
// Here the test's thread is the message thread and keeps its loop running, with one processor
// already built so that timers fire throughout, while a host thread builds and deletes
// processors. Built with ThreadSanitizer by the test command: a timer that runs on a tree still
// being built, or calls into a processor before its constructor has set up what it calls, is a
// report there.

#include "processor/KivCore.h"

#include "support/ActionMessageLog.h"   // declares JUCE's step of its message loop

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
    // Each build takes seconds under ThreadSanitizer; only a deadlock gets near this.
    const auto constructionDeadline = std::chrono::minutes (10);
    constexpr int processorsBuilt = 1;

    // The loop of the message thread until the flag is raised; a run that never ends (a build
    // waiting for something that waits for it) ends the process with a message instead of
    // hanging the suite, since the host thread cannot be stopped.
    void runLoopWhileProcessorsAreBuilt (const std::atomic<bool>& finished, const std::atomic<int>& built)
    {
        const auto deadline = std::chrono::steady_clock::now() + constructionDeadline;

        while (! finished.load())
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                std::fprintf (stderr, "Building processors on a host thread did not end (%d of %d built).\n",
                              built.load(), processorsBuilt);
                std::fflush (stderr);
                std::abort();
            }

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }
    }
}

TEST (KivConstructionStress, ProcessorsBuiltAndDeletedOnAHostThreadWhileTheMessageLoopRunsTimers)
{
    auto running = std::make_unique<KivCore>();

    std::atomic<bool> finished { false };
    std::atomic<int> built { 0 }, turnsSeen { 0 };

    std::thread host ([&]
    {
        for (int i = 0; i < processorsBuilt; ++i)
        {
            auto core = std::make_unique<KivCore>();
            ++built;

            // A turn of the message loop with the new processor's timers registered, before it goes.
            const int turnsBefore = turnsSeen.load();
            juce::MessageManager::callAsync ([&turnsSeen] { ++turnsSeen; });

            while (turnsSeen.load() == turnsBefore)
                std::this_thread::yield();

            core.reset();
        }

        finished = true;
    });

    runLoopWhileProcessorsAreBuilt (finished, built);
    host.join();

    EXPECT_EQ (built.load(), processorsBuilt);
    running.reset();
}
