// The preset browser's filter lists after a metadata save, in the real editor: a tag typed into
// the info panel and saved gets its filter entry at once and filters; a selected entry whose tag
// still exists stays selected; one whose tag vanished leaves the selection and the table.

#include "editor/browsers/KivPresetBrowserComponent.h"
#include "editor/shell/KivToolbarRoom.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

namespace
{
    struct BrowserInEditor
    {
        BrowserInEditor()
        {
            const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
            music.getChildFile ("Bank").deleteRecursively();

            for (auto path : { "Bank/Drums/One.kivbeat", "Bank/Drums/Two.kivbeat", "Bank/Loops/Three.kivbeat" })
            {
                const auto file = music.getChildFile (path);
                file.getParentDirectory().createDirectory();
                EXPECT_TRUE (rig.core->savePreset (file.getFullPathName()).wasOk()) << path;
            }

            rig.core->setPresetPath ({});
            rig.core->setPresetName ({});
            rig.openEditor();
            rig.content().toolbar->showPresetBrowser();
            panel = rig.content().toolbar->presetBrowser.get();
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([this] { return ! panel->isListLoading() && panel->table->rows.size() == 3; }));
        }

        juce::StringArray rowNameList()
        {
            juce::StringArray names;
            for (auto& r : panel->table->rows) names.add (r.name);
            return names;
        }

        /** The rows' names, joined with commas. */
        std::string rowNames() { return rowNameList().joinIntoString (",").toStdString(); }

        /** The tag list's values (or only the selected ones), joined with commas. */
        std::string tagEntries (bool selectedOnly = false)
        {
            juce::StringArray values;
            for (auto* e : panel->tagFilter->getList().entries)
                if (! selectedOnly || e->selected)
                    values.add (e->value);
            return values.joinIntoString (",").toStdString();
        }

        void clickRow (const juce::String& name, juce::ModifierKeys modifiers = {})
        {
            auto& table = panel->table->getTable();
            const int row = rowNameList().indexOf (name);
            ASSERT_GE (row, 0) << name;
            table.scrollToEnsureRowIsOnscreen (row);
            const auto inTable = table.getRowPosition (row, true).toFloat().getCentre();
            const auto inWindow = rig.window().getLocalPoint (&table, inTable);
            rig.input().pressAt (inWindow, modifiers);
            rig.input().releaseAt (inWindow);
            KivEditorTestRig::waitForPostedMessages();
        }

        void clickTag (const juce::String& value)
        {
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

        /** Clicks into the tags field, replaces its text by typing, and clicks the save icon. */
        void typeTagsAndSave (const juce::String& text)
        {
            auto& field = panel->info->getField (PresetInfoComponent::tags);
            rig.click (field);
            rig.pressKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
            rig.pressKey (juce::KeyPress (juce::KeyPress::deleteKey));
            for (auto c : text)
                rig.pressKey (juce::KeyPress ((int) c, {}, c));
            ASSERT_EQ (field.getText(), text);
            KivEditorTestRig::waitForPostedMessages();   // the field tells its listeners later
            ASSERT_TRUE (panel->info->isMarked (PresetInfoComponent::tags));

            rig.click (*panel->saveButton);
            KivEditorTestRig::waitForPostedMessages();
        }

        KivEditorTestRig rig;
        KivPresetBrowserComponent* panel = nullptr;
    };
}

TEST (KivPresetFiltersAfterSave, ANewTagGetsItsEntryAtOnceAndFilters)
{
    BrowserInEditor b;
    ASSERT_EQ (b.tagEntries(), "Drums,Loops");

    b.clickRow ("One");
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return b.rig.core->getPresetName() == "One"; }));
    b.typeTagsAndSave ("Drums Punchy");

    // Without a reload: the file says it, and so do the table and the filter list.
    EXPECT_TRUE (b.panel->table->getRow (b.rowNameList().indexOf ("One")).tags.contains ("Punchy"));
    EXPECT_EQ (b.tagEntries(), "Drums,Loops,Punchy");
    EXPECT_EQ (b.rowNames(), "One,Two,Three");

    b.clickTag ("Punchy");
    EXPECT_EQ (b.rowNames(), "One");
    EXPECT_EQ (b.panel->table->getSelectedEntry().name, "One");
    EXPECT_EQ (b.rig.core->getPresetName(), "One");
}

TEST (KivPresetFiltersAfterSave, ASelectedTagStaysWhileItExistsAndAVanishedOneLeavesTheFilter)
{
    BrowserInEditor b;
    b.clickTag ("Drums");
    ASSERT_EQ (b.rowNames(), "One,Two");

    // One, listed first, now spells its tag "drums" and gains "Fat": the entry takes the new
    // spelling and stays selected, "Fat" is offered unselected, and the table keeps its rows.
    b.clickRow ("One");
    b.typeTagsAndSave ("drums Fat");
    EXPECT_EQ (b.tagEntries(), "drums,Fat,Loops");
    EXPECT_EQ (b.tagEntries (true), "drums");
    EXPECT_EQ (b.rowNames(), "One,Two");

    // "Fat" selected too, then retagged away from its only preset: its entry disappears and so
    // does the filter it stood for; "drums" still narrows the table, which One has left.
    b.clickTag ("Fat");
    ASSERT_EQ (b.tagEntries (true), "drums,Fat");
    b.clickRow ("One");
    b.typeTagsAndSave ("Loops");
    EXPECT_EQ (b.tagEntries(), "Drums,Loops");
    EXPECT_EQ (b.tagEntries (true), "Drums");
    EXPECT_EQ (b.rowNames(), "Two");

    // The only selected tag vanishes: nothing narrows the table any more, and the current
    // preset's row is selected again.
    b.clickTag ("Drums");
    b.clickRow ("One");
    b.typeTagsAndSave ("Loops Solo");
    b.clickTag ("Solo");
    ASSERT_EQ (b.rowNames(), "One");
    b.typeTagsAndSave ("Loops");
    EXPECT_EQ (b.tagEntries(), "Drums,Loops");
    EXPECT_EQ (b.tagEntries (true), "");
    EXPECT_EQ (b.rowNames(), "One,Two,Three");
    EXPECT_EQ (b.panel->table->getSelectedEntry().name, "One");
    EXPECT_TRUE (b.panel->table->selectedTags.isEmpty());
}
