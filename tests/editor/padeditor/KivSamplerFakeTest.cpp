// The record page's stand-in sampler owns a pool for the page's outline jobs.
#include "editor/padeditor/KivSamplerFake.h"
#include "support/KivHeldWork.h"

#include <gtest/gtest.h>

#include <memory>

// A job still running when the record page goes (held here until asked to end) is waited for: the
// stand-in's destructor returns only after the job has returned by itself, and the pool's thread
// is never killed.
TEST (KivSamplerFake, AJobStillRunningWhenTheFakeGoesIsWaitedFor)
{
    KivThreadKillWatch kills;
    KivHeldWork work;
    auto sampler = std::make_unique<KivSamplerFake>();

    stopWithWorkHeld (work,
                      [&] { addHeldJob (sampler->getThreadPool(), work); },
                      [&] { sampler.reset(); });

    KIV_EXPECT_HELD_WORK_WAITED_FOR (work, kills);
}
