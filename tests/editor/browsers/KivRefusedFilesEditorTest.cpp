// Files that must not change a pad, offered the ways a user offers them in the real editor
// (rows of the browser's tabs opened with a double-click or dragged onto a pad, the pad menu):
// the pad keeps what it had, and the user is told which file and why.
#include "KivRefusedFilesFixture.h"

#include "support/KivUndecodableKit.h"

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

namespace refusededitor
{
    // The row as painted beside a row of the same place for a file of the name's UTF-8 spelling
    // (made in `spelled`): the pixels that differ. Names that are not UTF-8 are drawn as letters.
    int pixelsDrawnOtherwise (KivFileListEntryComponent& row, const juce::File& spelled, IKivSelectedCallback& callback)
    {
        const auto twinFile = spelled.getChildFile (KivFileNameText::readable (row.file.getFileName()));
        EXPECT_TRUE (row.isFolder ? twinFile.createDirectory().wasOk() : twinFile.replaceWithText ("x"));
        KivFileListEntryComponent twin (twinFile, callback, row.index);
        twin.isSelected = row.isSelected;
        twin.isHovered = row.isHovered;
        twin.setBounds (row.getLocalBounds());

        const auto drawn = KivEditorTestRig::snapshot (row), expected = KivEditorTestRig::snapshot (twin);
        int differing = 0;

        for (int y = 0; y < drawn.getHeight(); ++y)
            for (int x = 0; x < drawn.getWidth(); ++x)
                differing += drawn.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

        return differing;
    }

    std::vector<std::string> strayNamesWithTheFolder()
    {
        auto names = StrayByteNames::names();
        names.push_back (strayFolderName);
        return names;
    }
}

// A sample pack with names that are not UTF-8 in the SAMPLES tab (JUCE's listing of such a folder
// wrote past its block): every name is listed and drawn as its letters; each file opened is
// refused with its name and the reason and the pad keeps its sample; the folder so named is not
// gone into, nor made a favourite.
TEST (KivRefusedFilesEditor, NamesThatAreNotUtf8AreListedReadablyInTheSamplesTabAndRefusedWhenOpened)
{
    using namespace refusededitor;
    const auto folder = strayNamesFolder ("old pack");
    const auto spelled = freshFolder ("old pack spelled");
    EditorWithPad editor (folder);
    auto& navigation = editor.navigation();
    ToldLog told;
    editor.showFolder (1, folder);

    const auto names = strayNamesWithTheFolder();
    EXPECT_EQ (navigation.fileList.rows.size(), (int) names.size() + 1) << "every name and the pad's own kept.wav";

    for (const auto& name : names)
    {
        SCOPED_TRACE (shownPath (folder, name));
        auto* row = rowByBytes (navigation, name);
        ASSERT_NE (row, nullptr) << "not listed";
        EXPECT_EQ (pixelsDrawnOtherwise (*row, spelled, navigation.fileList), 0);
    }

    for (const auto& name : StrayByteNames::names())
    {
        SCOPED_TRACE (shownPath (folder, name));
        editor.rig.input().doubleClick (*rowByBytes (navigation, name));
        const auto messages = told.take (editor.rig);

        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! editor.core().getSampler().isLoading(); }));
        EXPECT_TRUE (editor.holdsTheUsersSample());
        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0].title, "KIV-Beat: Sample not loaded");
        EXPECT_EQ (messages[0].text, "Failed to read file: " + shownPath (folder, name)
                                     + " (its name is not UTF-8 text and must be renamed to UTF-8 text). The sample was left as it was.");
    }

    auto* folderRow = rowByBytes (navigation, strayFolderName);
    ASSERT_NE (folderRow, nullptr);
    const auto folderFile = folderRow->file;
    const auto refusedFolder = "The folder \"" + shownPath (folder, strayFolderName)
                               + "\" cannot be used: its name is not UTF-8 text and must be renamed to UTF-8 text.";

    editor.rig.input().doubleClick (*folderRow);
    auto messages = told.take (editor.rig);
    EXPECT_EQ (navigation.getCurrentFolder(), folder.getFullPathName());
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "KIV-Beat: Folder not opened");
    EXPECT_EQ (messages[0].text, refusedFolder);

    navigation.addFavorite (folderFile);
    messages = told.take (editor.rig);
    EXPECT_TRUE (navigation.getFavorites().isEmpty());
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].text, refusedFolder);
    EXPECT_TRUE (editor.holdsTheUsersSample());
}

// The same pack in the KITS tab with a kit whose name is not UTF-8: listed, and refused when
// opened with its name and the reason; the kit in use stays.
TEST (KivRefusedFilesEditor, AKitWhoseNameIsNotUtf8IsListedInTheKitsTabAndRefusedWhenOpened)
{
    using namespace refusededitor;
    const auto folder = strayNamesFolder ("old kits");
    const std::string kitName = "\xe0 la carte.kivbeat";
    EditorWithPad editor (folder);
    const auto kitText = KivUndecodableKit::kitDocument ({ { editor.sample.getFullPathName() } });
    ASSERT_TRUE (StrayByteNames::write (folder, kitName, juce::MemoryBlock (kitText.toRawUTF8(), kitText.getNumBytesAsUTF8())));
    const auto presetBefore = editor.core().getPresetPath();
    ToldLog told;
    editor.showFolder (0, folder);

    ASSERT_NE (rowByBytes (editor.navigation(), strayFolderName), nullptr) << "the folder is listed";
    auto* kitRow = rowByBytes (editor.navigation(), kitName);
    ASSERT_NE (kitRow, nullptr) << "the kit is listed";

    editor.rig.input().doubleClick (*kitRow);
    const auto messages = told.take (editor.rig);

    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! editor.core().getSampler().isLoading(); }));
    EXPECT_TRUE (editor.holdsTheUsersSample());
    EXPECT_EQ (editor.core().getSampler().getPad (EditorWithPad::pad).name, "user's pad");
    EXPECT_EQ (editor.core().getPresetPath(), presetBefore);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_TRUE (messages[0].text.contains (shownPath (folder, kitName))) << messages[0].text;
    EXPECT_TRUE (messages[0].text.contains ("its name is not UTF-8 text and must be renamed to UTF-8 text")) << messages[0].text;
}
