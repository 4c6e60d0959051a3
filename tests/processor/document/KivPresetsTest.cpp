/*
 * Exercises the preset side of the core through a KivCoreRig fixture. It covers saving a kit to a
 * file, what a save writes into the XML document and keeps from it, and how failed saves leave the
 * current name and path alone. It also covers the default preset, undo and redo announcements, the
 * init preset's clearing of sample mappings, and which folder presets start in. Each test gets a
 * fresh rig, files go under the home folder's Kits folder via presetIn, and messages the sampler
 * sends are captured with ActionMessageLog.
 */
#include "model/KivConstants.h"
#include "processor/KivPropertiesBase.h"
#include "support/ActionMessageLog.h"
#include "support/KivCoreRig.h"

namespace
{
    // Only builds the path under the home folder; nothing is created on disk here.
    juce::File presetIn (const juce::String& folder, const juce::String& name)
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (folder).getChildFile (name);
    }
}

class KivPresets : public ::testing::Test
{
protected:
    KivCoreRig rig;
    // Shortcut to the core's parameters, used to plant sample paths and read them back.
    Params& params() { return rig.core->getParams(); }
};

TEST_F (KivPresets, SavingNamesTheKitAfterTheFileAndWritesBothIntoTheDocument)
{
    const auto file = presetIn ("Kits", "Rock.kivbeat");
    // ASSERT rather than EXPECT because every check below reads the saved file, so a failed save
    // would only produce a cascade of unrelated failures.
    ASSERT_TRUE (rig.core->savePreset (file.getFullPathName()).wasOk());

    // The kit name is the file name without its extension: Rock.kivbeat gives Rock.
    EXPECT_EQ (rig.core->getPresetName(), "Rock");
    EXPECT_EQ (rig.core->getPresetPath(), file.getFullPathName());

    const auto text = file.loadFileAsString();
    // On failure the first 60 characters are printed to show what was written instead.
    EXPECT_TRUE (text.startsWith ("<?xml")) << text.substring (0, 60);
    // The saved text must use CRLF line endings.
    EXPECT_TRUE (text.contains ("\r\n"));

    const auto document = juce::parseXML (file);
    ASSERT_NE (document, nullptr);
    // The document's root tag and its name and path attributes mirror what the core's getters
    // report.
    EXPECT_TRUE (document->hasTagName ("kivbeat"));
    EXPECT_EQ (document->getStringAttribute ("name"), "Rock");
    EXPECT_EQ (document->getStringAttribute ("path"), file.getFullPathName());
}

TEST_F (KivPresets, AFailedSaveReportsItAndChangesNeitherNameNorPath)
{
    rig.core->setPresetName ("Before");
    rig.core->setPresetPath ("/somewhere/Before.kivbeat");

    // Neither target can be written: one lies under /proc and the other is relative. Each must
    // fail without touching the current name or path.
    for (const auto* target : { "/proc/kivbeat/Nope.kivbeat", "relative/Nope.kivbeat" })
    {
        SCOPED_TRACE (target);
        EXPECT_TRUE (rig.core->savePreset (target).failed());
        EXPECT_EQ (rig.core->getPresetName(), "Before");
        EXPECT_EQ (rig.core->getPresetPath(), "/somewhere/Before.kivbeat");
    }

    // A folder standing where the file should go is never replaced.
    const auto folder = presetIn ("Kits", "Folder.kivbeat");
    // The directory at the target path must survive the failed save; isDirectory checks it was
    // neither removed nor replaced by a file.
    folder.createDirectory();
    EXPECT_TRUE (rig.core->savePreset (folder.getFullPathName()).failed());
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (KivPresets, SavingOverAPresetKeepsTheMetadataTheBrowserWroteIntoIt)
{
    const auto file = presetIn ("Kits", "Tagged.kivbeat");
    ASSERT_TRUE (rig.core->savePreset (file.getFullPathName()).wasOk());

    auto document = juce::parseXML (file);
    // These attributes are not set by the core. They are written straight into the file, and the
    // second save must carry them over unchanged.
    document->setAttribute ("author", "Ana");
    document->setAttribute ("soundbank", "Vintage");
    document->setAttribute ("tags", "rock;dry");
    document->setAttribute ("description", "Room kit");
    ASSERT_TRUE (document->writeTo (file));

    ASSERT_TRUE (rig.core->savePreset (file.getFullPathName()).wasOk());
    const auto saved = juce::parseXML (file);
    EXPECT_EQ (saved->getStringAttribute ("author"), "Ana");
    EXPECT_EQ (saved->getStringAttribute ("soundbank"), "Vintage");
    EXPECT_EQ (saved->getStringAttribute ("tags"), "rock;dry");
    EXPECT_EQ (saved->getStringAttribute ("description"), "Room kit");
}

TEST_F (KivPresets, TheDefaultPresetGoesIntoThePresetsFolderWithoutChangingTheCurrentPreset)
{
    rig.core->setPresetName ("Current");
    // Writing the default preset must not rename the current one.
    ASSERT_TRUE (rig.core->saveDefaultPreset().wasOk());
    EXPECT_EQ (rig.core->getPresetName(), "Current");

    // getDefaultPresetFile gives a path string, wrapped in a File to inspect it.
    const juce::File defaultFile (rig.core->getProperties().getDefaultPresetFile());
    EXPECT_TRUE (defaultFile.existsAsFile());
    EXPECT_EQ (defaultFile.getFileName(), "default.kivbeat");
}

TEST_F (KivPresets, UndoAndRedoSayWhatTheyDidEvenWithAnEmptyHistory)
{
    ActionMessageLog log (rig.core->getSampler());
    // With nothing in the history, undo and redo must each still send their message to the
    // sampler's listeners.
    rig.core->undo();
    rig.core->redo();
    EXPECT_TRUE (log.waitFor ("undo"));
    EXPECT_TRUE (log.waitFor ("redo"));
}

// A kit load clears all 512 mappings, and the open editor has about 140 listeners on the sampler,
// each posted its own message for every "Load Sample!": one a mapping flooded the message thread.
TEST_F (KivPresets, TheInitPresetsClearsOnTheMessageThreadAreAnnouncedOnce)
{
    // Plants paths in mappings 0 to 7 of pad 9 so the init preset has several mappings to clear.
    for (int mapping = 0; mapping < 8; ++mapping)
        params().setSamplePath (9, mapping, "/gone/hit" + juce::String (mapping) + ".wav", false, false, false, false);

    ActionMessageLog log (rig.core->getSampler());
    rig.core->loadInitPreset (false);

    // "PresetChanged" is sent after the pads are reset, so everything sent before it has arrived.
    ASSERT_TRUE (log.waitFor (KivConstants::Message::presetChanged));
    // Eight cleared mappings must still yield exactly one loadSample message.
    EXPECT_EQ (log.countOf (KivConstants::Message::loadSample), 1);

    for (int mapping = 0; mapping < 8; ++mapping)
        EXPECT_TRUE (params().getRequestedSamplePath (9, mapping).isEmpty());
}

TEST_F (KivPresets, ThePresetFolderIsTheCurrentPresetsFolderOrTheMusicFolder)
{
    // Without a music folder the home folder stands in (see KivPresetFilesTest).
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getFullPathName();
    // createDirectory also succeeds when the folder already exists, so this only makes sure there
    // is a music folder to fall back to.
    ASSERT_TRUE (juce::File (music).createDirectory());
    EXPECT_EQ (rig.core->getPresetFolder(), music);

    const auto file = presetIn ("Kits", "Here.kivbeat");
    ASSERT_TRUE (rig.core->savePreset (file.getFullPathName()).wasOk());
    // After a save, the folder follows the saved preset's parent directory.
    EXPECT_EQ (rig.core->getPresetFolder(), file.getParentDirectory().getFullPathName());

    // Once the file is deleted, the folder falls back to the music folder even though the core
    // still holds the old path.
    file.deleteFile();
    EXPECT_EQ (rig.core->getPresetFolder(), music) << "a preset that is gone";
}
