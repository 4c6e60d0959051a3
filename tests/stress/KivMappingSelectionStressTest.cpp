// The pad editor's multi-selection of mappings takes edits of the current mapping from whatever
// thread makes them and copies them on the message thread. Here a host thread automates the current mapping (and another pad's) while
// the message thread changes the selection, the current mapping and the pad, for a bounded time.
// Built once more with ThreadSanitizer by the test command, where any data race is a report.

#include "editor/padeditor/KivMappingMultiSelectionNotifier.h"
#include "model/KivConstants.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST (KivMappingSelectionStress, HostAutomationWhileTheSelectionChangesCopiesWithoutRace)
{
    auto core = std::make_unique<KivCore>();
    auto& params = core->getParams();
    KivMappingMultiSelectionNotifier notifier (params);
    notifier.setPad (3);

    auto* automated = params.getParameter (makeMappingParameterId (KivConstants::MappingStem::volume, 3, 0));
    auto* elsewhere = params.getParameter (makeMappingParameterId (KivConstants::MappingStem::tune, 4, 0));
    ASSERT_NE (automated, nullptr);
    ASSERT_NE (elsewhere, nullptr);

    std::atomic<bool> stop { false };
    std::atomic<int> rounds { 0 };

    std::thread host ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            automated->setValueNotifyingHost ((float) (i % 100) / 100.0f);
            elsewhere->setValueNotifyingHost ((float) (i % 50) / 50.0f);
            rounds.fetch_add (1);
        }
    });

    // The race needs the host thread running: on a busy machine it may start only after the
    // message thread's rounds below are over.
    EXPECT_TRUE (KivTestWait::until ([&] { return rounds.load() > 0; }))
        << "the host thread never ran";

    // Bounded by time and by rounds, whichever ends first; both are far from the test's limit.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (2);

    for (int i = 0; std::chrono::steady_clock::now() < end && i < 200000; ++i)
    {
        notifier.toggleMapping (1 + i % 7);

        if (i % 97 == 0)
            notifier.selectCurrent (i % 3);

        if (i % 1013 == 0)
            notifier.setPad (i % 2 == 0 ? 3 : 4);

        // The copies are the message thread's (its timer's step), racing the host's changes.
        if (i % 31 == 0)
            notifier.copyPendingEdits();
    }

    stop.store (true);
    host.join();
    EXPECT_GT (rounds.load(), 0);

    // Settled: mapping 0 of pad 3 current, mappings 2 and 5 selected; a change is copied to both.
    // The value is one the host thread never set (its values are whole hundredths), so mapping 1
    // cannot hold it from a copy made while it was selected during the loop.
    constexpr float settledValue = 0.375f;
    notifier.setPad (3);
    notifier.selectCurrent (0);
    notifier.toggleMapping (2);
    notifier.toggleMapping (5);
    automated->setValueNotifyingHost (settledValue);
    EXPECT_TRUE (notifier.hasPendingEdits());
    notifier.copyPendingEdits();

    for (int mapping : { 2, 5 })
        EXPECT_NEAR (params.getParameterValue (makeMappingParameterId (KivConstants::MappingStem::volume, 3, mapping)), settledValue, 1.0e-4f);

    EXPECT_NE (params.getParameterValue (makeMappingParameterId (KivConstants::MappingStem::volume, 3, 1)), settledValue);
}
