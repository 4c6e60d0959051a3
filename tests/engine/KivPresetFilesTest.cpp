/*
 * Tests the preset folder helpers against real files in a temporary folder. `getPresetFiles` is
 * checked for the listing, `stepPreset` for stepping and `presetFolderFor` for the folder
 * fallback. The `PresetFolder` fixture makes a uniquely named folder before each test, points the
 * fake processor's `presetFolder` at it and deletes the folder afterwards, so every test starts
 * empty. Listings are compared as paths relative to that folder, so no result depends on where the
 * temporary directory lives. Stepping is judged only by the paths the fake processor records in
 * `loadedPaths`.
 */
#include "engine/KivPresetFiles.h"
#include "support/FakePresetProcessor.h"

#include <gtest/gtest.h>

namespace
{
    class PresetFolder : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The directory must exist before `addFile` writes into it; a missing folder is tested
            // separately and lists nothing.
            folder.createDirectory();
            processor.presetFolder = folder.getFullPathName();
        }

        void TearDown() override { folder.deleteRecursively(); }

        juce::File addFile (const juce::String& relativePath)
        {
            auto file = folder.getChildFile (relativePath);
            file.getParentDirectory().createDirectory();
            // Only file names matter to the listing, so every file gets the same placeholder text.
            file.replaceWithText ("<kivbeat/>");
            return file;
        }

        juce::StringArray listedRelativePaths (bool recursive)
        {
            juce::StringArray names;

            // The flag is passed straight through; `getRelativePathFrom` uses '/' on these paths,
            // which the expected arrays rely on.
            for (const auto& file : getPresetFiles (processor, recursive))
                names.add (file.getRelativePathFrom (folder));

            return names;
        }

        // The random `Uuid` gives each test its own folder, so leftovers or parallel runs cannot
        // add entries to a listing.
        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("kiv-presets-" + juce::Uuid().toString()) };
        FakePresetProcessor processor;
    };

    TEST_F (PresetFolder, ListsPresetFilesInNaturalOrderIgnoringCase)
    {
        addFile ("name10.kivbeat");
        addFile ("name2.kivbeat");
        addFile ("Name3.kivbeat");
        addFile (".hidden.kivbeat");
        addFile ("notes.txt");
        // A directory with the preset extension must not be listed as a preset.
        folder.getChildFile ("folder.kivbeat").createDirectory();

        // Natural order without case puts name2 before Name3 before name10, and the dot-file is
        // listed while notes.txt is not.
        EXPECT_EQ (listedRelativePaths (false),
                   juce::StringArray ({ ".hidden.kivbeat", "name2.kivbeat", "Name3.kivbeat", "name10.kivbeat" }));
    }

    TEST_F (PresetFolder, SearchesSubfoldersOnlyWhenRecursive)
    {
        addFile ("b.kivbeat");
        addFile ("a/z.kivbeat");

        EXPECT_EQ (listedRelativePaths (false), juce::StringArray ({ "b.kivbeat" }));
        EXPECT_EQ (listedRelativePaths (true), juce::StringArray ({ "a/z.kivbeat", "b.kivbeat" }));
    }

    TEST_F (PresetFolder, MissingOrRelativeFolderListsNothing)
    {
        // An absent folder, a relative path and an empty string must each list nothing, even with
        // recursion on.
        processor.presetFolder = folder.getChildFile ("absent").getFullPathName();
        EXPECT_TRUE (getPresetFiles (processor, true).isEmpty());

        processor.presetFolder = "relative/presets";
        EXPECT_TRUE (getPresetFiles (processor, true).isEmpty());

        processor.presetFolder = {};
        EXPECT_TRUE (getPresetFiles (processor, true).isEmpty());
    }

    TEST_F (PresetFolder, SymbolicLinkLoopDoesNotHangTheSearch)
    {
        addFile ("a/kit.kivbeat");
        // The link points from inside "a" back at the root, so a naive recursive walk would
        // revisit the same files without end; kit.kivbeat must still appear once.
        ASSERT_TRUE (folder.createSymbolicLink (folder.getChildFile ("a/loop"), true));

        EXPECT_EQ (listedRelativePaths (true), juce::StringArray ({ "a/kit.kivbeat" }));
    }

    struct StepCase
    {
        const char* currentPreset; // relative to the folder; "" for none
        int offset;
        const char* expectedLoad;  // relative to the folder; "" for no load
    };

    class PresetStepping : public PresetFolder,
                           public ::testing::WithParamInterface<StepCase>
    {
    };

    TEST_P (PresetStepping, LoadsTheNeighbourInTheListingOrNothing)
    {
        addFile ("kit1.kivbeat");
        addFile ("kit2.kivbeat");
        addFile ("kit10.kivbeat");

        const auto& step = GetParam();
        // An empty `currentPreset` clears `presetPath`, standing for no loaded preset.
        processor.presetPath = juce::String (step.currentPreset).isEmpty()
                                   ? juce::String()
                                   : folder.getChildFile (step.currentPreset).getFullPathName();

        // The listing is kit1, kit2, kit10 in natural order, so from kit2 a step of +1 loads
        // kit10.
        stepPreset (processor, true, step.offset);

        if (juce::String (step.expectedLoad).isEmpty())
            EXPECT_TRUE (processor.loadedPaths.isEmpty()) << processor.loadedPaths.joinIntoString (", ");
        else
            EXPECT_EQ (processor.loadedPaths, juce::StringArray ({ folder.getChildFile (step.expectedLoad).getFullPathName() }));
    }

    INSTANTIATE_TEST_SUITE_P (Cases, PresetStepping, ::testing::Values (
        StepCase { "",              +1, "kit1.kivbeat" },  // current preset not listed: first entry
        StepCase { "",              -1, "" },              // ... and nothing backwards
        StepCase { "other.kivbeat", +1, "kit1.kivbeat" },
        StepCase { "kit2.kivbeat",  +1, "kit10.kivbeat" },
        StepCase { "KIT2.KIVBEAT",  -1, "kit1.kivbeat" },  // the current path is found without case
        StepCase { "kit10.kivbeat", +1, "" },              // past the end
        StepCase { "kit1.kivbeat",  -1, "" }));

    // With no files, neither direction may load anything.
    TEST_F (PresetFolder, SteppingInAnEmptyFolderLoadsNothing)
    {
        stepPreset (processor, true, +1);
        stepPreset (processor, true, -1);
        EXPECT_TRUE (processor.loadedPaths.isEmpty());
    }
}

namespace
{
    TEST_F (PresetFolder, FilesBelowTheDepthBoundAreNotListed)
    {
        // "near" sits eleven folders deep and "far" thirteen; only the shallower file is within
        // the search's depth bound.
        addFile ("1/2/3/4/5/6/7/8/9/10/11/near.kivbeat");
        addFile ("1/2/3/4/5/6/7/8/9/10/11/12/13/far.kivbeat");

        EXPECT_EQ (listedRelativePaths (true), juce::StringArray ({ "1/2/3/4/5/6/7/8/9/10/11/near.kivbeat" }));
    }

    // The order is the natural order of the full paths without case, whatever the folder's own
    // path holds (spaces, digits) and whatever the names and sub-folders begin with.
    TEST_F (PresetFolder, TheOrderIsThatOfTheFullPaths)
    {
        // The folder's own name holds spaces and digits, so an order taken from the full path
        // differs from one taken from the relative name whenever that prefix interacts with the
        // natural comparison.
        const auto kits = folder.getChildFile ("Kits 10 b2");
        processor.presetFolder = kits.getFullPathName();

        for (const auto* name : { " lead.kivbeat", "lead.kivbeat", "Lead 2.kivbeat", "lead10.kivbeat", "lead2.kivbeat",
                                  "007.kivbeat", "7.kivbeat", "  8.kivbeat", "a/b.kivbeat", "a b/c.kivbeat", "a/ b.kivbeat",
                                  "10/x.kivbeat", "9/x.kivbeat", ".h.kivbeat", "_x.kivbeat", "-1.kivbeat", "1 0/z.kivbeat" })
            addFile ("Kits 10 b2/" + juce::String (name));

        struct FullPathOrder
        {
            // `juce::Array::sort` calls a static `compareElements` returning negative, zero or
            // positive, as `compareNatural` does.
            static int compareElements (const juce::File& a, const juce::File& b)
            {
                return a.getFullPathName().compareNatural (b.getFullPathName(), false);
            }
        } order;

        juce::Array<juce::File> byFullPath;

        // The expected list is built independently: every file under the folder, recursively, then
        // sorted by full path.
        for (const auto& entry : juce::RangedDirectoryIterator (kits, true, "*", juce::File::findFiles))
            byFullPath.add (entry.getFile());

        // The `true` keeps equal elements in their found order.
        byFullPath.sort (order, true);

        juce::StringArray expected, listed;

        for (const auto& file : byFullPath)
            expected.add (file.getRelativePathFrom (kits));

        for (const auto& file : getPresetFiles (processor, true))
            listed.add (file.getRelativePathFrom (kits));

        // Joining both lists into one string makes a failure print both orders whole.
        EXPECT_EQ (listed.joinIntoString (" | ").toStdString(), expected.joinIntoString (" | ").toStdString());
    }

    TEST (PresetFolderFor, AMissingMusicFolderFallsBackToTheHomeFolder)
    {
        const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        // Whether the music folder existed is noted so that it can be recreated, as an empty
        // directory, at the end.
        const bool existed = music.isDirectory();
        ASSERT_NE (music, home);

        music.createDirectory();
        // An empty preset path falls back to the music folder while it exists.
        EXPECT_EQ (presetFolderFor ({}), music.getFullPathName());

        ASSERT_TRUE (music.deleteRecursively());
        EXPECT_EQ (presetFolderFor ({}), home.getFullPathName());
        // A preset path whose file is gone also falls back to the home folder once the music
        // folder is missing.
        EXPECT_EQ (presetFolderFor (home.getChildFile ("gone.kivbeat").getFullPathName()), home.getFullPathName());

        if (existed)
            music.createDirectory();
    }
}
