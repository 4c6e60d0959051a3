// Files that must not change a pad, offered the ways a user offers them in the real editor
// (rows of the browser's tabs opened with a double-click or dragged onto a pad, the pad menu):
// the pad keeps what it had, and the user is told which file and why.
#include "KivRefusedFilesFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace browsertest;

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
        const auto messages = told.take (editor.rig);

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

        const auto messages = told.take (editor.rig);
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! editor.core().getSampler().isLoading(); }));
        EXPECT_TRUE (editor.holdsTheUsersSample());
        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0].title, "KIV-Beat: Sample not loaded");
        EXPECT_TRUE (messages[0].text.startsWith ("Failed to read file: " + offer.file.getFullPathName() + " (")) << messages[0].text;
    }
}
