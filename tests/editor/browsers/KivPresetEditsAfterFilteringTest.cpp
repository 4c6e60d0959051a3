// What is typed into the preset browser's Author or name field after the table's rows changed
// under it (a search, a tag filter, a sort), in the real editor, clicked and typed as a user
// does: it is written into the file of the preset the browser shows, or the field does not take
// it. It is never left on the screen unsaved, never written into another preset, and a letter
// the field does not take is no shortcut of the editor ("E" opens the pad editor).

#include "editor/browsers/KivPresetBrowserComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/shell/KivToolbarRoom.h"
#include "support/KivEditorTestRig.h"
#include "editor/browsers/KivPresetBankBrowser.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
    // One editor for all the cases: Bank/Drums/One, Bank/Drums/Two and Bank/Loops/Three (tags
    // "Drums" and "Loops" from their folders), listed in that order.
    struct EditsInBrowser : KivPresetBankBrowser
    {
        void clickHeader (int columnId)
        {
            auto& header = panel->table->getTable().getHeader();
            clickAt (header, header.getColumnPosition (header.getIndexOfColumnId (columnId, true)).toFloat().getCentre());
        }

        /** Clicks into the field, selects all its text, deletes it and types the text. */
        void typeInto (juce::TextEditor& field, const juce::String& text)
        {
            rig.click (field);
            rig.pressKey (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
            rig.pressKey (juce::KeyPress (juce::KeyPress::deleteKey));
            for (auto c : text)
                rig.pressKey (juce::KeyPress ((int) c, {}, c));
            KivEditorTestRig::waitForPostedMessages();   // the field tells its listeners later
        }

        void save()
        {
            rig.click (*panel->saveButton);
            KivEditorTestRig::waitForPostedMessages();
        }

        /** Every preset file below the bank with its bytes. */
        std::map<juce::String, juce::String> files()
        {
            std::map<juce::String, juce::String> all;
            for (const auto& f : bank.findChildFiles (juce::File::findFiles, true, "*.kivbeat"))
                all[f.getRelativePathFrom (bank)] = f.loadFileAsString();
            return all;
        }

        /** The files that came, went or changed from one listing to the other, one per line. */
        static std::string differences (const std::map<juce::String, juce::String>& from, const std::map<juce::String, juce::String>& to)
        {
            juce::StringArray lines;
            for (const auto& [name, text] : from)
                if (to.count (name) == 0)
                    lines.add ("gone: " + name);
                else if (to.at (name) != text)
                    lines.add ("changed: " + name + " (author \"" + authorIn (to.at (name)) + "\")");
            for (const auto& [name, text] : to)
                if (from.count (name) == 0)
                    lines.add ("came: " + name + " (author \"" + authorIn (text) + "\")");
            return lines.joinIntoString ("\n").toStdString();
        }

        static juce::String authorIn (const juce::String& text)
        {
            const auto root = juce::parseXML (text);
            return root != nullptr ? root->getStringAttribute ("author") : "(unreadable)";
        }

    };
}

// Each case: the preset whose row is clicked first, whether the text is typed before or after
// the change of the rows, the change, the field, the text, and what the browser then does with
// it: writes it into that preset's file at once, or only once its row is clicked again (kept in
// the field meanwhile), or does not take it.
TEST (KivPresetEditsAfterFiltering, TypedTextIsSavedToTheShownPresetOrNotTakenNeverDropped)
{
    enum class Change { search, tag, sortByName };
    enum class Field { author, name };
    enum class Outcome { savedAtOnce, savedWhenChosenAgain, notTaken };
    struct Case { const char* why; const char* preset; bool typedBefore; Change change; const char* argument;
                  Field field; const char* text; Outcome outcome; };

    const Case cases[] = {
        { "a search that still lists the shown preset deselects its row", "One", false, Change::search, "on",
          Field::author, "Ned", Outcome::notTaken },
        { "a search that hides the shown preset", "One", false, Change::search, "thr",
          Field::author, "Ben", Outcome::notTaken },
        { "a name typed after a search", "One", false, Change::search, "o",
          Field::name, "Kate", Outcome::notTaken },
        { "a tag filter that hides the shown preset", "Three", false, Change::tag, "Drums",
          Field::author, "Jess", Outcome::notTaken },
        { "a tag filter that keeps the shown preset selects its row again", "Two", false, Change::tag, "Drums",
          Field::author, "Reed", Outcome::savedAtOnce },
        { "an Author typed before a search waits in the field for its row", "One", true, Change::search, "tw",
          Field::author, "Eden", Outcome::savedWhenChosenAgain },
        { "a name typed before a search waits in the field for its row", "Two", true, Change::search, "thr",
          Field::name, "Deux", Outcome::savedWhenChosenAgain },
        { "a sort moves the shown preset's row: the selection moves with it", "Two", false, Change::sortByName, "",
          Field::author, "Vera", Outcome::savedAtOnce },
    };

    // Each text the field must not take holds one "e": an even number would open the pad editor
    // and close it again.
    EditsInBrowser b;
    auto& author = b.panel->info->getField (PresetInfoComponent::author);
    auto& grid = *b.rig.content().padGrid;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.why);
        juce::String preset (c.preset);
        auto& field = c.field == Field::author ? author : b.panel->nameField;

        // Start from the whole list with the preset chosen.
        b.typeInto (*b.panel->searchField, {});
        for (auto* e : b.panel->tagFilter->getList().entries)
            if (e->selected)
                b.clickTag (e->value);
        b.clickRow (preset);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return b.panel->nameField.getText() == preset; }));

        const auto before = b.files();
        const auto shownBefore = field.getText();

        const auto change = [&]
        {
            switch (c.change)
            {
                case Change::search:     b.typeInto (*b.panel->searchField, c.argument); break;
                case Change::tag:        b.clickTag (c.argument); break;
                case Change::sortByName: b.clickHeader (KivPresetListBox::nameColumn); break;
            }
        };

        if (c.typedBefore)
        {
            b.typeInto (field, c.text);
            change();
        }
        else
        {
            change();
            b.typeInto (field, c.text);
        }

        EXPECT_FALSE (grid.isPadEditorShown()) << "a letter typed into a field opened the pad editor";
        EXPECT_EQ (field.getText(), c.outcome == Outcome::notTaken ? shownBefore : juce::String (c.text))
            << (c.outcome == Outcome::notTaken ? "the field took text it cannot save" : "the field did not take the text");
        b.save();

        if (c.outcome == Outcome::savedWhenChosenAgain)
        {
            EXPECT_EQ (EditsInBrowser::differences (before, b.files()), "") << "a save with no row chosen wrote something";
            EXPECT_EQ (field.getText(), juce::String (c.text)) << "the unsaved text left the field";
            b.typeInto (*b.panel->searchField, {});
            b.clickRow (preset);
            EXPECT_EQ (field.getText(), juce::String (c.text)) << "choosing its row again threw the text away";
            b.save();
        }

        // What the files now hold: the text in the shown preset's file, or nowhere; the other
        // presets as they were.
        const bool saved = c.outcome != Outcome::notTaken;
        const auto folder = preset == "Three" ? juce::String ("Loops/") : juce::String ("Drums/");
        const auto oldFile = folder + preset + ".kivbeat";
        const auto newFile = c.field == Field::name && saved ? folder + c.text + ".kivbeat" : oldFile;
        auto expected = before;

        if (newFile != oldFile)
        {
            expected[newFile] = expected[oldFile];
            expected.erase (oldFile);
        }

        auto after = b.files();

        if (after.count (newFile) != 1)
        {
            ADD_FAILURE() << newFile << " is not there";
            continue;
        }

        if (saved && c.field == Field::author)
            EXPECT_EQ (EditsInBrowser::authorIn (after[newFile]), juce::String (c.text)) << "the typed Author was not saved";

        after[newFile] = expected[newFile];
        EXPECT_EQ (EditsInBrowser::differences (expected, after), "") << "a file other than the shown preset's changed, or one came or went";
        EXPECT_EQ (field.getText(), c.field == Field::name ? juce::File (newFile).getFileNameWithoutExtension()
                                                           : EditsInBrowser::authorIn (b.files()[newFile]))
            << "the field does not show what the file holds";

        if (saved && c.field == Field::name)   // back to its old name for the cases after it
        {
            b.typeInto (b.panel->nameField, preset);
            b.save();
            ASSERT_TRUE (b.bank.getChildFile (oldFile).existsAsFile());
        }
    }
}
