// The editor of an instance made in a process whose home, temporary and working folders have
// names that are not UTF-8: it opens, says once in its own box which folders cannot be used and
// that their names must be renamed to UTF-8 text, and makes nothing under another spelling of them.

#include "editor/browsers/BrowserTestSupport.h"
#include "editor/browsers/KivPresetBrowserComponent.h"
#include "editor/padeditor/KivSliceMidiExport.h"
#include "editor/pads/KivPadExport.h"
#include "editor/shell/KivEditorAlerts.h"
#include "model/KivConstants.h"
#include "model/KivFileNameText.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivPendingAlerts.h"
#include "support/KivAudioFixtures.h"
#include "support/KivEditorTestRig.h"
#include "support/StrayHomeFolders.h"

#include <gtest/gtest.h>

TEST (KivStrayHomeFoldersEditor, TheEditorSaysOnceWhichFoldersCannotBeUsedAndMakesNothingUnderAnotherSpelling)
{
    StrayHomeFolders folders;
    ASSERT_TRUE (folders.ready());

    {
        KivEditorTestRig rig;
        rig.openEditor().setSize (1400, 1002);
        ASSERT_TRUE (rig.content().alerts->isShowingAlert());

        auto& box = rig.content().alerts->box;
        EXPECT_EQ (box.getNotice().title, KivFileNameText::systemFolderRefusedTitle);
        const auto shown = box.text.getText();

        // Each folder to rename named as its letters: the home (holding the settings folder), the
        // temporary and the working folder.
        for (const auto* told : { "the name of its folder \"h\xc3\xa0ome long user folder\" is not UTF-8 text and must be renamed to UTF-8 text",
                                  "/t\xc3\xa8mp long folder name\" cannot be used: its name is not UTF-8 text and must be renamed to UTF-8 text",
                                  "/w\xc3\xb6rk long folder name\" cannot be used: its name is not UTF-8 text and must be renamed to UTF-8 text" })
            EXPECT_TRUE (shown.contains (juce::String::fromUTF8 (told))) << told << "\n" << shown;

        EXPECT_EQ (rig.closeAlerts(), 1) << "one box for all of them";

        // Told once: the same instance's editor opened again shows nothing.
        rig.closeEditor();
        rig.openEditor().setSize (1400, 1002);
        ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
        EXPECT_FALSE (rig.content().alerts->isShowingAlert()) << rig.content().alerts->box.getNotice().title;
    }

    EXPECT_EQ (folders.entriesOfRoot(), (std::set<std::string> { StrayHomeFolders::homeName, StrayHomeFolders::temporaryName,
                                                                  StrayHomeFolders::workingName }));

    for (const auto* name : { StrayHomeFolders::homeName, StrayHomeFolders::temporaryName, StrayHomeFolders::workingName })
        EXPECT_TRUE (folders.entriesOf (name).empty()) << name;
}

// Problems told while no editor is open, more than are kept, push out older problems but never the
// notice that is told only once: the editor opened later shows it first.
TEST (KivStrayHomeFoldersEditor, ProblemsPastTheBoundBeforeTheEditorOpensLeaveTheFolderNoticeToBeShown)
{
    StrayHomeFolders folders;
    ASSERT_TRUE (folders.ready());

    KivEditorTestRig rig;
    for (int n = 0; n <= (int) KivPendingAlerts::maxKept; ++n)
        rig.core->reportProblem ("KIV-Beat: Preset not loaded", "problem " + juce::String (n));

    rig.openEditor().setSize (1400, 1002);
    ASSERT_TRUE (rig.content().alerts->isShowingAlert());
    EXPECT_EQ (rig.content().alerts->box.getNotice().title, KivFileNameText::systemFolderRefusedTitle);
    EXPECT_EQ (rig.closeAlerts(), 2) << "the folder notice, then the newest problem";
}

// With neither a music nor a home folder to use, the sample browser's tabs show the root folder
// but store no folder the user did not go to; and with no settings folder the preset browser
// reads and writes no favourites, not even beside the presets it lists.
TEST (KivStrayHomeFoldersEditor, TheBrowsersStoreNoFallbackFolderAndKeepNoFavourites)
{
    StrayHomeFolders folders;
    ASSERT_TRUE (folders.ready());

    const auto preset = folders.utf8Folder().getChildFile ("Presets/Bank/Tag/One.kivbeat");
    ASSERT_TRUE (preset.getParentDirectory().createDirectory());
    const auto favourites = preset.getSiblingFile ("favorite.txt");

    KivEditorTestRig rig;
    ASSERT_TRUE (rig.core->savePreset (preset.getFullPathName()).wasOk());
    ASSERT_EQ (rig.core->getPresetFolder(), preset.getParentDirectory().getFullPathName());
    rig.openEditor().setSize (1400, 1002);
    rig.closeAlerts();

    auto& browser = *rig.content().sampleBrowser;

    for (const auto& [tab, key] : { std::pair (0, KivConstants::SettingsKey::currentKitsPath),
                                    std::pair (1, KivConstants::SettingsKey::currentSamplesPath) })
    {
        browser.setTab (tab);
        ASSERT_TRUE (browsertest::settle (browser.navigation));
        EXPECT_EQ (browser.navigation.getCurrentFolder(), "/") << key;
        EXPECT_EQ (rig.core->getProperty (key), juce::String()) << key;
    }

    auto& toolbar = *rig.content().toolbar;
    toolbar.showPresetBrowser();
    auto& panel = *toolbar.presetBrowser;
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! panel.isListLoading() && panel.table->rows.size() == 1; }));

    const auto key = panel.table->rows[0].getFavoriteKey();
    ASSERT_TRUE (favourites.replaceWithText (key));
    panel.reloadPresets (false);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! panel.isListLoading() && panel.table->rows.size() == 1; }));
    EXPECT_FALSE (panel.table->rows[0].isFavorite) << "read from " << favourites.getFullPathName();

    panel.table->toggleFavorite (0);
    EXPECT_TRUE (panel.table->rows[0].isFavorite) << "starred for as long as the editor lives";
    EXPECT_EQ (favourites.loadFileAsString(), key) << "written";
}

// The files written for a drag out of the editor (a pad rendered to WAV, a loop's slices as MIDI) go
// to /tmp, as with no TMPDIR, and nothing is made under another spelling of the temporary folder.
TEST (KivStrayHomeFoldersEditor, FilesForADragGoToTmpNeverUnderAnotherSpellingOfTheTemporaryFolder)
{
    StrayHomeFolders folders;
    ASSERT_TRUE (folders.ready());

    KivCore core;
    core.setRateAndBufferSizeDetails (48000.0, 256);
    core.prepareToPlay (48000.0, 256);
    const auto sample = folders.utf8Folder().getChildFile ("Kick.wav");
    juce::WavAudioFormat wav;
    ASSERT_TRUE (KivAudioFixtures::writeAudio (sample, wav, KivAudioFixtures::makeBuffer (1, 4800, [] (int, int i) {
        return 0.5f * std::sin ((float) i * 0.05f); }), 48000.0, 16));
    core.getParams().setSamplePath (0, 0, sample.getFullPathName(), false, false, false, false);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return core.getSampler().getMapping (0, 0).loadedSample.load() != nullptr; }));

    juce::MidiMessageSequence notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100));
    notes.addEvent (juce::MidiMessage::noteOff (1, 36).withTimeStamp (96));

    const juce::File written[] { KivPadExport::write (core, core.getSampler().getPad (0)), KivSliceMidiExport::writeFile (notes) };

    for (const auto& file : written)
    {
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
        EXPECT_TRUE (file.getFullPathName().startsWith ("/tmp/kivbeat-")) << file.getFullPathName();
        file.deleteFile();
    }

    EXPECT_EQ (folders.entriesOfRoot(), (std::set<std::string> { StrayHomeFolders::homeName, StrayHomeFolders::temporaryName,
                                                                  StrayHomeFolders::workingName, "Kick.wav" }));
    EXPECT_TRUE (folders.entriesOf (StrayHomeFolders::temporaryName).empty());
}
