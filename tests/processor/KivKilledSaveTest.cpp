// A save killed before it is done: the old preset stays, what the save leaves behind is never
// listed as a preset (nor a pad file or a sample), and the next save into the folder removes it,
// but nothing else. The kill is real: this test's own program runs the save in a child process,
// which kills itself with SIGKILL once the temporary file is written.

#include "engine/KivPresetFiles.h"
#include "model/KivConstants.h"
#include "processor/KivTemporarySave.h"
#include "processor/document/KivPresetFileWriter.h"
#include "support/FolderEntryNames.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace killedsave
{
    const char* const targetVariable = "KIV_KILLED_SAVE_TARGET";

    juce::XmlElement kitDocument (const juce::String& name, int pads)
    {
        juce::XmlElement kit ("kivbeat");
        kit.setAttribute ("version", 13);
        kit.setAttribute ("name", name);
        auto* padsElement = kit.createNewChildElement ("pads");

        for (int i = 0; i < pads; ++i)
            padsElement->createNewChildElement ("pad")->setAttribute ("name", "pad " + juce::String (i));

        return kit;
    }


    bool isListedAsKitPadOrSample (const juce::String& name)
    {
        for (const auto* patterns : { &KivConstants::FilePattern::kits, &KivConstants::FilePattern::samples })
            for (const auto& pattern : juce::StringArray::fromTokens (*patterns, ";", {}))
                if (name.matchesWildcard (pattern, true))
                    return true;

        return false;
    }
}

// Run only as the child of the test below, which names the target in the environment.
TEST (KivKilledSave, DISABLED_SavesUntilItIsKilled)
{
    const auto target = juce::SystemStats::getEnvironmentVariable (killedsave::targetVariable, {});

    if (target.isEmpty())
        GTEST_SKIP();

    KivTemporarySave::beforeReplaceForTests = [] (const juce::File&) { ::raise (SIGKILL); };
    auto document = killedsave::kitDocument ("new kit", 5000);
    KivPresetFileWriter::write (document, juce::File (target));
    ADD_FAILURE() << "the save went on past its kill";
}

TEST (KivKilledSave, LeavesNothingListedAndTheNextSaveRemovesOnlyItsOwnLeftover)
{
    using namespace killedsave;
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("killed saves");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("Kit.kivbeat");
    ASSERT_TRUE (KivPresetFileWriter::write (*std::make_unique<juce::XmlElement> (kitDocument ("old kit", 1)), target).wasOk());
    const auto oldText = target.loadFileAsString();

    // What only looks like a leftover stays: another extension, a name that is not hidden, no hex
    // digits, a link (and the file it leads to), a folder, and the file of a save still running.
    const auto outside = folder.getSiblingFile ("outside.txt");
    ASSERT_TRUE (outside.replaceWithText ("not ours"));
    for (const auto* name : { ".Kit.kivbeat.0badf00d.kivpart.txt", "Kit.kivbeat.0badf00d.kivpart", ".Kit.kivbeat.zzzzzzzz.kivpart" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("x"));
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), folder.getChildFile (".link.0badf00d.kivpart").getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (folder.getChildFile (".folder.0badf00d.kivpart").createDirectory());
    const auto running = folder.getChildFile (".Other.kivbeat.0000beef.kivpart");
    ASSERT_TRUE (running.replaceWithText ("a save in progress"));
    const auto runningLock = ::open (running.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (runningLock, 0);
    ASSERT_EQ (::flock (runningLock, LOCK_EX), 0);
    const auto before = folderEntryNames (folder);

    // The save, killed in a child process.
    ::setenv (targetVariable, target.getFullPathName().toRawUTF8(), 1);
    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                                  "--gtest_filter=KivKilledSave.DISABLED_SavesUntilItIsKilled",
                                                  "--gtest_also_run_disabled_tests" }, 0));
    ::unsetenv (targetVariable);
    ASSERT_TRUE (child.waitForProcessToFinish (120000));

    juce::StringArray left;
    for (const auto& name : folderEntryNames (folder))
        if (! before.contains (name))
            left.add (name);
    ASSERT_EQ (left.size(), 1) << "the killed save left " << left.joinIntoString (", ");
    EXPECT_TRUE (left[0].startsWithChar ('.')) << left[0];
    EXPECT_FALSE (isListedAsKitPadOrSample (left[0])) << left[0];
    EXPECT_EQ (target.loadFileAsString(), oldText) << "the old preset is whole";

    // Program changes number the presets of the folder (hidden files included): one kit.
    const auto listed = listPresetFiles (folder.getFullPathName(), true);
    ASSERT_EQ (listed.size(), 1);
    EXPECT_EQ (listed[0], target);

    // The next save into the folder removes the leftover and nothing else.
    ASSERT_TRUE (KivPresetFileWriter::write (*std::make_unique<juce::XmlElement> (kitDocument ("next", 1)), folder.getChildFile ("Next.kivbeat")).wasOk());
    auto expected = before;
    expected.add ("Next.kivbeat");
    expected.sort (false);
    EXPECT_EQ (folderEntryNames (folder), expected);
    EXPECT_EQ (target.loadFileAsString(), oldText);
    EXPECT_EQ (outside.loadFileAsString(), "not ours");

    ::close (runningLock);
}

TEST (KivTemporarySave, KnowsItsOwnNamesOnly)
{
    struct Case { const char* name; bool ours; };
    const Case cases[] {
        { ".Kit.kivbeat.0badf00d.kivpart", true },
        { ".a.12345678.kivpart", true },
        { "Kit.kivbeat.0badf00d.kivpart", false },
        { ".Kit.kivbeat.0BADF00D.kivpart", false },
        { ".Kit.kivbeat.0badf00.kivpart", false },
        { ".Kit.kivbeat-0badf00d.kivpart", false },
        { "..0badf00d.kivpart", false },
        { ".Kit.kivbeat.0badf00d.kivpart.txt", false },
        { "Kit_temp0badf00d.kivbeat", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (KivTemporarySave::hasTemporaryName (c.name), c.ours) << c.name;
}

// A whole save through the helper: the target is replaced only when everything was written, the
// reason comes back, and the caller learns which step failed (its message differs).
TEST (KivTemporarySave, ASaveTellsWhichStepFailedAndLeavesTheTargetAndNoTemporaryFile)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("kiv-temporary-save-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());

    const auto file = folder.getChildFile ("Kit.kivbeat");
    const auto busy = folder.getChildFile ("Busy.kivbeat");   // a folder with a file in it: no rename over it
    ASSERT_TRUE (file.replaceWithText ("old"));
    ASSERT_TRUE (busy.getChildFile ("inside").create());

    using Step = KivTemporarySave::Step;
    struct Case
    {
        const char* what;
        juce::File target;
        std::function<bool (juce::OutputStream&)> write;
        bool ok;
        Step step;
        juce::String text;   // of the target afterwards (a file target)
    };

    const Case cases[] {
        { "written", file, [] (juce::OutputStream& out) { return out.writeText ("new", false, false, nullptr); }, true, Step::write, "new" },
        { "the writer fails", file, [] (juce::OutputStream& out) { out.writeText ("half", false, false, nullptr); return false; },
          false, Step::write, "new" },
        { "the target cannot be replaced", busy, [] (juce::OutputStream&) { return true; }, false, Step::replace, {} },
    };

    for (const auto& c : cases)
    {
        auto step = Step::write == c.step ? Step::replace : Step::write;   // so that a failure must set it
        const auto saved = KivTemporarySave::saveStream (c.target, c.write, &step);

        EXPECT_EQ (saved.wasOk(), c.ok) << c.what;

        if (! c.ok)
        {
            EXPECT_EQ (step, c.step) << c.what;
            EXPECT_TRUE (saved.getErrorMessage().isNotEmpty()) << c.what;
        }

        if (c.text.isNotEmpty())
            EXPECT_EQ (c.target.loadFileAsString(), c.text) << c.what;

        for (const auto& name : folderEntryNames (folder))
            EXPECT_FALSE (KivTemporarySave::hasTemporaryName (name)) << c.what << ": " << name;
    }

    EXPECT_TRUE (busy.isDirectory());
    folder.deleteRecursively();
}
