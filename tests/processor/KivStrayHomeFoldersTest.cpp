// An instance made in a process whose home, temporary and working folders have names that are not
// UTF-8 (HOME, TMPDIR and the working folder so named, no XDG_CONFIG_HOME, as on a desktop). JUCE
// built these paths from the system's bytes past the end of a block; the instance must play, keep
// its state through the host, save nothing under another spelling of those names (the escapes' own
// UTF-8 is another folder), and say once which folders it cannot use.

#include "model/KivFileNameBytes.h"
#include "model/KivFileNameText.h"
#include "model/KivSampler.h"
#include "processor/KivCore.h"
#include "support/KivCoreRig.h"
#include "support/StrayHomeFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace strayhome
{
    juce::MemoryBlock savedStateOf (KivCore& core)
    {
        juce::MemoryBlock block;
        core.getStateInformation (block);
        return block;
    }

    juce::File writeKick (const juce::File& folder)
    {
        const auto file = folder.getChildFile ("kick.wav");
        juce::WavAudioFormat wav;
        const auto frames = impulseFrames();
        const auto buffer = KivAudioFixtures::makeBuffer (1, (int) frames.size(), [&] (int, int i) { return frames[(size_t) i]; });
        EXPECT_TRUE (KivAudioFixtures::writeAudio (file, wav, buffer, KivCoreRig::sampleRate, 24));
        return file;
    }

    std::string escapedSpelling (const char* name)
    {
        return KivFileNameBytes::fromBytes (name, std::strlen (name)).toStdString();
    }
}

class KivStrayHomeFolders : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (folders.ready()); }

    StrayHomeFolders folders;
};

TEST_F (KivStrayHomeFolders, AnInstancePlaysKeepsItsStateAndWritesNothingUnderAnotherSpelling)
{
    using namespace strayhome;
    const auto kick = writeKick (folders.utf8Folder());
    juce::MemoryBlock saved;

    {
        KivCoreRig rig;
        rig.loadSample (4, 0, kick);
        rig.setParameter ("volumepad04", 0.5f);
        // A setting, favourites and the default kit ask for the settings folder and the presets.
        rig.core->setProperty ("octave", "3");
        rig.core->saveKitFavourites ({ kick.getFullPathName() });
        EXPECT_FALSE (rig.core->saveDefaultPreset().wasOk()) << "there is no presets folder to save it in";
        EXPECT_EQ (rig.core->getProperty ("octave"), "3") << "kept in memory";
        EXPECT_GT (rig.levelOfPad (4), 0.0f) << "pad 4 plays its sample";
        saved = savedStateOf (*rig.core);
    }

    KivCoreRig restored;
    restored.core->setStateInformation (saved.getData(), (int) saved.getSize());
    const auto& mapping = restored.core->getSampler().getMapping (4, 0);
    ASSERT_TRUE (KivTestWait::until ([&] { return mapping.loadedSample.load() != nullptr; }));
    EXPECT_EQ (savedStateOf (*restored.core), saved);
    EXPECT_GT (restored.levelOfPad (4), 0.0f);

    // By the bytes the system lists: the three folders as made, the sample, nothing else, and
    // nothing inside any of the three.
    EXPECT_EQ (folders.entriesOfRoot(), (std::set<std::string> { StrayHomeFolders::homeName, StrayHomeFolders::temporaryName,
                                                                  StrayHomeFolders::workingName, "kick.wav" }));

    for (const auto* name : { StrayHomeFolders::homeName, StrayHomeFolders::temporaryName, StrayHomeFolders::workingName })
    {
        EXPECT_TRUE (folders.entriesOf (name).empty()) << escapedSpelling (name);
        EXPECT_EQ (folders.entriesOfRoot().count (escapedSpelling (name)), 0u) << "made under another spelling";
    }
}

TEST_F (KivStrayHomeFolders, TheInstanceSaysOnceWhichFoldersItCannotUseAndThatTheyMustBeRenamed)
{
    KivCoreRig rig;
    std::vector<KivUserMessage> told;
    ASSERT_TRUE (KivTestWait::until ([&]
    {
        for (auto& message : rig.core->takeUserMessages())
            told.push_back (message);

        return ! told.empty();
    }, [] { while (juce::dispatchNextMessageOnSystemQueue (true)) {} }));

    ASSERT_EQ (told.size(), 1u) << told[0].title << " / " << told.back().title;
    EXPECT_EQ (told[0].title, KivFileNameText::systemFolderRefusedTitle);
    const auto& text = told[0].text;

    // The settings folder (under the home), the music folder (its fallback under the home), the
    // temporary and the working folder: each named with the folder to rename, as its letters.
    for (const auto* shown : { "the name of its folder \"h\xc3\xa0ome long user folder\" is not UTF-8 text and must be renamed to UTF-8 text",
                               "Settings, favourites and user presets are not saved.",
                               "/t\xc3\xa8mp long folder name\" cannot be used: its name is not UTF-8 text and must be renamed to UTF-8 text",
                               "Temporary files go to /tmp instead.",
                               "/w\xc3\xb6rk long folder name\" cannot be used: its name is not UTF-8 text and must be renamed to UTF-8 text" })
        EXPECT_TRUE (text.contains (juce::String::fromUTF8 (shown))) << shown << "\n" << text;

    EXPECT_FALSE (KivFileNameBytes::hasEscapes (text)) << "shown as letters";

    rig.render();
    EXPECT_TRUE (rig.core->takeUserMessages().empty()) << "told once";
}

// A sample named by a path relative to the working folder, or to the home ("~/kick.wav"), is looked
// for there only when that folder's name is UTF-8: joined to the escaped name, the path's text names
// a file under another spelling of the folder, which would be read in its place. The mapping keeps
// the path as the kit names it and is missing, as a sample found nowhere, though the file is there
// under the folder's true bytes too: the folder is done without. The path comes as a pad's sample
// path or from a kit file (whose reader looks for its samples before the sampler does).
TEST_F (KivStrayHomeFolders, ASampleNamedRelativeToTheWorkingFolderOrTheHomeIsNotLoadedNorReadUnderAnotherSpelling)
{
    using namespace strayhome;

    // A kit file naming "~/kick.wav" on pad 4: saved with a sample that is gone, then its path
    // written over (the document names it relative to the kit's folder).
    const auto kitFile = folders.utf8Folder().getChildFile ("kits").getChildFile ("Home.kivbeat");
    {
        const auto sampleFolder = folders.utf8Folder().getChildFile ("gone");
        ASSERT_TRUE (sampleFolder.createDirectory() && kitFile.getParentDirectory().createDirectory());
        KivCoreRig maker;
        maker.loadSample (4, 0, writeKick (sampleFolder));
        ASSERT_TRUE (maker.core->savePreset (kitFile.getFullPathName()).wasOk());
        ASSERT_TRUE (sampleFolder.deleteRecursively());

        const auto text = kitFile.loadFileAsString();
        ASSERT_TRUE (text.contains ("\"../gone/kick.wav\"")) << text;
        ASSERT_TRUE (kitFile.replaceWithText (text.replace ("\"../gone/kick.wav\"", "\"~/kick.wav\"")));
    }

    const auto samplePath = [] (const char* path)
    {
        return [path] (KivCore& core) { core.getParams().setSamplePath (4, 0, path, false, false, false, false); };
    };

    struct Case { const char* what; const char* path; const char* folder; std::function<void (KivCore&)> load; };
    const Case cases[] {
        { "relative to the working folder", "kick.wav", StrayHomeFolders::workingName, samplePath ("kick.wav") },
        { "under the home", "~/kick.wav", StrayHomeFolders::homeName, samplePath ("~/kick.wav") },
        { "under the home, from a kit file", "~/kick.wav", StrayHomeFolders::homeName,
          [&] (KivCore& core) { core.loadPreset (kitFile.getFullPathName()); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto otherSpelling = folders.utf8Folder().getChildFile (KivFileNameBytes::fromBytes (c.folder, std::strlen (c.folder)));
        ASSERT_TRUE (otherSpelling.createDirectory());
        const auto decoy = writeKick (otherSpelling);
        ASSERT_EQ (folders.entriesOfRoot().count (escapedSpelling (c.folder)), 1u) << "made by its text, under the other spelling";

        const auto trueBytes = folders.utf8Folder().getFullPathName().toStdString() + "/" + c.folder + "/kick.wav";
        std::error_code copyError;
        ASSERT_TRUE (std::filesystem::copy_file (decoy.getFullPathName().toStdString(), trueBytes, copyError)) << copyError.message();

        {
            KivCoreRig rig;
            c.load (*rig.core);
            auto& sampler = rig.core->getSampler();
            const auto& mapping = sampler.getMapping (4, 0);
            // Settled once its loads have ended with the path set (a kit's later pads are read on
            // turns of the message loop).
            const auto settled = [&]
            {
                if (sampler.hasLoadingJobs())
                    return false;

                const juce::ScopedLock sl (sampler.getLock());
                return mapping.path.isNotEmpty();
            };
            ASSERT_TRUE (KivTestWait::until (settled, [] { while (juce::dispatchNextMessageOnSystemQueue (true)) {} }));

            const auto expectMissing = [&] (const char* when)
            {
                const juce::ScopedLock sl (sampler.getLock());
                EXPECT_EQ (mapping.loadedSample.load(), nullptr) << when << ": read from " << mapping.loadedSample.load()->path;
                EXPECT_TRUE (mapping.missing.load()) << when;
                EXPECT_EQ (mapping.path, juce::String (c.path)) << when << ": kept as the kit names it";
            };

            expectMissing ("loaded");
            EXPECT_EQ (sampler.getLengthInSamples (c.path), 0) << "no length read of either file";

            // "Reload Samples" asks for the same path again.
            rig.core->reloadSamples();
            ASSERT_TRUE (KivTestWait::until ([&] { return ! sampler.hasLoadingJobs(); }));
            expectMissing ("reloaded");

            EXPECT_EQ (rig.levelOfPad (4), 0.0f);

            // Saved as the kit names it, not made relative to the kit's folder by another spelling.
            const auto saved = folders.utf8Folder().getChildFile ("kits").getChildFile ("Saved.kivbeat");
            ASSERT_TRUE (rig.core->savePreset (saved.getFullPathName()).wasOk());
            EXPECT_TRUE (saved.loadFileAsString().contains ("path=\"" + juce::String (c.path) + "\""));
        }

        EXPECT_TRUE (otherSpelling.deleteRecursively());
        EXPECT_EQ (::unlink (trueBytes.c_str()), 0);
    }
}

// JUCE gives each folder it takes from the system by its exact bytes, escaped: the user-dirs file
// is read by the bytes of its path and a folder it names is used only when it is there by its bytes.
// The file is read as Debian's JUCE read it as text otherwise: a byte order mark before its first
// entry (as some editors save it) is no part of that entry.
TEST_F (KivStrayHomeFolders, JuceGivesEachSystemFolderByItsBytes)
{
    const auto root = folders.utf8Folder().getFullPathName().toStdString();
    const auto home = root + "/" + StrayHomeFolders::homeName;
    ASSERT_EQ (::mkdir ((home + "/.config").c_str(), 0755), 0);
    ASSERT_EQ (::mkdir ((home + "/M\xfcsik").c_str(), 0755), 0);
    ASSERT_EQ (::mkdir ((home + "/M\xc3\xbcsik").c_str(), 0755), 0);
    const std::string latin1Dirs = "XDG_DESKTOP_DIR=\"$HOME/Schreibt\xefsch\"\nXDG_MUSIC_DIR=\"$HOME/M\xfcsik\"\n";
    const std::string markedUtf8Dirs = "\xef\xbb\xbfXDG_MUSIC_DIR=\"$HOME/M\xc3\xbcsik\"\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n";

    // Each row's path is asked for after its user-dirs file is written: JUCE reads the file afresh.
    const auto specialPath = [] (juce::File::SpecialLocationType type)
    {
        return [type] { return juce::File::getSpecialLocation (type).getFullPathName(); };
    };

    struct Case { const char* what; const std::string& userDirs; std::function<juce::String()> path; std::string bytes; };
    const Case cases[] {
        { "home", latin1Dirs, specialPath (juce::File::userHomeDirectory), home },
        { "HOME", latin1Dirs, [] { return juce::SystemStats::getEnvironmentVariable ("HOME", {}); }, home },
        { "temporary", latin1Dirs, specialPath (juce::File::tempDirectory), root + "/" + StrayHomeFolders::temporaryName },
        { "working", latin1Dirs, [] { return juce::File::getCurrentWorkingDirectory().getFullPathName(); }, root + "/" + StrayHomeFolders::workingName },
        { "music, named by the user-dirs file", latin1Dirs, specialPath (juce::File::userMusicDirectory), home + "/M\xfcsik" },
        // Named there but not made: the fallback, under the home.
        { "desktop, missing", latin1Dirs, specialPath (juce::File::userDesktopDirectory), home + "/Desktop" },
        { "music, first entry of a UTF-8 user-dirs file with a byte order mark", markedUtf8Dirs,
          specialPath (juce::File::userMusicDirectory), home + "/M\xc3\xbcsik" },
    };

    for (const auto& c : cases)
    {
        {
            std::ofstream file (home + "/.config/user-dirs.dirs", std::ios::binary | std::ios::trunc);
            file << c.userDirs;
            ASSERT_TRUE (file.good()) << c.what;
        }

        const auto path = c.path();
        EXPECT_EQ (KivFileNameBytes::toBytes (path), c.bytes) << c.what;
        EXPECT_TRUE (KivFileNameBytes::hasEscapes (path)) << c.what;
    }
}
