// A host that serialises its calls into a plug-in (as VST2 hosts do) holds a lock of its own
// while one of its threads saves or restores the state, and its GUI thread, which runs the
// plug-in's message loop, may wait for that same lock meanwhile. A state call that waited for
// the message thread would never end. Here the test's own thread is the message thread: it
// waits for the host's lock (with a far deadline, so a call that hangs fails the case instead
// of the suite) while a host thread holding that lock makes the call.

#include "support/ActionMessageLog.h"
#include "support/KivCoreRig.h"
#include "support/WaitUntil.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
    juce::MemoryBlock savedStateOf (KivCore& core)
    {
        juce::MemoryBlock block;
        core.getStateInformation (block);
        return block;
    }

    struct HostCall
    {
        const char* name;
        std::function<void (KivCore&, const juce::MemoryBlock& saved)> call;
    };

    const HostCall hostCalls[] = {
        { "getStateInformation", [] (KivCore& core, const juce::MemoryBlock&) { savedStateOf (core); } },
        { "setStateInformation", [] (KivCore& core, const juce::MemoryBlock& saved)
                                 { core.setStateInformation (saved.getData(), (int) saved.getSize()); } },
    };
}

TEST (KivCoreHostThreadState, StateCallsEndWhileTheMessageThreadWaitsForTheCallersLock)
{
    KivCoreRig rig;
    rig.setParameter ("volume", 0.3f);
    rig.setParameter ("pitchpad03", 5.0f);
    const auto saved = savedStateOf (*rig.core);

    for (const auto& hostCall : hostCalls)
    {
        SCOPED_TRACE (hostCall.name);

        std::timed_mutex hostLock;
        std::atomic<bool> holding { false }, returned { false };

        std::thread host ([&]
        {
            const std::lock_guard<std::timed_mutex> lock (hostLock);
            holding = true;
            hostCall.call (*rig.core, saved);
            returned = true;
        });

        ASSERT_TRUE (KivTestWait::until ([&] { return holding.load(); }));

        // The host's GUI thread: it needs the lock before it runs the plug-in's loop again.
        const bool messageThreadGotTheLock = hostLock.try_lock_for (std::chrono::milliseconds (KivTestWait::defaultTimeoutMs));

        if (messageThreadGotTheLock)
            hostLock.unlock();

        EXPECT_TRUE (messageThreadGotTheLock) << hostCall.name << " waited for the message thread";

        // A call stuck on the message thread ends once the loop runs again, so a failing case
        // still lets the suite go on.
        ActionMessageLog::runUntil ([&] { return returned.load(); });
        host.join();
    }

    // The restore on the host thread brought the saved kit back whole.
    ActionMessageLog::runUntil ([&] { return ! rig.core->hasPadsToRead(); });
    EXPECT_EQ (savedStateOf (*rig.core), saved);
}
