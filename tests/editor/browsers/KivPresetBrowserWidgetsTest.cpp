// The preset browser's small parts: the flashing text button, the confirmation dialog's layout
// and answer, the info panel's one- and two-column layouts, filter entries that wrap and shorten,
// the table's columns, and saves that meet files they cannot write.

#include "editor/browsers/KivDialogComponent.h"
#include "editor/browsers/KivFileBrowserTextButtonComponent.h"
#include "editor/browsers/KivFilterViewList.h"
#include "editor/browsers/KivPresetBrowserComponent.h"
#include "editor/browsers/PresetFixtures.h"
#include "editor/shell/KivSharedLookAndFeel.h"
#include "processor/KivPropertiesBase.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>


using namespace PresetFixtures;

// The second click comes before the flash has ended, yet it still reports the toggle as on. The
// off state comes only later, so the last check waits for it rather than reading it at once.
TEST (KivPresetBrowserWidgets, TextButtonIsOnForEveryClickAndOffAfterItsFlash)
{
    KivSharedLookAndFeel lookAndFeel;
    KivFileBrowserTextButtonComponent button;
    button.flash = true;
    button.setClickingTogglesState (true);

    juce::Array<bool> heard;
    button.onClick = [&] { heard.add (button.getToggleState()); };
    button.triggerClick();
    button.triggerClick();
    // The click callbacks are awaited rather than read straight after triggerClick, so the check
    // holds whether they arrive at once or later.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return heard.size() == 2; }));
    EXPECT_EQ (heard, (juce::Array<bool> { true, true }));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! button.getToggleState(); }));
}

TEST (KivPresetBrowserWidgets, DialogLaysOutItsButtonsAndAnswersOnPress)
{
    KivSharedLookAndFeel lookAndFeel;
    juce::Component owner;
    owner.setSize (1000, 800);
    juce::Array<int> answers;
    // The dialog draws a 450 by 200 box inside the owner, with one button per label and 20-point
    // text. The callback receives the index of the pressed button, so "YES" answers 1.
    KivDialogComponent dialog (owner, "Sure?", 450, 200, { "CANCEL", "YES" }, 20.0f, [&] (int r) { answers.add (r); });
    owner.addAndMakeVisible (dialog);
    dialog.setBounds (owner.getLocalBounds());

    // The box is centred in the 1000 by 800 owner: (1000 − 450) / 2 = 275 and (800 − 200) / 2 =
    // 300.
    EXPECT_EQ (dialog.getBox(), juce::Rectangle<int> (275, 300, 450, 200));
    // Each button is 224 by 48 and sits flush with the box's bottom, at 300 + 200 − 48 = 452. The
    // first ends at 499 and the second starts at 500.
    EXPECT_EQ (dialog.getButton (0)->getBounds(), juce::Rectangle<int> (275, 452, 224, 48));
    EXPECT_EQ (dialog.getButton (1)->getBounds(), juce::Rectangle<int> (500, 452, 224, 48));

    // Pressing a button answers once, with its index, and takes the dialog out of its owner in the
    // same synchronous call.
    dialog.getButton (1)->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (answers, juce::Array<int> { 1 });
    EXPECT_EQ (dialog.getParentComponent(), nullptr);
    dialog.getButton (1)->setToggleState (false, juce::sendNotificationSync);   // the release does nothing
    EXPECT_EQ (answers.size(), 1);
}

TEST (KivPresetBrowserWidgets, InfoPanelUsesTwoColumnsFrom351Pixels)
{
    KivSharedLookAndFeel lookAndFeel;
    KivPresetListBox table ({});
    juce::TextButton save;
    PresetInfoComponent info (table, juce::Font (14.0f), 1.0f, save);

    // The expected bottoms are built from rows of 32 pixels with 2-pixel gaps. From 351 pixels
    // wide the content ends after two rows and one gap (66). At 350 it ends after four rows and
    // three gaps (134).
    const std::pair<int, int> cases[] = { { 351, 2 * 32 + 2 }, { 350, 4 * 32 + 3 * 2 } };
    for (auto [width, bottom] : cases)
    {
        info.setSize (width, 10);
        EXPECT_EQ (info.getContentBottom(), bottom) << width;
    }
}

TEST (KivPresetBrowserWidgets, FilterEntriesShortenWrapAndKeepTheirSelection)
{
    KivSharedLookAndFeel lookAndFeel;
    // The list needs a change listener to be built, and this one ignores every change.
    struct Listener : juce::ChangeListener { void changeListenerCallback (juce::ChangeBroadcaster*) override {} } listener;
    KivFilterViewList list (listener, 1.0f);
    list.wrapWidth = 60;

    const juce::String longLabel ("abcdefghijklmnopqrstuvwxyz0123456789ABCD");   // 40 characters
    // The first array holds the items and the second their labels. Only the labels are shortened,
    // and a later setItems matches selections by item.
    list.setItems ({ "wide", "b" }, { longLabel, "b" });
    // The 40-character label is cut to "..." plus its last 28 characters.
    EXPECT_EQ (list.entries[0]->label, "..." + longLabel.getLastCharacters (28));
    EXPECT_EQ (list.entries[0]->getY(), list.getLineStep());   // wider than the line: a new line even first
    EXPECT_GT (list.entries[1]->getY(), list.entries[0]->getY());

    list.entries[1]->selected = true;
    // "b" stays selected because it is still among the new items, even though its entry is
    // rebuilt.
    list.setItems ({ "b", "c" }, { "b", "c" });
    juce::StringArray selected;
    list.getSelectedItems (selected);
    EXPECT_EQ (selected, juce::StringArray { "b" });
}

TEST (KivPresetBrowserWidgets, TableColumnsFollowTheWidthAndScale)
{
    KivSharedLookAndFeel lookAndFeel;
    KivPresetListBox table ({});
    // The first column stays 40 at both widths while the other three shrink. Their sums, 1000 and
    // 750, are not the table widths.
    const std::pair<int, juce::Array<int>> cases[] = { { 800, { 40, 360, 200, 400 } }, { 500, { 40, 260, 150, 300 } } };

    for (const auto& [width, widths] : cases)
    {
        table.setSize (width, 400);
        table.resized();
        juce::Array<int> got;
        for (int id = 1; id <= 4; ++id)
            got.add (table.getTable().getHeader().getColumnWidth (id));
        EXPECT_EQ (got, widths) << width;
    }

    EXPECT_EQ (table.getTable().getHeaderHeight(), 50);
    EXPECT_EQ (table.getTable().getRowHeight(), 32);
}

TEST (KivPresetBrowserWidgets, SavesGoOnPastWhatCannotBeWrittenAndSaySo)
{
    KivSharedLookAndFeel lookAndFeel;
    auto folder = makeFolder ("presets");
    const auto gone = writePreset (folder, "Bank/Tag/Gone.kivbeat");
    const auto kick = writePreset (folder, "Bank/Tag/Kick.kivbeat");
    folder.getChildFile ("favorite.txt").createDirectory();   // the favourites cannot be written

    juce::Component parent;
    parent.setBounds (0, 0, 1400, 1002);
    parent.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    parent.setVisible (true);
    FakePresets presets;
    KivPropertiesBase settings (makeFolder ("module"));
    {
        KivPresetBrowserComponent panel (parent, presets, settings, folder.getFullPathName());
        parent.addAndMakeVisible (panel);
        // Presets load in the background, so the rows are counted only after loading ends.
        panel.reloadPresets (false);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! panel.isListLoading(); }));
        ASSERT_EQ (panel.table->rows.size(), 2);

        // A directory stands where favorite.txt should be, so toggling a favourite fails and the
        // panel's last message names the favourites.
        panel.table->toggleFavorite (0);
        EXPECT_TRUE (panel.getLastMessage().contains ("favourites")) << panel.getLastMessage();

        auto& list = panel.table->getTable();
        // Row 1 is added to the selection without clearing row 0. The wait shows that Kick, the
        // last row selected, is the one loaded.
        list.selectRow (0);
        list.selectRow (1, false, false);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return presets.path == kick.getFullPathName(); }));
        // Gone is deleted while still selected, so the save meets a file that is no longer there.
        gone.deleteFile();

        panel.info->getField (PresetInfoComponent::author).setText ("Me", true);
        // Pending messages are delivered so the edited author reaches the panel before the save is
        // pressed.
        KivEditorTestRig::deliverPending();
        // Press and release make one save over every selected preset. Kick is written, and Gone is
        // reported without stopping the save.
        panel.saveButton->setToggleState (true, juce::sendNotificationSync);
        panel.saveButton->setToggleState (false, juce::sendNotificationSync);

        EXPECT_TRUE (kick.loadFileAsString().contains ("author=\"Me\""));
        EXPECT_TRUE (panel.getLastMessage().contains ("Gone: the file no longer exists")) << panel.getLastMessage();
        // The save does not recreate the deleted file.
        EXPECT_FALSE (gone.exists());
    }

    parent.removeFromDesktop();
}
