// A save whose temporary file cannot be made or locked: the result always says why (a message
// with an empty reason tells the user nothing), the target is untouched, and nothing is left in
// the folder, where a file without its lock would stay for good.

#include "processor/KivTemporarySave.h"
#include "support/FolderEntryNames.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST (KivTemporarySave, ATemporaryFileThatCannotBeMadeOrLockedGivesAReasonAndLeavesNothing)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("failing saves");
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("Kit.kivbeat");
    ASSERT_TRUE (target.replaceWithText ("old kit"));
    const auto taken = folder.getChildFile (".Kit.kivbeat.0badf00d" + KivTemporarySave::extension);

    struct Case
    {
        const char* what;
        std::function<void()> arrange, restore;
        const char* reason;
    };

    const Case cases[] {
        { "every name it tries is taken (by a folder, which no clean-up removes)",
          [&] {
              ASSERT_TRUE (taken.createDirectory());
              KivTemporarySave::nameDigitsForTests = [] { return juce::String ("0badf00d"); };
          },
          [&] {
              KivTemporarySave::nameDigitsForTests = nullptr;
              taken.deleteRecursively();
          },
          "no free name for its temporary file was found in the folder" },
        { "the file system gives no locks",
          [] { KivTemporarySave::lockForTests = [] (int) { errno = ENOLCK; return -1; }; },
          [] { KivTemporarySave::lockForTests = nullptr; },
          "the file system could not lock its temporary file (no locks available)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.arrange();
        const auto before = folderEntryNames (folder);

        auto failedStep = KivTemporarySave::Step::replace;
        bool written = false;
        const auto saved = KivTemporarySave::saveStream (target, [&] (juce::OutputStream& out) { written = true; return out.writeText ("new kit", false, false, nullptr); },
                                                         &failedStep);
        const auto after = folderEntryNames (folder);
        c.restore();

        EXPECT_TRUE (saved.failed());
        EXPECT_EQ (saved.getErrorMessage(), c.reason);
        EXPECT_EQ (failedStep, KivTemporarySave::Step::write);
        EXPECT_FALSE (written);
        EXPECT_EQ (after, before) << "nothing made, nothing left";
        EXPECT_EQ (target.loadFileAsString(), "old kit");
    }

    // With its locks and free names back the folder saves as ever.
    ASSERT_TRUE (KivTemporarySave::saveStream (target, [] (juce::OutputStream& out) { return out.writeText ("new kit", false, false, nullptr); }).wasOk());
    EXPECT_EQ (target.loadFileAsString(), "new kit");
    EXPECT_EQ (folderEntryNames (folder), juce::StringArray ("Kit.kivbeat"));
}
