// With no editor open the plug-in makes no window and no desktop object (JUCE's constructor forks
// the host to run gsettings, when that program is installed): what it has to tell waits in the
// processor for an editor to take it.

#include "editor/shell/KivEditorFrontEnd.h"
#include "processor/KivCore.h"
#include "processor/document/KivKitDocumentReader.h"
#include "support/ForkCounter.h"
#include "support/KivFramedState.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    void deliverEverythingPosted()
    {
        auto ran = std::make_shared<std::atomic<bool>> (false);
        juce::MessageManager::callAsync ([ran] { ran->store (true); });
        EXPECT_TRUE (KivTestWait::until ([&] { return ran->load(); }, [] { while (juce::dispatchNextMessageOnSystemQueue (true)) {} }));
    }
}

TEST (KivAlertsWithoutEditor, ARestoreMissingASampleAndARefusedStateMakeNoWindowStartNoProcessAndWait)
{
    const auto forksBefore = ForkCounter::forksSoFar();
    ASSERT_GE (forksBefore, 0);

    auto core = std::make_unique<KivCore> (&KivEditorFrontEnd::instance());
    const auto missing = KivFramedState::kitMissingASample();
    const auto refused = KivFramedState::frame (KivFramedState::entityExpansionDocument());

    core->setStateInformation (missing.getData(), (int) missing.getSize());
    core->setStateInformation (refused.getData(), (int) refused.getSize());
    deliverEverythingPosted();

    EXPECT_EQ (ForkCounter::forksSoFar(), forksBefore) << "the host was forked";
    // Asking JUCE for its windows' peers would make the desktop object itself; a top-level window
    // (an alert window) is counted without it. The fork is the desktop object's own sign.
    EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), 0) << "a window was made";

    const auto waiting = core->takePendingAlerts();
    ASSERT_EQ (waiting.size(), 2u);
    EXPECT_EQ (waiting[0].kind, KivAlertNotice::Kind::missingSamples);
    EXPECT_EQ (waiting[0].title, "KIV-Beat: Missing samples");
    EXPECT_EQ (waiting[0].text, "KIV-Beat missing samples alert :(");
    EXPECT_EQ (waiting[1].kind, KivAlertNotice::Kind::problem);
    EXPECT_EQ (waiting[1].title, KivKitDocumentReader::stateRefusedTitle);

    // The delete returns (the module tests time it through the modules).
    core.reset();
    deliverEverythingPosted();
    EXPECT_EQ (ForkCounter::forksSoFar(), forksBefore);
}

// A host restoring a kit with missing files again and again while no editor is open: the refused
// state's problem still waits when the editor opens, beside one missing-samples notice.
TEST (KivAlertsWithoutEditor, RepeatedMissingSamplesNeverPushOutAWaitingProblem)
{
    auto core = std::make_unique<KivCore> (&KivEditorFrontEnd::instance());
    const auto missing = KivFramedState::kitMissingASample();
    const auto refused = KivFramedState::frame (KivFramedState::entityExpansionDocument());

    core->setStateInformation (refused.getData(), (int) refused.getSize());

    for (size_t i = 0; i <= KivPendingAlerts::maxKept; ++i)
        core->setStateInformation (missing.getData(), (int) missing.getSize());

    deliverEverythingPosted();

    const auto waiting = core->takePendingAlerts();
    ASSERT_EQ (waiting.size(), 2u);
    EXPECT_EQ (waiting[0].kind, KivAlertNotice::Kind::problem);
    EXPECT_EQ (waiting[0].title, KivKitDocumentReader::stateRefusedTitle);
    EXPECT_EQ (waiting[1].kind, KivAlertNotice::Kind::missingSamples);

    core.reset();
    deliverEverythingPosted();
}
