// A kit name of about a megabyte restored with the host's project, then the user clicks Save: the
// save dialog is offered a name of bounded length (JUCE's text layout crashed on the whole one),
// and never one of a hidden file. And the preset browser keeps the metadata of a preset file to
// bounded lengths.

#include "editor/browsers/KivPresetEntry.h"
#include "editor/pads/KivDrumPadComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/pads/KivPadMessages.h"
#include "editor/shell/platform/KivFileChooser.h"
#include "model/KivSampler.h"
#include "model/KivTextLimits.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

namespace longnameseditor
{
    juce::String megabyteName()
    {
        return juce::String::repeatedString ("Long Kit ", 1 << 17);
    }

    // A kit restored with the host's project, named as the host's state names it.
    void restoreKitNamed (KivCore& core, const juce::String& name)
    {
        juce::XmlElement kit ("kivbeat");
        kit.setAttribute ("version", 13);
        kit.setAttribute ("name", name);
        kit.createNewChildElement ("pads");
        juce::MemoryBlock state;
        juce::AudioProcessor::copyXmlToBinary (kit, state);
        core.setStateInformation (state.getData(), (int) state.getSize());
    }

    // As long as a name read from outside may be, with letters of two, three and four bytes in
    // UTF-8 so that a cut at the byte limit would fall inside one.
    juce::String nameAtTheBound()
    {
        const auto word = juce::String (juce::CharPointer_UTF8 ("Gro\xc3\x9f-Trommel \xe5\xa4\xaa\xe9\xbc\x93 \xf0\x9f\xa5\x81 "));
        return juce::String::repeatedString (word, KivTextLimits::maxNameLength).substring (0, KivTextLimits::maxNameLength);
    }
}

TEST (KivLongNamesEditor, ASaveAfterAStateWithAHugeKitNameProposesABoundedName)
{
    const auto huge = longnameseditor::megabyteName();
    KivEditorTestRig rig;
    rig.openEditor();

    longnameseditor::restoreKitNamed (*rig.core, huge);

    KivFileChooserRequest asked;
    bool wasAsked = false;
    KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest& request)
    {
        asked = request;
        wasAsked = true;
        return juce::Array<juce::File>();
    });

    rig.click (*rig.content().toolbar->saveButton);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return wasAsked; }));

    const auto proposed = asked.startFolder.getFileNameWithoutExtension();
    EXPECT_LE (proposed.length(), KivTextLimits::maxNameLength);
    EXPECT_TRUE (huge.startsWith (proposed));
}

TEST (KivLongNamesEditor, PresetMetadataIsKeptToBoundedLengths)
{
    const auto huge = longnameseditor::megabyteName();
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("metadata");
    folder.createDirectory();
    const auto file = folder.getChildFile ("Long.kivbeat");

    juce::XmlElement kit ("kivbeat");
    for (const auto* name : { "author", "soundbank", "tags", "description" })
        kit.setAttribute (name, huge);
    ASSERT_TRUE (kit.writeTo (file));

    auto entry = KivPresetEntry::fromFile (file, folder, 0);
    EXPECT_TRUE (entry.readMetadata().isEmpty());

    EXPECT_EQ (entry.author.length(), KivTextLimits::maxNameLength);
    EXPECT_EQ (entry.soundbank.length(), KivTextLimits::maxNameLength);
    EXPECT_EQ (entry.description.length(), KivTextLimits::maxTextLength);
    EXPECT_LE (entry.getTagText().length(), KivTextLimits::maxTextLength);
    EXPECT_GT (entry.tags.size(), 1);

    for (const auto& tag : entry.tags)
        EXPECT_LE (tag.length(), KivTextLimits::maxNameLength);
}

// A kit name at the bound on names read from outside: Save proposes a file name the file system
// takes (255 bytes, the extension kept, no character cut in two), and saving under it works. A name
// too long for the file system, typed by the user, is refused with that reason, not with a folder
// that could not be written. The pad file's save proposes a fitting name from the pad's name too.
TEST (KivLongNamesEditor, TheSaveChoosersProposeNamesTheFileSystemTakesAndAFailedSaveSaysWhy)
{
    const auto name = longnameseditor::nameAtTheBound();
    ASSERT_EQ (name.length(), KivTextLimits::maxNameLength);
    KivEditorTestRig rig;
    rig.openEditor();
    longnameseditor::restoreKitNamed (*rig.core, name);
    ASSERT_EQ (rig.core->getPresetName(), name);

    juce::Array<KivFileChooserRequest> asked;
    juce::File answer;
    KivFileChoosers::ScopedAnswerer answering ([&] (const KivFileChooserRequest& request)
    {
        asked.add (request);
        return juce::Array<juce::File> { answer == juce::File() ? request.startFolder : answer };
    });

    rig.click (*rig.content().toolbar->saveButton);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return asked.size() == 1; }));
    const auto proposed = asked[0].startFolder;
    const auto fileName = proposed.getFileName();
    EXPECT_LE (fileName.getNumBytesAsUTF8(), 255u);
    EXPECT_GT (fileName.getNumBytesAsUTF8(), 240u) << "cut at the limit, not far below it";
    EXPECT_TRUE (fileName.endsWith (".kivbeat"));
    EXPECT_TRUE (name.startsWith (proposed.getFileNameWithoutExtension())) << "no character cut in two";

    // The proposal answered: saved where it says, the kit named after its file.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return proposed.existsAsFile(); }));
    EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    EXPECT_TRUE (rig.core->takeUserMessages().empty());
    EXPECT_EQ (rig.core->getPresetPath(), proposed.getFullPathName());

    // The whole name typed into the chooser: too long, and the message says so.
    answer = proposed.getSiblingFile (name + ".kivbeat");
    rig.click (*rig.content().toolbar->saveButton);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return asked.size() == 2; }));
    EXPECT_TRUE (KivEditorTestRig::waitForPostedMessages());
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    const auto told = rig.core->takeUserMessages();
    ASSERT_EQ (told.size(), 1u);
    EXPECT_EQ (told[0].title, "KIV-Beat: Preset not saved");
    EXPECT_TRUE (told[0].text.contains ("the file name is too long for the file system")) << told[0].text.substring (0, 200);
    EXPECT_LT (told[0].text.length(), 600) << "the path of 4000 characters is shown shortened, so the reason is seen at once";
    EXPECT_FALSE (told[0].text.contains ("Cannot write into"));
    EXPECT_EQ (rig.core->getPresetPath(), proposed.getFullPathName()) << "a failed save changes nothing";

    // "Save Pad" of a pad with such a name; its chooser opens in the music folder.
    answer = juce::File();
    ASSERT_TRUE (juce::File::getSpecialLocation (juce::File::userMusicDirectory).createDirectory());
    std::vector<juce::String> padMessages;
    KivPadMessages::ScopedRecorder recorder ([&] (const juce::String&, const juce::String& text) { padMessages.push_back (text); });
    auto& grid = *rig.content().padGrid;
    rig.core->getSampler().getPad (2).name = name;
    grid.getPadView (2).refreshName();
    grid.getPadView (2).padMenuResult (5);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return asked.size() == 3; }));
    const auto padFile = asked[2].startFolder;
    EXPECT_LE (padFile.getFileName().getNumBytesAsUTF8(), 255u);
    EXPECT_TRUE (padFile.getFileName().endsWith (".kivbeatpad"));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return padFile.existsAsFile(); }));
    EXPECT_TRUE (padMessages.empty()) << (padMessages.empty() ? juce::String() : padMessages.front().substring (0, 300));
}

// A kit or pad whose name starts with a dot is proposed under a name that does not: a hidden file
// would be saved where no chooser lists it (".kivbeat" became ".kivbeat.kivbeat").
TEST (KivLongNamesEditor, TheSaveChoosersNeverProposeAHiddenFile)
{
    KivEditorTestRig rig;
    rig.openEditor();
    ASSERT_TRUE (juce::File::getSpecialLocation (juce::File::userMusicDirectory).createDirectory());

    juce::Array<KivFileChooserRequest> asked;
    KivFileChoosers::ScopedAnswerer answering ([&] (const KivFileChooserRequest& request)
    {
        asked.add (request);
        return juce::Array<juce::File>();
    });

    struct Case { const char* name; const char* kit; const char* pad; };
    const Case cases[] {
        { ".Kick", "Kick.kivbeat", "Kick.kivbeatpad" },
        { ".kivbeat", "kivbeat.kivbeat", "kivbeat.kivbeatpad" },
        { " . .Snare", "Snare.kivbeat", "Snare.kivbeatpad" },
        { "..", "Untitled.kivbeat", "Untitled.kivbeatpad" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        asked.clear();
        longnameseditor::restoreKitNamed (*rig.core, c.name);
        ASSERT_EQ (rig.core->getPresetName(), c.name);
        rig.click (*rig.content().toolbar->saveButton);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return asked.size() == 1; }));
        EXPECT_EQ (asked[0].startFolder.getFileName(), c.kit);

        auto& grid = *rig.content().padGrid;
        rig.core->getSampler().getPad (2).name = c.name;
        grid.getPadView (2).refreshName();
        grid.getPadView (2).padMenuResult (5);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return asked.size() == 2; }));
        EXPECT_EQ (asked[1].startFolder.getFileName(), c.pad);
    }
}
