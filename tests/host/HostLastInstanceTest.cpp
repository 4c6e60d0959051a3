// A module's JUCE shuts down with its last instance (hosts also make and release one just to
// describe a module), and deletes its timer thread then. JUCE gave that thread 4 s to end and then
// killed it, and a killed thread ends the host's process: a machine starved of CPU kept the thread
// off it that long. Here the module's timer thread is held (a signal makes it wait in its handler)
// past the old limit while the last instance goes: the release must wait for it, and the thread
// must end on its own once it runs again.

#include "host/KivHostFixture.h"
#include "support/KivJuceTimerThreads.h"
#include "support/WaitUntil.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <semaphore.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lastinstance
{
    sem_t released;
    std::atomic<bool> held { false };

    // Runs on the timer thread, in its signal handler: only async-signal-safe calls.
    void holdHere (int)
    {
        held.store (true);

        while (sem_wait (&released) != 0) {}
    }

    // JUCE's old limit for the timer thread, and how far past it the thread is held.
    constexpr auto oldLimit = std::chrono::milliseconds (4000);
    constexpr auto heldPastTheLimit = std::chrono::milliseconds (600);
}

class HostLastInstanceTest : public KivHostFixture
{
protected:
    // No instance before the test's own.
    void SetUp() override {}

    using MakeInstance = std::function<std::unique_ptr<juce::AudioPluginInstance>()>;

    void expectTheTimerThreadIsWaitedForWhenTheLastInstanceGoes (const MakeInstance& makeInstance)
    {
        using namespace KivJuceTimerThreads;
        using namespace lastinstance;
        const auto known = startOwn();
        ASSERT_FALSE (known.empty()) << "the test program's own timer never fired";

        auto instance = makeInstance();
        ASSERT_NE (instance, nullptr);
        ASSERT_TRUE (KivTestWait::until ([&] { return besides (known).size() == 1; }, pumpOwnLoop))
            << "the module's timer thread never started";
        const auto moduleTimer = *besides (known).begin();

        ASSERT_EQ (sem_init (&released, 0, 0), 0);
        struct sigaction action {};
        action.sa_handler = holdHere;
        ASSERT_EQ (sigaction (SIGUSR2, &action, nullptr), 0);
        held.store (false);
        ASSERT_EQ (syscall (SYS_tgkill, getpid(), moduleTimer, SIGUSR2), 0);
        ASSERT_TRUE (KivTestWait::until ([] { return held.load(); }, [] {})) << "the timer thread was not held";

        // Let go once the release has waited past the old limit.
        const auto releaseStarted = std::chrono::steady_clock::now();
        std::thread letGo ([&]
        {
            std::this_thread::sleep_until (releaseStarted + oldLimit + heldPastTheLimit);
            sem_post (&released);
        });

        instance.reset();
        const auto waited = std::chrono::steady_clock::now() - releaseStarted;
        letGo.join();

        EXPECT_GE (waited, oldLimit + heldPastTheLimit) << "the release returned while the timer thread was still held";
        EXPECT_TRUE (KivTestWait::until ([&] { return besides (known).empty(); }, pumpOwnLoop))
            << "the module's timer thread did not end";
        signal (SIGUSR2, SIG_DFL);
        sem_destroy (&released);
    }
};

TEST_F (HostLastInstanceTest, TheVst3ModulesTimerThreadHeldPastFourSecondsIsWaitedForNotKilled)
{
    expectTheTimerThreadIsWaitedForWhenTheLastInstanceGoes ([this] { return createInstance(); });
}

TEST_F (HostLastInstanceTest, TheVst2ModulesTimerThreadHeldPastFourSecondsIsWaitedForNotKilled)
{
    expectTheTimerThreadIsWaitedForWhenTheLastInstanceGoes ([this] { return createVst2Instance(); });
}
