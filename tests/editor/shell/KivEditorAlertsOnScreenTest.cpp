// Waiting alerts reach only an editor the user sees. A host may build an editor it never shows
// (to ask its size) and delete it, or hide the editor for a while: neither takes what waits. An
// editor closed before "OK" leaves what the user did not read for the next one.

#include "editor/shell/KivComponent.h"
#include "editor/shell/KivEditorAlerts.h"
#include "processor/KivCore.h"
#include "processor/document/KivKitDocumentReader.h"
#include "support/KivEditorTestRig.h"
#include "support/KivFramedState.h"

#include <gtest/gtest.h>

namespace
{
    void restoreRefusedState (KivCore& core)
    {
        const auto refused = KivFramedState::frame (KivFramedState::entityExpansionDocument());
        core.setStateInformation (refused.getData(), (int) refused.getSize());
    }

    KivEditorAlerts& alertsOf (juce::AudioProcessorEditor& editor)
    {
        return *dynamic_cast<KivComponent&> (editor).getContent().alerts;
    }

    // The titles as the user reads them: the box's, then each next one after "OK".
    juce::StringArray readAndClose (KivEditorTestRig& rig)
    {
        juce::StringArray titles;

        for (auto& alerts = *rig.content().alerts; alerts.isShowingAlert() && titles.size() < 20;)
        {
            EXPECT_TRUE (alerts.box.isShowing());
            titles.add (alerts.box.getNotice().title);
            rig.click (alerts.box.okButton);
        }

        return titles;
    }

    juce::StringArray titlesOf (const std::vector<KivUserMessage>& messages)
    {
        juce::StringArray titles;
        for (const auto& m : messages)
            titles.add (m.title);
        return titles;
    }
}

// JUCE's VST2 wrapper builds an editor to answer the host's size request, deletes it, and builds
// another when the host opens its window.
TEST (KivEditorAlertsOnScreen, AnEditorBuiltAndDeletedUnseenLeavesWhatWaitsForTheEditorThatShows)
{
    KivEditorTestRig rig;
    restoreRefusedState (*rig.core);
    ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());

    {
        std::unique_ptr<juce::AudioProcessorEditor> sizeProbe (rig.core->createEditor());
        ASSERT_NE (sizeProbe, nullptr);
        // Announced while the unseen editor exists.
        rig.core->reportProblem (KivCore::presetRefusedTitle, "a preset reached by a program change");
        ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
        EXPECT_FALSE (alertsOf (*sizeProbe).isShowingAlert());
        EXPECT_EQ (alertsOf (*sizeProbe).getNumWaiting(), 0u);
    }

    rig.openEditor().setSize (1400, 1002);
    EXPECT_EQ (readAndClose (rig), juce::StringArray (KivKitDocumentReader::stateRefusedTitle, KivCore::presetRefusedTitle));

    // The messages for whoever reads them are told once each, whatever the editors did.
    rig.closeEditor();
    EXPECT_EQ (titlesOf (rig.core->takeUserMessages()),
               juce::StringArray (KivKitDocumentReader::stateRefusedTitle, KivCore::presetRefusedTitle));
}

TEST (KivEditorAlertsOnScreen, AnEditorClosedBeforeOkLeavesWhatWasNotReadForTheNextAheadOfNewerOnes)
{
    KivEditorTestRig rig;
    rig.openEditor().setSize (1400, 1002);
    rig.core->reportProblem (KivCore::presetRefusedTitle, "first");
    rig.core->reportProblem (KivCore::sfzRefusedTitle, "second");
    ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
    ASSERT_TRUE (rig.content().alerts->isShowingAlert());
    ASSERT_EQ (rig.content().alerts->getNumWaiting(), 1u);

    rig.closeEditor();
    restoreRefusedState (*rig.core);
    ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());

    rig.openEditor().setSize (1400, 1002);
    EXPECT_EQ (readAndClose (rig), juce::StringArray (KivCore::presetRefusedTitle, KivCore::sfzRefusedTitle,
                                                        KivKitDocumentReader::stateRefusedTitle));

    // Read with "OK": never shown again.
    rig.openEditor().setSize (1400, 1002);
    EXPECT_FALSE (rig.content().alerts->isShowingAlert());
}

// The missing-samples alert of a kit restored while the editor was open, closed unread: the next
// editor lists the files in its missing-samples panel instead, as for a kit restored while closed.
TEST (KivEditorAlertsOnScreen, AnUnreadMissingSamplesAlertIsTheNextEditorsPanel)
{
    KivEditorTestRig rig;
    rig.openEditor().setSize (1400, 1002);
    const auto missing = KivFramedState::kitMissingASample();
    rig.core->setStateInformation (missing.getData(), (int) missing.getSize());
    rig.core->reportProblem (KivCore::presetRefusedTitle, "behind it");
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return rig.content().alerts->isShowingAlert(); }));
    ASSERT_EQ (rig.content().alerts->box.getNotice().kind, KivAlertNotice::Kind::missingSamples);

    rig.closeEditor();
    rig.openEditor().setSize (1400, 1002);
    EXPECT_EQ (readAndClose (rig), juce::StringArray (KivCore::presetRefusedTitle));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return rig.content().missingSamplesPanel->isShowing(); }));
}

// A host that hides the editor inside its own window (a tab, a closed rack) and shows it again:
// JUCE tells the editor's content nothing then, yet what came meanwhile shows once it is back.
TEST (KivEditorAlertsOnScreen, AnEditorHiddenByItsHostTakesNothingUntilItShowsAgain)
{
    KivEditorTestRig rig;
    juce::Component hostWindow;
    hostWindow.setSize (1400, 1002);
    std::unique_ptr<juce::AudioProcessorEditor> editor (rig.core->createEditor());
    hostWindow.addAndMakeVisible (*editor);
    hostWindow.addToDesktop (0);
    hostWindow.setVisible (true);
    KivEditorTestRig::deliverPending();
    auto& alerts = alertsOf (*editor);

    editor->setVisible (false);
    rig.core->reportProblem (KivCore::presetRefusedTitle, "while hidden");
    ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
    EXPECT_FALSE (alerts.isShowingAlert());

    editor->setVisible (true);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return alerts.isShowingAlert(); }));
    EXPECT_TRUE (alerts.box.isShowing());
    EXPECT_EQ (alerts.box.getNotice().text, "while hidden");

    // Deleted unread while hidden: it waits for the next editor.
    editor->setVisible (false);
    editor.reset();
    const auto waiting = rig.core->takePendingAlerts();
    ASSERT_EQ (waiting.size(), 1u);
    EXPECT_EQ (waiting[0].text, "while hidden");
}
