// What strict plug-in validators do to a state: the module's own message loop runs (here the
// test's, which the module's JUCE shares or mirrors), while a host thread of the validator moves
// each parameter and restores a saved state once per parameter; then the instance is deleted.
// Before the processor serialised state calls with its message thread, this ended in a crash
// when the instance was deleted (a listener list damaged by two threads). The test command runs
// it built with AddressSanitizer and UndefinedBehaviorSanitizer too.

#include "host/KivHostFixture.h"

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace juce
{
    // JUCE's own step of its message loop (this build has no modal loops to run it for us).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    using Clock = std::chrono::steady_clock;

    void restoreOncePerParameterFromAHostThread (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock saved;
        instance.getStateInformation (saved);
        ASSERT_GT (saved.getSize(), 0u);

        auto& parameters = instance.getParameters();
        ASSERT_GT (parameters.size(), 2000);

        // Every parameter is moved; the state is restored after every restoreStride-th move
        // and after the last. A restore of the whole kit costs tens of milliseconds (hundreds
        // under the sanitizers), so one per each of the 2000-odd parameters would keep the test
        // command busy for most of an hour; a hundred restores interleaved with the moves and the
        // message loop exercise the same race.
        constexpr int restoreStride = 24;
        const int expectedRestores = (parameters.size() + restoreStride - 1) / restoreStride;

        std::atomic<int> restores { 0 };
        std::atomic<bool> done { false };
        std::atomic<bool> stop { false };

        std::thread validator ([&]
        {
            std::mt19937 random (27);

            for (int i = 0; i < parameters.size() && ! stop.load(); ++i)
            {
                parameters[i]->setValue ((float) (random() % 1000) / 1000.0f);

                if (i % restoreStride == restoreStride - 1 || i == parameters.size() - 1)
                {
                    instance.setStateInformation (saved.getData(), (int) saved.getSize());
                    ++restores;
                }
            }

            done = true;
        });

        // The message loop keeps running while the host thread works (timers, posted updates),
        // as the validator's does; the host thread also waits for it when it takes its lock.
        const auto deadline = Clock::now() + std::chrono::minutes (10);

        while (! done.load())
        {
            // Past the deadline the host thread is told to stop, but the loop keeps running until
            // it has: a restore waiting for the message thread's lock would otherwise never end.
            if (Clock::now() > deadline)
                stop = true;

            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
            juce::Thread::sleep (1);
        }

        validator.join();
        EXPECT_EQ (restores.load(), expectedRestores);

        // The instance still answers for its state after all of it. Not the saved bytes: the
        // moves lock about half of the pads (each pad's "lock" switch), and a locked pad keeps
        // everything through any kit load, state restores included, so those pads keep their
        // moved values. (Byte-exact round trips are shown in process and by the stress test.)
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        juce::MemoryBlock after;
        instance.getStateInformation (after);
        EXPECT_GT (after.getSize(), 0u);
    }
}

// Deleting must not wait for the host thread's queued restores. This is a hang check, not a speed
// check: the deadline is far beyond any slow machine, so only a deletion that never ends fails.
static constexpr auto hangDeadline = std::chrono::seconds (120);

class ValidatorPattern : public KivHostFixture
{
protected:
    void SetUp() override {}
};

TEST_F (ValidatorPattern, Vst3SurvivesStateRestoresFromAHostThreadAndDeletion)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    prepare (*instance);

    restoreOncePerParameterFromAHostThread (*instance);

    const auto start = Clock::now();
    instance->releaseResources();
    instance.reset();
    EXPECT_LT (Clock::now() - start, hangDeadline) << "deleting hung (restores still queued behind it)";
}

TEST_F (ValidatorPattern, Vst2SurvivesStateRestoresFromAHostThreadAndDeletion)
{
    auto instance = createVst2Instance();
    ASSERT_NE (instance, nullptr);
    prepare (*instance);

    restoreOncePerParameterFromAHostThread (*instance);

    const auto start = Clock::now();
    instance->releaseResources();
    instance.reset();
    EXPECT_LT (Clock::now() - start, hangDeadline) << "deleting hung (restores still queued behind it)";
}
