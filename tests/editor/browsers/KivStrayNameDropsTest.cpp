// Files whose names are not UTF-8 dropped from outside the editor (a file manager gives the path's
// bytes, which JUCE keeps raw in the String) or dragged from the SAMPLES tab: every target takes
// the drop, refuses the file, says which file and why, and changes nothing.
#include "KivRefusedFilesFixture.h"

#include "editor/browsers/KivSampleSearchComponent.h"
#include "editor/padeditor/KivMappingEditorComponent.h"
#include "editor/padeditor/KivWaveformComponent.h"

#include <gtest/gtest.h>

using namespace browsertest;

namespace
{
    const juce::String notUtf8 = " (its name is not UTF-8 text and must be renamed to UTF-8 text).";

    // The path as the system's drop gives it: its bytes as they are.
    juce::String droppedPath (const juce::File& folder, const std::string& name)
    {
        const auto bytes = StrayByteNames::bytesOf (folder) + name;
        return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
    }

    juce::String utf8 (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text));
    }
}

// The missing-samples panel: a file so named, dragged from the SAMPLES tab onto the missing path's
// row or dropped there from outside, is taken and refused with its name and the reason; the
// mapping keeps the missing path and the row stays.
TEST (KivStrayNameDrops, TheMissingSamplesPanelTellsWhyItRefusesANameThatIsNotUtf8)
{
    using namespace refusededitor;
    const auto folder = strayNamesFolder ("stray repairs");
    EditorWithPad editor (folder);
    const auto gone = folder.getChildFile ("lost/kick.wav").getFullPathName();
    editor.core().loadFile (gone, 1, 0, false);

    auto& panel = *editor.rig.content().missingSamplesPanel;
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel.isShowing() && panel.list.rows.size() == 1; }));
    ToldLog told;
    told.take (editor.rig);   // what the load said of the missing file
    editor.showFolder (1, folder);

    for (const auto& name : StrayByteNames::names())
    {
        for (const bool fromOutside : { false, true })
        {
            SCOPED_TRACE ((fromOutside ? "dropped from outside: " : "dragged from the SAMPLES tab: ") + shownPath (folder, name));
            ASSERT_EQ (panel.list.rows.size(), 1);
            auto& row = *panel.list.rows[0];

            if (fromOutside)
            {
                const auto dropped = droppedPath (folder, name);
                EXPECT_TRUE (row.isInterestedInFileDrag ({ dropped }));
                row.filesDropped ({ dropped }, 0, 0);
            }
            else
            {
                auto* source = rowByBytes (editor.navigation(), name);
                ASSERT_NE (source, nullptr) << "listed";
                editor.dragRowOnto (*source, row);
            }

            const auto messages = told.take (editor.rig);
            ASSERT_EQ (messages.size(), 1u);
            EXPECT_EQ (messages[0].title, "KIV-Beat: Sample not loaded");
            EXPECT_EQ (messages[0].text, "Failed to read file: " + shownPath (folder, name) + notUtf8 + " The missing sample was not replaced.");
            EXPECT_EQ (editor.core().getSamplePath (1, 0), gone);
            EXPECT_EQ (editor.core().getParams().getRequestedSamplePath (1, 0), gone);
        }
    }

    EXPECT_TRUE (editor.holdsTheUsersSample());
}

// A dropped name whose bytes spell the gate's escape of a stray byte (ED B2 xx, ED B3 xx, which
// are themselves not UTF-8: they would encode a surrogate) is three stray bytes: each target that
// takes drops from outside refuses it and shows each byte as its letter, never the letter of the
// byte the escape stands for.
TEST (KivStrayNameDrops, ADroppedNameSpellingAnEscapeIsShownByEachOfItsBytes)
{
    using namespace refusededitor;
    const auto folder = freshFolder ("escape spellings");
    EditorWithPad editor (folder);
    juce::MemoryBlock wav;
    ASSERT_TRUE (editor.sample.loadFileAsData (wav));

    struct Name
    {
        std::string bytes;
        juce::String shown;
    };

    const Name names[] { { "\xed\xb2\xa9 kick.wav", utf8 ("\xc3\xad\xc2\xb2\xc2\xa9 kick.wav") },       // í ² ©
                         { "snare \xed\xb3\x80.wav", utf8 ("snare \xc3\xad\xc2\xb3\xe2\x82\xac.wav") } }; // í ³ €

    for (const auto& name : names)
        ASSERT_TRUE (StrayByteNames::write (folder, name.bytes, wav));

    const auto gone = folder.getChildFile ("lost/kick.wav").getFullPathName();
    editor.core().loadFile (gone, 1, 0, false);
    auto& panel = *editor.rig.content().missingSamplesPanel;
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel.isShowing() && panel.list.rows.size() == 1; }));
    panel.close();
    editor.grid().showPadEditor (EditorWithPad::pad);
    ToldLog told;
    told.take (editor.rig);

    auto& pageOfPad = *editor.grid().padEditor;
    const auto padCentre = editor.grid().getPadView (EditorWithPad::pad).getBounds().getCentre();

    struct Target
    {
        const char* name;
        juce::FileDragAndDropTarget& target;
        juce::Point<int> at;
        const char* after;
    };

    const Target targets[] { { "the pad grid", editor.grid(), padCentre, " These files were skipped." },
                             { "the waveform", *pageOfPad.waveform, {}, " The sample was left as it was." },
                             { "the mapping tab", pageOfPad.mappingEditor->getTab (0), {}, " The sample was left as it was." },
                             { "the missing sample's row", *panel.list.rows[0], {}, " The missing sample was not replaced." } };

    for (const auto& target : targets)
    {
        for (const auto& name : names)
        {
            SCOPED_TRACE (juce::String (target.name) + ": " + name.shown);
            const auto dropped = droppedPath (folder, name.bytes);
            EXPECT_TRUE (target.target.isInterestedInFileDrag ({ dropped }));
            target.target.filesDropped ({ dropped }, target.at.x, target.at.y);

            const auto messages = told.take (editor.rig);
            ASSERT_EQ (messages.size(), 1u);
            EXPECT_EQ (messages[0].title, "KIV-Beat: Sample not loaded");
            EXPECT_EQ (messages[0].text, "Failed to read file: " + folder.getFullPathName() + "/" + name.shown + notUtf8 + target.after);
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! editor.core().getSampler().isLoading(); }));
            EXPECT_TRUE (editor.holdsTheUsersSample());
            EXPECT_EQ (editor.core().getSamplePath (1, 0), gone);
        }
    }
}
