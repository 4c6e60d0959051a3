// Files that must not change a pad, offered the ways a user offers them in the real editor
// (rows of the browser's tabs opened with a double-click or dragged onto a pad, the pad menu):
// the pad keeps what it had, and the user is told which file and why.
#include "BrowserTestSupport.h"

#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/pads/KivPadMessages.h"
#include "editor/shell/KivEditorAlerts.h"
#include "editor/shell/KivFileUtilities.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace browsertest;

namespace refusededitor
{
    // Everything the user was told: the processor's messages and the pads' own alerts.
    struct ToldLog
    {
        std::vector<KivUserMessage> pads;
        KivPadMessages::ScopedRecorder recorder { [this] (const juce::String& title, const juce::String& text) { pads.push_back ({ title, text }); } };

        /** What was told since the last call. A message of the processor shows an alert over the
            editor, as it does for the user; once everything posted so far has run, the alert of
            each message is up or waits and is closed here, so that it does not cover the next
            step's target. */
        std::vector<KivUserMessage> take (KivCore& core)
        {
            EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());

            if (auto* alerts = KivEditorAlerts::current())
                while (alerts->isShowingAlert())
                    alerts->dismiss();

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

            // The drag before this one ends once its image has gone, which JUCE does later.
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([this] { return ! rig.content().isDragAndDropActive(); }));
            rig.input().pressAt (rowPoint);
            rig.input().dragTo (rowPoint.translated (0.0f, 8.0f));
            EXPECT_TRUE (rig.content().isDragAndDropActive());
            rig.input().dragTo (targetPoint);
            rig.input().releaseAt (targetPoint);
            EXPECT_TRUE (KivEditorTestRig::waitUntil ([this] { return ! rig.content().isDragAndDropActive(); }));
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

namespace refusededitor
{
    juce::File writeBytes (const juce::File& file, const juce::String& text)
    {
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // A 2 GB WAV whose header tells the truth about its size, made without writing it.
    juce::File sparseWav (const juce::File& file)
    {
        constexpr juce::int64 size = 2000000000;
        juce::MemoryOutputStream header;
        header.write ("RIFF", 4);
        header.writeInt ((int) (size - 8));
        header.write ("WAVEfmt ", 8);
        for (const int value : { 16 })
            header.writeInt (value);
        header.writeShort (1);
        header.writeShort (2);
        header.writeInt (44100);
        header.writeInt (44100 * 4);
        header.writeShort (4);
        header.writeShort (16);
        header.write ("data", 4);
        header.writeInt ((int) (size - 44));
        EXPECT_TRUE (file.replaceWithData (header.getData(), header.getDataSize()));
        EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) size), 0);
        return file;
    }
}

TEST (KivRefusedFilesEditor, SamplesThatCannotBeReadNeverReplaceThePadsSampleAndTheUserIsTold)
{
    using namespace refusededitor;
    const auto folder = freshFolder ("refused samples");
    const auto fifo = folder.getChildFile ("pipe.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto empty = writeBytes (folder.getChildFile ("empty.wav"), {});
    const auto text = writeBytes (folder.getChildFile ("notes.wav"), "these are my notes, not audio");
    const auto sparse = sparseWav (folder.getChildFile ("sparse.wav"));
    const auto zero = folder.getChildFile ("zero.wav");
    ASSERT_EQ (::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);

    EditorWithPad editor (folder);
    ToldLog told;

    struct Offer
    {
        const char* way;
        juce::File file;
    };

    std::vector<Offer> offers;
    for (const auto& file : { fifo, empty, text, sparse, zero })
        offers.push_back ({ "double-clicked in the SAMPLES tab", file });
    for (const auto& file : { empty, sparse, text })
        offers.push_back ({ "dragged from the SAMPLES tab onto the pad", file });
    for (const auto& file : { empty, sparse, text })
        offers.push_back ({ "dragged from the SAMPLES tab onto the waveform", file });

    for (const auto& offer : offers)
    {
        SCOPED_TRACE (juce::String (offer.way) + ": " + offer.file.getFileName());
        const bool ontoWaveform = juce::String (offer.way).endsWith ("waveform");

        if (ontoWaveform && ! editor.grid().isPadEditorShown())
            editor.grid().showPadEditor (EditorWithPad::pad);

        editor.showFolder (1, folder);
        auto* row = rowNamed (editor.navigation(), offer.file.getFileName());
        ASSERT_NE (row, nullptr) << "listed in the SAMPLES tab";

        if (juce::String (offer.way).startsWith ("double"))
            editor.rig.input().doubleClick (*row);
        else if (ontoWaveform)
            editor.dragRowOnto (*row, *editor.grid().padEditor->waveform);
        else
            editor.dragRowOnto (*row, editor.grid().getPadView (EditorWithPad::pad));

        const auto messages = told.take (editor.core());
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! editor.core().getSampler().isLoading(); }));
        EXPECT_TRUE (editor.holdsTheUsersSample());
        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0].title, "KIV-Beat: Sample not loaded");
        EXPECT_TRUE (messages[0].text.startsWith ("Failed to read file: " + offer.file.getFullPathName() + " (")) << messages[0].text;
    }
}
