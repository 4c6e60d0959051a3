// Rename, duplicate and delete of preset files: refused names, never a replaced file, the
// ".deleted" rename with its counter, and nothing at all once every name is taken.

#include "editor/browsers/KivPresetFileActions.h"
#include "editor/browsers/PresetFixtures.h"

#include <gtest/gtest.h>

using namespace PresetFixtures;

TEST (KivPresetFileActions, RenameRefusesBadNamesAndTakenTargets)
{
    const auto folder = makeFolder ("presets");
    const auto kick = writePreset (folder, "Kick.kivbeat");
    const auto other = writePreset (folder, "Snare.kivbeat");
    const auto otherText = other.loadFileAsString();

    for (auto name : { "", ".", "..", "a/b", "a\\b", "x..y", "tab\there", "bell\x07", "what?", "a:b", "Snare" })
    {
        juce::File renamed;
        EXPECT_TRUE (KivPresetFileActions::rename (kick, name, renamed).failed()) << name;
        EXPECT_TRUE (kick.existsAsFile()) << name;
    }

    EXPECT_EQ (other.loadFileAsString(), otherText);

    juce::File renamed;
    ASSERT_TRUE (KivPresetFileActions::rename (kick, "Kick 2", renamed).wasOk());
    EXPECT_EQ (renamed, folder.getChildFile ("Kick 2.kivbeat"));
    EXPECT_FALSE (kick.exists());

    ASSERT_TRUE (KivPresetFileActions::rename (renamed, "kick 2", renamed).wasOk());   // only the case changes
    EXPECT_TRUE (folder.getChildFile ("kick 2.kivbeat").existsAsFile());
}

TEST (KivPresetFileActions, MoveNeverReplacesAFile)
{
    const auto folder = makeFolder ("presets");
    const auto a = writePreset (folder, "A.kivbeat");
    const auto b = writePreset (folder, "B.kivbeat", "author=\"b\"");

    EXPECT_FALSE (KivPresetFileActions::moveWithoutReplacing (a, b));
    EXPECT_TRUE (a.existsAsFile());
    EXPECT_TRUE (b.loadFileAsString().contains ("author=\"b\""));
}

TEST (KivPresetFileActions, DeleteRenamesWithACounterAndStopsWhenAllNamesAreTaken)
{
    const auto folder = makeFolder ("presets");
    const juce::StringArray expected { "Kick.kivbeat.kivbeat.deleted", "Kick.kivbeat.kivbeat_000.deleted", "Kick.kivbeat.kivbeat_001.deleted" };

    for (const auto& name : expected)
    {
        const auto kick = writePreset (folder, "Kick.kivbeat");
        juce::File deleted;
        ASSERT_TRUE (KivPresetFileActions::moveToDeleted (kick, deleted).wasOk());
        EXPECT_EQ (deleted.getFileName(), name);
        EXPECT_FALSE (kick.exists());
    }

    for (int i = 2; i < 1000; ++i)
        folder.getChildFile ("Kick.kivbeat.kivbeat_" + juce::String (i).paddedLeft ('0', 3) + ".deleted").create();

    const auto kick = writePreset (folder, "Kick.kivbeat");
    juce::File deleted;
    EXPECT_TRUE (KivPresetFileActions::moveToDeleted (kick, deleted).failed());
    EXPECT_TRUE (kick.existsAsFile());
}

TEST (KivPresetFileActions, DuplicateMakesTheNextFreeCopy)
{
    const auto folder = makeFolder ("presets");
    const auto kick = writePreset (folder, "Kick.kivbeat", "author=\"k\"");
    writePreset (folder, "Kick_000.kivbeat");

    juce::File copy;
    ASSERT_TRUE (KivPresetFileActions::duplicate (kick, copy).wasOk());
    EXPECT_EQ (copy.getFileName(), "Kick_001.kivbeat");
    EXPECT_EQ (copy.loadFileAsString(), kick.loadFileAsString());
    EXPECT_TRUE (KivPresetFileActions::duplicate (folder.getChildFile ("None.kivbeat"), copy).failed());
}
