// The preset browser's filter lists after a metadata save, in the real editor: a tag typed into
// the info panel and saved gets its filter entry at once and filters; a selected entry whose tag
// still exists stays selected; one whose tag vanished leaves the selection and the table.

#include "editor/browsers/KivPresetBrowserComponent.h"
#include "editor/shell/KivToolbarRoom.h"
#include "support/KivEditorTestRig.h"
#include "editor/browsers/KivPresetBankBrowser.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    struct BrowserInEditor : KivPresetBankBrowser
    {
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

// Steps done one after another on One (listed first); each names the tag entries clicked before
// the save, the tags typed, and what the lists and the table show after it.
TEST (KivPresetFiltersAfterSave, ASelectedTagStaysWhileItExistsAndAVanishedOneLeavesTheFilter)
{
    struct Step { const char* why; std::vector<const char*> clickedTags; const char* typed; const char* entries, *selected, *rows; };
    const Step steps[] = {
        { "a new spelling of the selected tag keeps it selected; the new tag is offered, unselected",
          { "Drums" }, "drums Fat", "drums,Fat,Loops", "drums", "One,Two" },
        { "the selected \"Fat\" vanishes and leaves the filter; \"drums\" still narrows the table, which One left",
          { "Fat" }, "Loops", "Drums,Loops", "Drums", "Two" },
        { "a new tag, selected alone",
          { "Drums" }, "Loops Solo", "Drums,Loops,Solo", "", "One,Two,Three" },
        { "the only selected tag vanishes: nothing narrows the table any more",
          { "Solo" }, "Loops", "Drums,Loops", "", "One,Two,Three" },
    };

    BrowserInEditor b;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.why);

        for (auto* tag : step.clickedTags)
            b.clickTag (tag);

        b.clickRow ("One");
        b.typeTagsAndSave (step.typed);
        EXPECT_EQ (b.tagEntries(), step.entries);
        EXPECT_EQ (b.tagEntries (true), step.selected);
        EXPECT_EQ (b.rowNames(), step.rows);
        EXPECT_EQ (b.panel->table->selectedTags.joinIntoString (",").toLowerCase().toStdString(),
                   juce::String (step.selected).toLowerCase().toStdString()) << "the table filters by what the list shows";
    }

    EXPECT_EQ (b.panel->table->getSelectedEntry().name, "One") << "the current preset's row is selected again";
}
