// Files that must not change a pad, offered the ways a user offers them in the real editor
// (rows of the browser's tabs opened with a double-click or dragged onto a pad, the pad menu):
// the pad keeps what it had, and the user is told which file and why.
#include "BrowserTestSupport.h"

#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/pads/KivPadMessages.h"
#include "editor/shell/KivFileUtilities.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"

#include <gtest/gtest.h>

using namespace browsertest;

namespace refusededitor
{
    // Everything the user was told: the processor's messages and the pads' own alerts.
    struct ToldLog
    {
        std::vector<KivUserMessage> pads;
        KivPadMessages::ScopedRecorder recorder { [this] (const juce::String& title, const juce::String& text) { pads.push_back ({ title, text }); } };

        /** What was told since the last call. A message of the processor opens a modal alert, as it
            does for the user; once everything posted so far has run, the alert of each message is
            up and is closed here, so that it does not hold back the input of the next step. */
        std::vector<KivUserMessage> take (KivCore& core)
        {
            EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());
            juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
            KivEditorTestRig::deliverPending();
            auto all = core.takeUserMessages();
            all.insert (all.end(), pads.begin(), pads.end());
            pads.clear();
            return all;
        }
    };

    juce::File writeTone (const juce::File& file)
    {
        std::vector<float> left (4410, 0.25f), right (4410, -0.25f);
        EXPECT_TRUE (writeWavFile (file, 0, 4410, left.data(), right.data(), 44100.0f));
        return file;
    }

    KivFileListEntryComponent* rowNamed (KivFileNavigation& navigation, const juce::String& name)
    {
        for (auto* row : navigation.fileList.rows)
            if (row->file.getFileName() == name)
                return row;

        return nullptr;
    }

    struct EditorWithPad
    {
        static constexpr int pad = 5;

        KivEditorTestRig rig;
        juce::File sample;

        explicit EditorWithPad (const juce::File& folder)
        {
            rig.openEditor();
            rig.window().setSize (1400, 1002);
            sample = writeTone (folder.getChildFile ("kept.wav"));
            core().getParams().setSamplePath (pad, 0, sample.getFullPathName(), false, true, false, false);
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([this] { return holdsTheUsersSample(); }));
            core().getSampler().getPad (pad).name = "user's pad";

            // The pad becomes the browser's target as a user makes it so: by clicking it.
            rig.click (grid().getPadView (pad));
            EXPECT_EQ (rig.content().sampleBrowser->getTargetPad(), pad);
            core().takeUserMessages();
        }

        KivCore& core() { return *rig.core; }
        KivDrumPadsComponent& grid() { return *rig.content().padGrid; }
        KivFileNavigation& navigation() { return rig.content().sampleBrowser->navigation; }

        bool holdsTheUsersSample()
        {
            const auto* loaded = core().getSampler().getMapping (pad, 0).loadedSample.load();
            return loaded != nullptr && loaded->path == sample.getFullPathName() && loaded->errorText.isEmpty()
                && core().getSamplePath (pad, 0) == sample.getFullPathName();
        }

        void showFolder (int tab, const juce::File& folder)
        {
            rig.content().sampleBrowser->setTab (tab);
            navigation().changeDirectory (folder, {});
            EXPECT_TRUE (settle (navigation()));
        }

        void dragRowOnto (KivFileListEntryComponent& row, juce::Component& target)
        {
            const auto rowPoint = rig.window().getLocalPoint (&row, row.getLocalBounds().getCentre().translated (-60, 0)).toFloat();
            const auto targetPoint = rig.input().centreOf (target);
            rig.input().pressAt (rowPoint);
            rig.input().dragTo (rowPoint.translated (0.0f, 8.0f));
            EXPECT_TRUE (rig.content().isDragAndDropActive());
            rig.input().dragTo (targetPoint);
            rig.input().releaseAt (targetPoint);
        }
    };
}

TEST (KivRefusedFilesEditor, AKitSavedAsAPadFileIsRefusedByEveryWayIntoThePad)
{
    using namespace refusededitor;
    const auto folder = freshFolder ("refused pad files");
    const auto kitAsPad = folder.getChildFile ("whole kit.kivbeatpad");
    ASSERT_TRUE (kitAsPad.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<kivbeat version=\"13\" name=\"Whole Kit\">"
                                           "<pads><pad version=\"13\" name=\"kit pad\"/></pads></kivbeat>"));
    EditorWithPad editor (folder);
    ToldLog told;

    KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest&) { return juce::Array<juce::File> { kitAsPad }; });

    struct Way
    {
        const char* name;
        std::function<void()> offer;
    };

    const Way ways[] {
        { "double-clicked in the KITS tab", [&] {
              editor.showFolder (0, folder);
              auto* row = rowNamed (editor.navigation(), kitAsPad.getFileName());
              ASSERT_NE (row, nullptr);
              editor.rig.input().doubleClick (*row); } },
        { "dragged from the KITS tab onto the pad", [&] {
              editor.showFolder (0, folder);
              auto* row = rowNamed (editor.navigation(), kitAsPad.getFileName());
              ASSERT_NE (row, nullptr);
              editor.dragRowOnto (*row, editor.grid().getPadView (EditorWithPad::pad)); } },
        { "chosen with the pad menu's Load Pad", [&] { editor.grid().getPadView (EditorWithPad::pad).padMenuResult (6); } },
    };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.name);
        way.offer();
        const auto messages = told.take (editor.core());

        EXPECT_TRUE (editor.holdsTheUsersSample());
        EXPECT_EQ (editor.core().getSampler().getPad (EditorWithPad::pad).name, "user's pad");
        EXPECT_NE (editor.core().getPresetName(), "Whole Kit");
        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0].title, "KIV-Beat: Pad file not loaded");
    }
}
