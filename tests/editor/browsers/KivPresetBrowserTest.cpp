// The preset browser panel driven as a user would: loading on selection, closing on a double
// click, the scale and its setting, favourites, filters, metadata saved into several presets,
// duplicate, rename and delete; and the panel inside the real editor's toolbar.

#include "editor/browsers/KivPresetBrowserComponent.h"
#include "editor/browsers/PresetFixtures.h"
#include "editor/shell/KivEditorAlerts.h"
#include "editor/shell/KivSharedLookAndFeel.h"
#include "editor/shell/KivSubComponent.h"
#include "editor/shell/KivToolbarRoom.h"
#include "editor/shell/ToolbarComponent.h"
#include "model/KivFileNameBytes.h"
#include "model/KivUtf8Scan.h"
#include "processor/KivPropertiesBase.h"
#include "support/KivEditorTestRig.h"
#include "support/StrayByteNames.h"

#include <gtest/gtest.h>

using namespace PresetFixtures;

namespace
{
    // Hosts the panel in a temporary desktop window of 1400 by 1002 pixels. A fake preset store
    // records every load, and the settings live in their own folder.
    struct PanelRig
    {
        explicit PanelRig (const juce::File& presetsFolder, bool load = true)
            : folder (presetsFolder),
              settings (std::make_unique<KivPropertiesBase> (makeFolder ("module")))
        {
            parent.setBounds (0, 0, 1400, 1002);
            parent.addToDesktop (juce::ComponentPeer::windowIsTemporary);
            parent.setVisible (true);
            panel = std::make_unique<KivPresetBrowserComponent> (parent, presets, *settings, folder.getFullPathName());
            parent.addAndMakeVisible (*panel);
            panel->resized();

            // Passing load as false lets a test see the panel before any list is loaded.
            if (load)
                reload (false);
        }

        ~PanelRig()
        {
            // The panel is destroyed before the window it sits in leaves the desktop.
            panel.reset();
            parent.removeFromDesktop();
        }

        void reload (bool keep)
        {
            panel->reloadPresets (keep);
            // reloadPresets returns before the list is built, so this waits for loading to end.
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([this] { return ! panel->isListLoading(); }));
        }

        KivPresetListBox& table() { return *panel->table; }

        juce::StringArray rowNames()
        {
            juce::StringArray names;
            for (auto& r : table().rows) names.add (r.name);
            return names;
        }

        int rowOf (const juce::String& name)
        {
            return rowNames().indexOf (name);
        }

        // Waits for a new load, or, when the row is already the current preset and nothing loads,
        // for the fake's current path to match the selection.
        void selectAndWait (const juce::String& name)
        {
            const int before = presets.loads.size();
            table().getTable().selectRow (rowOf (name));
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return presets.loads.size() > before || presets.path == table().getSelectedEntry().path; }))
                << name;
            KivEditorTestRig::deliverPending();
        }

        // Drives the button through its toggle state with synchronous notification, ending with it
        // off again.
        void press (juce::Button& b)
        {
            b.setToggleState (true, juce::sendNotificationSync);
            b.setToggleState (false, juce::sendNotificationSync);
        }

        KivSharedLookAndFeel lookAndFeel;
        juce::File folder;
        FakePresets presets;
        std::unique_ptr<KivPropertiesBase> settings;
        juce::Component parent;
        std::unique_ptr<KivPresetBrowserComponent> panel;
    };

    // Six presets: four folder levels for banks A and B, and tags attributes on Groove and My
    // Kick.
    juce::File threeBanks()
    {
        auto folder = makeFolder ("presets");
        writePreset (folder, "Factory/Drums/Kick.kivbeat");
        writePreset (folder, "Factory/Drums/Tight Snare 2.kivbeat");
        writePreset (folder, "Factory/Loops/Groove.kivbeat", "tags=\"kick loop\"");
        writePreset (folder, "User/Drums/My Kick.kivbeat", "tags=\"Kick\"");
        writePreset (folder, "A/Drums/x/Deep.kivbeat");
        writePreset (folder, "B/Drums/y/Deeper.kivbeat");
        return folder;
    }
}

TEST (KivPresetBrowser, SelectingARowLoadsItUnlessCurrentAndADoubleClickCloses)
{
    PanelRig rig (threeBanks());
    ASSERT_EQ (rig.table().rows.size(), 6);
    // Save stays hidden until a preset is selected.
    EXPECT_FALSE (rig.panel->saveButton->isVisible());

    rig.selectAndWait ("Kick");
    ASSERT_EQ (rig.presets.loads.size(), 1);
    EXPECT_EQ (rig.presets.loads[0], rig.folder.getChildFile ("Factory/Drums/Kick.kivbeat").getFullPathName());
    EXPECT_EQ (rig.panel->nameField.getText(), "Kick");
    EXPECT_TRUE (rig.panel->deleteButton->isVisible());

    // The current preset's row again: nothing is loaded; the info still follows.
    rig.table().getTable().deselectAllRows();
    // Only after deselecting can the same row be selected again.
    KivEditorTestRig::deliverPending();
    rig.selectAndWait ("Kick");
    // The row is the current preset, so selecting it again loads nothing new.
    EXPECT_EQ (rig.presets.loads.size(), 1);

    rig.table().closeAfterLoad = true;
    rig.table().getTable().selectRow (rig.rowOf ("Groove"));
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return rig.panel->getParentComponent() == nullptr; }));
    EXPECT_EQ (rig.presets.loads.size(), 2);
    // The close after a load happens once; the flag is cleared afterwards.
    EXPECT_FALSE (rig.table().closeAfterLoad);
}

TEST (KivPresetBrowser, ScaleIsStoredAndKeptWithinItsLimits)
{
    PanelRig rig (makeFolder ("presets"), false);
    // With no stored scale the default is 0.75, and that value is written to the settings at once.
    EXPECT_FLOAT_EQ (rig.panel->getScale(), 0.75f);
    EXPECT_FLOAT_EQ (rig.settings->getValue ("BrowserScale", {}).getFloatValue(), 0.75f);

    rig.panel->plusButton.triggerClick();
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return rig.panel->getScale() > 0.75f; }));
    // One step up from 0.75 gives 0.7875.
    EXPECT_NEAR (rig.panel->getScale(), 0.7875f, 1e-5);

    // Asked values are clamped to between 0.41 and 1.5; values inside that range are kept as
    // given, and each kept value is stored.
    const std::pair<float, float> limits[] = { { 99.0f, 1.5f }, { 0.1f, 0.41f }, { 1.2f, 1.2f } };
    for (auto [asked, kept] : limits)
    {
        rig.panel->setScale (asked);
        EXPECT_FLOAT_EQ (rig.panel->getScale(), kept);
        EXPECT_FLOAT_EQ (rig.settings->getValue ("BrowserScale", {}).getFloatValue(), kept);
    }

    rig.panel.reset();
    rig.panel = std::make_unique<KivPresetBrowserComponent> (rig.parent, rig.presets, *rig.settings, rig.folder.getFullPathName());
    // A new panel reads the last stored scale, 1.2.
    EXPECT_FLOAT_EQ (rig.panel->getScale(), 1.2f);
    EXPECT_EQ (KivPresetBrowserComponent::leftColumnWidth (1400, 0.75f), 658);
}

TEST (KivPresetBrowser, FiltersCombineAsAlternativesWithinAListAndAllTogether)
{
    PanelRig rig (threeBanks());
    auto& banks = rig.panel->soundbankFilter->getList();
    auto& tags = rig.panel->tagFilter->getList();

    juce::StringArray bankLabels, tagValues;
    for (auto* e : banks.entries) bankLabels.add (e->label);
    for (auto* e : tags.entries) tagValues.add (e->value);
    EXPECT_EQ (bankLabels, (juce::StringArray { "Drums", "Drums", "Factory", "User" }));
    // The four bank entries include two labelled "Drums", one for bank A and one for bank B.
    EXPECT_EQ (tagValues, (juce::StringArray { "Drums", "kick", "loop" }));   // one-letter tags get no entry

    const auto toggle = [&] (KivFilterViewList& list, const juce::String& value)
    {
        for (auto* e : list.entries)
            if (e->value == value)
            {
                // Sends a mouse-up straight to the entry: zero position and pressure, one click,
                // not a drag.
                e->mouseUp ({ juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              e, e, juce::Time(), {}, juce::Time(), 1, false });
                KivEditorTestRig::deliverPending();
                return;
            }
        ADD_FAILURE() << "no entry " << value;
    };

    toggle (tags, "kick");   // "kick" and "Kick": one entry, the first spelling, matching both
    // Both "kick" spellings match through the one entry: Groove is tagged "kick" and My Kick
    // "Kick".
    EXPECT_EQ (rig.rowNames(), (juce::StringArray { "Groove", "My Kick" }));
    toggle (tags, "Drums");
    // Entries in the same list are alternatives, so adding "Drums" widens the result to four rows.
    EXPECT_EQ (rig.rowNames(), (juce::StringArray { "Kick", "Tight Snare 2", "Groove", "My Kick" }));
    toggle (banks, "Factory");
    // Different lists must all match, so the Factory bank narrows the result to three rows.
    EXPECT_EQ (rig.rowNames(), (juce::StringArray { "Kick", "Tight Snare 2", "Groove" }));

    rig.panel->searchField->setText ("SNARE", true);
    KivEditorTestRig::deliverPending();
    // The search ignores case and narrows the filtered rows further.
    EXPECT_EQ (rig.rowNames(), (juce::StringArray { "Tight Snare 2" }));
    rig.panel->searchField->setText ({}, true);
    KivEditorTestRig::deliverPending();

    toggle (banks, "Factory");
    toggle (tags, "kick");
    toggle (tags, "Drums");
    // With every other filter switched off, the "A Drums" bank alone leaves only Deep.
    toggle (banks, "A Drums");   // two "Drums" labels, each its own sound bank
    EXPECT_EQ (rig.rowNames(), (juce::StringArray { "Deep" }));
}

TEST (KivPresetBrowser, StarTogglesTheFavouriteAndSavesItsKey)
{
    PanelRig rig (threeBanks());
    rig.table().toggleFavorite (rig.rowOf ("Groove"));
    const auto favourites = rig.folder.getChildFile ("favorite.txt");
    // The key is the bank, a tag and the name, joined by blanks: Groove, tagged "kick loop", gives
    // "Factory kick Groove".
    EXPECT_EQ (favourites.loadFileAsString(), "Factory kick Groove");

    rig.panel->favoritesOnlyButton->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (rig.rowNames(), juce::StringArray { "Groove" });

    rig.reload (false);   // clears favourites-only; the mark comes back from the file
    EXPECT_EQ (rig.table().rows.size(), 6);
    // The star is read back from favorite.txt on reload.
    EXPECT_TRUE (rig.table().rows[rig.rowOf ("Groove")].isFavorite);

    rig.table().toggleFavorite (rig.rowOf ("Groove"));
    // Un-starring the only favourite leaves the file empty.
    EXPECT_EQ (favourites.loadFileAsString(), "");
}

// A preset whose file name is not UTF-8 is listed, but its star is refused as its rename,
// duplicate and delete are, with the name to rename: its key would put those bytes into the
// favourites file. The file stays UTF-8 and keeps the other star.
TEST (KivPresetBrowser, StarringAPresetWhoseNameIsNotUtf8IsRefusedAndTheFavouritesStayUtf8)
{
    auto folder = makeFolder ("stray presets");
    juce::MemoryBlock preset;
    ASSERT_TRUE (writePreset (folder, "Factory/Drums/Kick.kivbeat").loadFileAsData (preset));
    // The name contains a byte that is not valid UTF-8, and StrayByteNames writes it exactly as
    // given.
    const std::string strayName = "Factory/Drums/caf\xe9 snare.kivbeat";
    ASSERT_TRUE (StrayByteNames::write (folder, strayName, preset));

    PanelRig rig (folder);
    ASSERT_EQ (rig.table().rows.size(), 2) << "both presets are listed";
    const auto favourites = folder.getChildFile ("favorite.txt");
    rig.table().toggleFavorite (rig.rowOf ("Kick"));
    // A preset with no tags takes its folder name, "Drums", as the middle part of the key.
    ASSERT_EQ (favourites.loadFileAsString(), "Factory Drums Kick");

    // With two rows, the stray preset is whichever row is not Kick.
    const int stray = 1 - rig.rowOf ("Kick");
    // The row's path holds the raw bytes of the file name, not a converted copy.
    ASSERT_EQ (KivFileNameBytes::toBytes (rig.table().rows[stray].path), StrayByteNames::bytesOf (folder) + strayName);
    rig.table().toggleFavorite (stray);

    EXPECT_FALSE (rig.table().rows[stray].isFavorite);
    EXPECT_EQ (rig.panel->getLastMessage(), "The preset file " + folder.getFullPathName()
                                                + juce::String (juce::CharPointer_UTF8 ("/Factory/Drums/caf\xc3\xa9 snare.kivbeat"))
                                                + " cannot be used: its name is not UTF-8 text and must be renamed to UTF-8 text.");

    juce::MemoryBlock written;
    ASSERT_TRUE (favourites.loadFileAsData (written));
    // findFirstInvalid returns the buffer size when every byte is valid UTF-8.
    EXPECT_EQ (KivUtf8Scan::findFirstInvalid ((const char*) written.getData(), written.getSize()), written.getSize())
        << "the favourites file is UTF-8";
    EXPECT_EQ (written.toString(), "Factory Drums Kick");

    rig.reload (false);
    for (const auto& entry : rig.table().rows)
        EXPECT_EQ (entry.isFavorite, entry.name == "Kick") << entry.path;
}

TEST (KivPresetBrowser, MetadataIsSavedIntoEverySelectedPresetAndTheRestIsKept)
{
    PanelRig rig (threeBanks());
    rig.selectAndWait ("Kick");
    auto& list = rig.table().getTable();
    // Passing false keeps the earlier selection, so Kick, Tight Snare 2 and Groove end up selected
    // together.
    list.selectRow (rig.rowOf ("Tight Snare 2"), false, false);
    list.selectRow (rig.rowOf ("Groove"), false, false);
    KivEditorTestRig::deliverPending();
    ASSERT_EQ (list.getNumSelectedRows(), 3);

    juce::StringArray before;
    for (auto name : { "Factory/Drums/Kick.kivbeat", "Factory/Drums/Tight Snare 2.kivbeat", "Factory/Loops/Groove.kivbeat" })
        before.add (rig.folder.getChildFile (name).loadFileAsString());

    auto& tagsField = rig.panel->info->getField (PresetInfoComponent::tags);
    // Tags split at commas, semicolons and blanks. The second "kick" is dropped as a duplicate,
    // since it differs from "Kick" only in case, and the first spelling is kept.
    tagsField.setText ("drum, Kick;kick loop", true);
    KivEditorTestRig::deliverPending();
    // Full opacity marks a pending edit; the value drops to 0.5 after the save.
    EXPECT_NEAR (rig.panel->saveButton->getAlpha(), 1.0f, 0.01f);
    rig.press (*rig.panel->saveButton);

    int i = 0;
    for (auto name : { "Factory/Drums/Kick.kivbeat", "Factory/Drums/Tight Snare 2.kivbeat", "Factory/Loops/Groove.kivbeat" })
    {
        const auto text = rig.folder.getChildFile (name).loadFileAsString();
        const auto original = before[i++];
        // Groove's existing tags attribute is replaced. The other two presets get the attribute
        // added after their last one. Everything else in each file, including escaped text, must
        // stay byte for byte the same.
        const auto expected = original.contains ("tags=\"") ? original.replace ("tags=\"kick loop\"", "tags=\"drum Kick loop\"")
                                                            : original.replace ("keep='x &amp; y'>", "keep='x &amp; y' tags=\"drum Kick loop\">");
        EXPECT_EQ (text, expected) << name;
    }

    for (auto& e : rig.table().entries)
        if (e.name == "Kick" || e.name == "Groove" || e.name == "Tight Snare 2")
            EXPECT_EQ (e.tags, (juce::StringArray { "drum", "Kick", "loop" })) << e.name;

    EXPECT_NEAR (rig.panel->saveButton->getAlpha(), 0.5f, 0.01f);
    EXPECT_TRUE (rig.panel->getLastMessage().isEmpty());
}

TEST (KivPresetBrowser, RenameRefusesBadNamesAndDuplicateAndDeleteWork)
{
    PanelRig rig (threeBanks());
    rig.selectAndWait ("Kick");
    const auto kick = rig.folder.getChildFile ("Factory/Drums/Kick.kivbeat");

    rig.panel->nameField.setText ("../Kick", true);
    KivEditorTestRig::deliverPending();
    rig.press (*rig.panel->saveButton);
    EXPECT_TRUE (kick.existsAsFile());
    // A name containing ".." is refused, the file stays where it is, and the message names the
    // problem.
    EXPECT_TRUE (rig.panel->getLastMessage().contains ("..")) << rig.panel->getLastMessage();

    // Blanks around the new name are trimmed before the file is renamed.
    rig.panel->nameField.setText (" Kick 2 ", true);
    KivEditorTestRig::deliverPending();
    rig.press (*rig.panel->saveButton);
    const auto kick2 = rig.folder.getChildFile ("Factory/Drums/Kick 2.kivbeat");
    EXPECT_TRUE (kick2.existsAsFile());
    EXPECT_FALSE (kick.exists());
    EXPECT_EQ (rig.presets.path, kick2.getFullPathName());
    EXPECT_EQ (rig.presets.name, "Kick 2");

    rig.press (*rig.panel->duplicateButton);
    // The copy takes the original's name plus "_000" and is loaded at once; the list then reloads
    // with seven rows.
    const auto copy = rig.folder.getChildFile ("Factory/Drums/Kick 2_000.kivbeat");
    EXPECT_TRUE (copy.existsAsFile());
    EXPECT_EQ (rig.presets.loads[rig.presets.loads.size() - 1], copy.getFullPathName());
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! rig.panel->isListLoading(); }));
    ASSERT_EQ (rig.table().rows.size(), 7);

    // Delete the copy: the dialog names it, YES moves exactly it aside, the row above is loaded.
    rig.table().selectPath (copy.getFullPathName());
    // selectPath selects the copy's row by its path; the row above it is Kick 2.
    KivEditorTestRig::deliverPending();
    const int copyRow = rig.table().getTable().getLastRowSelected();
    const auto rowAbove = rig.table().getRow (copyRow - 1).path;
    rig.press (*rig.panel->deleteButton);
    ASSERT_NE (rig.panel->getDialog(), nullptr);
    EXPECT_EQ (rig.panel->getDialog()->getMessage(), "Delete the Preset \"Kick 2_000\" ?");

    // Moving the selection while the dialog is up must not change which preset is deleted.
    rig.table().getTable().selectRow (0);   // the selection moves while the dialog shows
    rig.press (*rig.panel->getDialog()->getButton (1));

    EXPECT_FALSE (copy.exists());
    // Deleting renames the file by adding ".kivbeat.deleted" to its full name, so the file can
    // still be recovered.
    EXPECT_TRUE (rig.folder.getChildFile ("Factory/Drums/Kick 2_000.kivbeat.kivbeat.deleted").existsAsFile());
    EXPECT_TRUE (kick2.existsAsFile());
    EXPECT_EQ (rig.presets.loads[rig.presets.loads.size() - 1], rowAbove);
    EXPECT_EQ (rowAbove, kick2.getFullPathName());
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! rig.panel->isListLoading() && rig.table().rows.size() == 6; }));
}

TEST (KivPresetBrowser, SaveWithoutASelectedFileSetsNoCurrentPreset)
{
    PanelRig rig (threeBanks());
    // No row is selected, so Save has no file to act on.
    rig.panel->nameField.setText ("Ghost", true);
    rig.press (*rig.panel->saveButton);
    EXPECT_TRUE (rig.presets.path.isEmpty());
    EXPECT_FALSE (rig.folder.getChildFile ("Ghost.kivbeat").exists());
}

TEST (KivPresetBrowser, AReloadDuringAWalkShowsOnlyTheNewestCatalogue)
{
    auto folder = makeFolder ("presets");
    for (int i = 0; i < 400; ++i)
        writePreset (folder, "Bank/Tag/P" + juce::String (i) + ".kivbeat");

    PanelRig rig (folder, false);
    // Starts a walk without waiting for it; P0 is then deleted while that walk may still be
    // running.
    rig.panel->reloadPresets (false);
    folder.getChildFile ("Bank/Tag/P0.kivbeat").deleteFile();
    rig.reload (true);
    // Only the newer walk's catalogue is shown, with 399 rows, and nothing from the first walk is
    // added to it.
    EXPECT_EQ (rig.table().rows.size(), 399);
    EXPECT_EQ (rig.table().entries.size(), 399);
}

TEST (KivPresetBrowser, TheToolbarShowsTheBrowserWhichLoadsIntoTheProcessorAndCloseHidesIt)
{
    auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    const auto preset = music.getChildFile ("Bank/Tag/One.kivbeat");
    preset.getParentDirectory().createDirectory();

    KivEditorTestRig rig;
    ASSERT_TRUE (rig.core->savePreset (preset.getFullPathName()).wasOk());
    rig.core->setPresetPath ({});
    rig.core->setPresetName ({});
    rig.openEditor();

    auto& toolbar = *rig.content().toolbar;
    ASSERT_NE (toolbar.presetBrowser, nullptr);
    EXPECT_FALSE (toolbar.isPresetBrowserShown());

    toolbar.showPresetBrowser();
    auto& panel = *toolbar.presetBrowser;
    // The browser fills the whole toolbar.
    EXPECT_EQ (panel.getBounds(), toolbar.getLocalBounds());
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! panel.isListLoading() && panel.table->rows.size() == 1; }));

    panel.table->getTable().selectRow (0);
    // Selecting a row loads the preset into the processor itself, not into a fake store.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return rig.core->getPresetPath() == preset.getFullPathName(); }));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel.nameField.getText() == "One"; }));

    rig.click (panel.closeButton);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! toolbar.isPresetBrowserShown(); }));

    // The browser is hidden and shown again rather than rebuilt, and it selects the current
    // preset's row.
    toolbar.showPresetBrowser();   // shown again: the current preset's row is selected
    EXPECT_EQ (panel.table->getTable().getLastRowSelected(), 0);
}

// In the editor, the star of a preset whose name is not UTF-8, clicked as the user clicks it, is
// refused in the editor's alert box, titled as its other refusals are, which has the keys: Return
// closes it and the browser stays open, the preset not starred.
TEST (KivPresetBrowser, TheStarOfAPresetWhoseNameIsNotUtf8IsRefusedInATitledAlertThatReturnCloses)
{
    auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    const auto preset = music.getChildFile ("Bank/Tag/One.kivbeat");
    preset.getParentDirectory().createDirectory();

    KivEditorTestRig rig;
    ASSERT_TRUE (rig.core->savePreset (preset.getFullPathName()).wasOk());
    juce::MemoryBlock kit;
    ASSERT_TRUE (preset.loadFileAsData (kit));
    ASSERT_TRUE (StrayByteNames::write (music, "Bank/Tag/caf\xe9 snare.kivbeat", kit));
    rig.core->setPresetPath ({});
    rig.core->setPresetName ({});
    rig.openEditor().setSize (1400, 1002);
    // Closes any alert that opening the editor may have shown, so the alert checked below is the
    // star's.
    ASSERT_GE (rig.closeAlerts(), 0);

    auto& toolbar = *rig.content().toolbar;
    rig.click (*toolbar.fileButton);
    ASSERT_TRUE (toolbar.isPresetBrowserShown());
    auto& panel = *toolbar.presetBrowser;
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! panel.isListLoading() && panel.table->rows.size() == 2; }));
    // Two rows: the stray preset is whichever one is not "One".
    const int stray = panel.table->rows[0].name == "One" ? 1 : 0;

    auto& list = panel.table->getTable();
    // Finds the centre of the star cell in top-level coordinates, where the simulated press is
    // sent.
    const auto star = rig.topLevel().getLocalPoint (&list, list.getCellPosition (KivPresetListBox::starColumn, stray, true).getCentre().toFloat());
    rig.input().pressAt (star);
    rig.input().releaseAt (star);

    auto& alerts = *rig.content().alerts;
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return alerts.isShowingAlert(); })) << "no alert box came";
    EXPECT_EQ (alerts.box.getNotice().title, juce::String ("KIV-Beat: Preset not starred"));
    EXPECT_TRUE (alerts.box.getNotice().text.contains ("its name is not UTF-8 text and must be renamed to UTF-8 text"))
        << alerts.box.getNotice().text;
    // The refusal must not also appear in the panel's own untitled dialog.
    EXPECT_TRUE (panel.getDialog() == nullptr || ! panel.getDialog()->isShowing()) << "an untitled box came too";
    EXPECT_FALSE (panel.table->rows[stray].isFavorite);
    EXPECT_TRUE (alerts.box.hasKeyboardFocus (true));

    EXPECT_TRUE (rig.pressKey (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (alerts.isShowingAlert()) << "Return left the box up";
    EXPECT_TRUE (toolbar.isPresetBrowserShown());
    EXPECT_FALSE (panel.table->rows[stray].isFavorite);
}

TEST (KivPresetBrowser, HeaderSortsByEachColumn)
{
    auto folder = makeFolder ("presets");
    writePreset (folder, "A/Drums/x/kick 10.kivbeat", "tags=\"b\"");
    writePreset (folder, "B/Drums/y/Kick 2.kivbeat", "tags=\"a\"");
    writePreset (folder, "A/Drums/x/Alpha.kivbeat", "tags=\"C\"");
    PanelRig rig (folder);
    rig.table().toggleFavorite (rig.rowOf ("Kick 2"));

    // Two presets selected, "kick 10" last: every sort keeps exactly them selected, "kick 10"
    // still the last (the one the info panel shows and a rename takes), so a save goes on
    // writing into the presets the user chose.
    auto& list = rig.table().getTable();
    // Alpha is selected first, then kick 10 is added without dropping Alpha, so kick 10 is the
    // last selected.
    list.selectRow (rig.rowOf ("Alpha"));
    list.selectRow (rig.rowOf ("kick 10"), false, false);
    const auto selectedNames = [&]
    {
        juce::StringArray names;
        for (int row = 0; row < rig.table().rows.size(); ++row)
            if (list.isRowSelected (row))
                names.add (rig.table().rows[row].name);
        names.sort (true);
        return (names.joinIntoString (",") + " last " + rig.table().getSelectedEntry().name).toStdString();
    };
    ASSERT_EQ (selectedNames(), "Alpha,kick 10 last kick 10");

    struct Case { int column; bool forwards; juce::StringArray names; };
    // Names compare by number value and ignore case, so 2 comes before 10. Tags "a", "b", "C" sort
    // ignoring case. Sorting banks backwards puts "B Drums" first.
    const Case cases[] = {
        { KivPresetListBox::nameColumn, true, { "Alpha", "Kick 2", "kick 10" } },
        { KivPresetListBox::nameColumn, false, { "kick 10", "Kick 2", "Alpha" } },
        { KivPresetListBox::tagsColumn, true, { "Kick 2", "kick 10", "Alpha" } },
        { KivPresetListBox::soundbankColumn, false, { "Kick 2" } },   // "B Drums" before both "A Drums"
    };

    for (const auto& c : cases)
    {
        rig.table().sortOrderChanged (c.column, c.forwards);
        const auto names = rig.rowNames();
        for (int i = 0; i < c.names.size(); ++i)
            EXPECT_EQ (names[i], c.names[i]) << c.column << " " << c.forwards;
        EXPECT_EQ (selectedNames(), "Alpha,kick 10 last kick 10") << c.column << " " << c.forwards;
    }

    for (bool forwards : { true, false })
    {
        // Either direction puts the starred Kick 2 first.
        rig.table().sortOrderChanged (KivPresetListBox::starColumn, forwards);
        EXPECT_EQ (rig.rowNames()[0], "Kick 2");
    }
}

TEST (KivPresetBrowser, DeleteDoesNothingWhenEveryDeletedNameIsTaken)
{
    auto folder = threeBanks();
    const auto kick = folder.getChildFile ("Factory/Drums/Kick.kivbeat");
    kick.getParentDirectory().getChildFile ("Kick.kivbeat.kivbeat.deleted").create();
    // Together with the unnumbered name, these 1000 names, padded to three digits, take every
    // deleted name the delete can use.
    for (int i = 0; i < 1000; ++i)
        kick.getParentDirectory().getChildFile ("Kick.kivbeat.kivbeat_" + juce::String (i).paddedLeft ('0', 3) + ".deleted").create();

    PanelRig rig (folder);
    rig.selectAndWait ("Kick");
    const int loads = rig.presets.loads.size();
    const int row = rig.table().getTable().getLastRowSelected();

    rig.press (*rig.panel->deleteButton);
    rig.press (*rig.panel->getDialog()->getButton (1));

    // With no name free, the file stays, nothing loads, the selection does not move and no reload
    // starts; the message says the names are taken.
    EXPECT_TRUE (kick.existsAsFile());
    EXPECT_EQ (rig.presets.loads.size(), loads);
    EXPECT_EQ (rig.table().getTable().getLastRowSelected(), row);
    EXPECT_FALSE (rig.panel->isListLoading());
    EXPECT_TRUE (rig.panel->getLastMessage().contains ("taken")) << rig.panel->getLastMessage();
}
