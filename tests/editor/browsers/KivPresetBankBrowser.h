/*
 * A fixture that writes a bank of three presets under the user's music folder, opens a real editor
 * and its toolbar's preset browser, and waits until all three rows are listed. Its helpers click
 * rows and tag entries through the editor window's input, as a user would, and then run any posted
 * messages before checking.
 */
#pragma once

// The preset browser open in a real editor over a bank of three presets in the music folder
// ("Bank": Drums/One, Drums/Two, Loops/Three), clicked as a user clicks it.
#include "editor/browsers/KivPresetBrowserComponent.h"
#include "editor/shell/KivToolbarRoom.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

struct KivPresetBankBrowser
{
    KivPresetBankBrowser()
    {
        const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
        bank = music.getChildFile ("Bank");
        // Clears whatever an earlier run left behind, so exactly three rows appear.
        bank.deleteRecursively();

        for (auto path : { "Drums/One.kivbeat", "Drums/Two.kivbeat", "Loops/Three.kivbeat" })
        {
            const auto file = bank.getChildFile (path);
            file.getParentDirectory().createDirectory();
            // Each preset is the rig's current state, saved under its path.
            EXPECT_TRUE (rig.core->savePreset (file.getFullPathName()).wasOk()) << path;
        }

        // The editor opens with no preset set as current.
        rig.core->setPresetPath ({});
        rig.core->setPresetName ({});
        rig.openEditor();
        rig.content().toolbar->showPresetBrowser();
        // A raw pointer to the browser the toolbar owns; it is valid only while the toolbar keeps
        // that browser.
        panel = rig.content().toolbar->presetBrowser.get();
        // The list loads asynchronously, so the fixture waits for loading to end and for all three
        // rows.
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([this] { return ! panel->isListLoading() && panel->table->rows.size() == 3; }));
    }

    juce::StringArray rowNameList()
    {
        juce::StringArray names;
        for (auto& r : panel->table->rows) names.add (r.name);
        return names;
    }

    void clickAt (juce::Component& within, juce::Point<float> point, juce::ModifierKeys modifiers = {})
    {
        // Converts the point from the given component's coordinates to the window's, where input
        // events are sent.
        const auto inWindow = rig.window().getLocalPoint (&within, point);
        rig.input().pressAt (inWindow, modifiers);
        rig.input().releaseAt (inWindow);
        // Runs the messages the click posted, so their effects are visible once this returns.
        KivEditorTestRig::waitForPostedMessages();
    }

    void clickRow (const juce::String& name, juce::ModifierKeys modifiers = {})
    {
        auto& table = panel->table->getTable();
        // The row index follows the table's current order; a name that is not listed gives -1,
        // which the next line rejects.
        const int row = rowNameList().indexOf (name);
        ASSERT_GE (row, 0) << name;
        // Scrolls the row into view first so the click lands on it; the row's position is read
        // relative to the table.
        table.scrollToEnsureRowIsOnscreen (row);
        clickAt (table, table.getRowPosition (row, true).toFloat().getCentre(), modifiers);
    }

    void clickTag (const juce::String& value)
    {
        // Clicks the first entry whose value matches. An entry that is hidden fails the test
        // instead of being clicked.
        for (auto* e : panel->tagFilter->getList().entries)
            if (e->value == value)
            {
                ASSERT_TRUE (e->isShowing()) << value;
                rig.click (*e);
                KivEditorTestRig::waitForPostedMessages();
                return;
            }
        ADD_FAILURE() << "no tag entry " << value;
    }

    KivEditorTestRig rig;
    juce::File bank;
    KivPresetBrowserComponent* panel = nullptr;
};
