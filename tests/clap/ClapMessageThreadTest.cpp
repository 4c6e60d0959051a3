// The module's own message thread (hosts without timer support), built here from its source: the
// test process's JUCE stands in for the module's.
#include "clap/KivClapMessageThread.h"
#include "support/KivHeldWork.h"

#include <gtest/gtest.h>

// A message still being handled when the loop is stopped is waited for: the stop asks the loop to
// end and returns only after the message has returned by itself and the loop has ended; the thread
// is never killed - a thread killed inside a message aborts the host.
TEST (ClapMessageThread, AMessageStillRunningWhenTheLoopStopsIsWaitedFor)
{
    KivThreadKillWatch kills;
    KivHeldWork work;
    auto* messages = juce::MessageManager::getInstance();
    const auto testThread = messages->getCurrentMessageThread();

    {
        KivClapMessageThread loop;
        loop.start();
        ASSERT_NE (messages->getCurrentMessageThread(), testThread) << "the loop's thread is JUCE's message thread";

        stopWithWorkHeld (work,
                          [&] { juce::MessageManager::callAsync ([&work] { work.hold ([] { return juce::Thread::currentThreadShouldExit(); }); }); },
                          [&] { loop.stop(); });
    }

    messages->setCurrentThreadAsMessageThread();
    KIV_EXPECT_HELD_WORK_WAITED_FOR (work, kills);
}
