// Undo and redo of a pad file loaded onto a pad of two velocity layers, in the real editor, each
// way a user loads one (the KITS tab, the pad menu, the clipboard): undo gives the old pad back and redo exactly the loaded one, as the user
// sees them (the pad's name, the pad editor's mapping tabs) and as they play.
#include "../browsers/KivRefusedFilesFixture.h"
#include "KivShellTestSupport.h"

#include "editor/shell/ToolbarComponent.h"
#include "support/KivLayeredPads.h"

namespace padloadundo
{
    using refusededitor::EditorWithPad;
    constexpr int pad = EditorWithPad::pad;

    // The name on the pad and the mapping tabs its pad editor shows; the editor is closed again
    // after.
    struct Shown
    {
        juce::String name;
        int tabs = 0;

        bool operator== (const Shown& other) const { return name == other.name && tabs == other.tabs; }
    };

    void PrintTo (const Shown& shown, std::ostream* out)
    {
        *out << "\"" << shown.name << "\" with " << shown.tabs << " mapping tabs";
    }

    Shown shownOf (EditorWithPad& editor, const juce::String& expectedName)
    {
        auto& view = editor.grid().getPadView (pad);

        // The name is redrawn once the pad's thumbnail job has run.
        KivEditorTestRig::waitUntil ([&] { return view.getNameText() == expectedName; }, 5000);
        Shown shown { view.getNameText() };

        editor.rig.click (view.editIcon);
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return editor.grid().isPadEditorShown(); }));
        auto& page = *editor.grid().padEditor;

        for (int tab = 0; tab < KivKitShape::mappingsPerPad; ++tab)
            if (page.mappingEditor->getTab (tab).isVisible())
                ++shown.tabs;

        editor.rig.click (*page.closeButton);
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! editor.grid().isPadEditorShown(); }));
        return shown;
    }
}

TEST (KivPadLoadUndo, RedoAfterUndoingAPadFileLoadGivesTheLoadedPadWhicheverWayItArrived)
{
    using namespace padloadundo;
    using namespace KivLayeredPads;
    const auto folder = browsertest::freshFolder ("pad files");
    EditorWithPad editor (folder);
    auto& core = editor.core();
    core.setRateAndBufferSizeDetails (KivLayeredPads::rate, KivLayeredPads::block);
    core.prepareToPlay (KivLayeredPads::rate, KivLayeredPads::block);

    // The click that made the pad the browser's target played it on the editor's keyboard: the
    // next blocks play that note, before any render that is compared.
    notesOf (core, pad);

    const auto oldFile = writePadFile (core, folder, 60, "Kick2L", { { 0.25f, 0, 63 }, { 0.75f, 64, 127 } });
    const auto padFile = writePadFile (core, folder, 61, "PadFile", { { -0.5f, 0, 127 } });
    KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest&) { return juce::Array<juce::File> { padFile }; });

    auto& toolbar = *editor.rig.content().toolbar;
    const auto settled = [&] { return KivEditorTestRig::waitUntil ([&] { return samplesPlay (core, pad); }); };

    struct Way
    {
        const char* name;
        std::function<void()> load;
    };

    const Way ways[] {
        { "dragged from the KITS tab onto the pad", [&] {
              editor.showFolder (0, folder);
              auto* row = refusededitor::rowNamed (editor.navigation(), padFile.getFileName());
              ASSERT_NE (row, nullptr);
              editor.dragRowOnto (*row, editor.grid().getPadView (pad)); } },
        { "double-clicked in the KITS tab", [&] {
              editor.showFolder (0, folder);
              auto* row = refusededitor::rowNamed (editor.navigation(), padFile.getFileName());
              ASSERT_NE (row, nullptr);
              editor.rig.input().doubleClick (*row); } },
        { "chosen with the pad menu's Load Pad", [&] { editor.grid().getPadView (pad).padMenuResult (6); } },
        { "pasted onto the pad from the clipboard", [&] {
              juce::SystemClipboard::copyTextToClipboard (padFile.loadFileAsString());
              editor.rig.click (editor.grid().getPadView (pad).pasteIcon); } },
    };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);

        // Pad 5 becomes "Kick2L" of two velocity layers, a step of its own.
        core.loadFile (oldFile.getFullPathName(), pad, 0, false);
        ASSERT_TRUE (settled());
        const auto oldDocument = documentOf (core, pad);
        const auto oldNotes = notesOf (core, pad);
        ASSERT_EQ (shownOf (editor, "Kick2L"), (Shown { "Kick2L", 2 }));

        way.load();
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return core.getSampler().getPad (pad).name == "PadFile"; }));
        ASSERT_TRUE (settled());
        const auto loadedDocument = documentOf (core, pad);
        const auto loadedNotes = notesOf (core, pad);
        EXPECT_EQ (shownOf (editor, "PadFile"), (Shown { "PadFile", 1 }));
        ASSERT_GT (largestDifference (oldNotes, loadedNotes), 0.1f) << "the two pads sound apart";

        editor.rig.click (*toolbar.undoButton);
        ASSERT_TRUE (settled());
        EXPECT_EQ (shownOf (editor, "Kick2L"), (Shown { "Kick2L", 2 }));
        EXPECT_EQ (documentOf (core, pad), oldDocument);
        EXPECT_LT (largestDifference (notesOf (core, pad), oldNotes), 1.0e-5f);

        editor.rig.click (*toolbar.redoButton);
        ASSERT_TRUE (settled());
        EXPECT_EQ (shownOf (editor, "PadFile"), (Shown { "PadFile", 1 }));
        EXPECT_EQ (documentOf (core, pad), loadedDocument);
        EXPECT_LT (largestDifference (notesOf (core, pad), loadedNotes), 1.0e-5f);

        KivShellTestSupport::closeAlerts (editor.rig);
    }
}
