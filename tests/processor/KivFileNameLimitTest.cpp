// File names at the file system's limit of 255 bytes: a name cut to fit never splits a character
// and keeps its extension, a save under a name that fits works although its temporary file's name
// is longer, and a name that does not fit is refused with that reason before anything is made.

#include "processor/KivFileErrors.h"
#include "processor/KivFileNameLimit.h"
#include "processor/KivTemporarySave.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace filenamelimit
{
    // Builds the shared folder under the home directory; createDirectory also succeeds when the
    // folder is already there, so each test can call this again and get the same folder.
    juce::File folder()
    {
        auto dir = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("name limits");
        dir.createDirectory();
        return dir;
    }

    // Reads the bytes as UTF-8, so a multi-byte sequence in a char literal becomes one character
    // rather than several.
    juce::String utf8 (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); }
}

TEST (KivFileNameLimit, CutsTheStemToTheByteLimitBetweenCharactersAndKeepsTheExtension)
{
    using filenamelimit::utf8;
    const auto eszett = utf8 ("\xc3\x9f");          // two bytes
    const auto drum = utf8 ("\xf0\x9f\xa5\x81");    // four bytes

    struct Case
    {
        const char* what;
        juce::String stem, extension;
        int maxBytes;
        juce::String expected;
    };

    // Worked cuts: 251 stem bytes plus the 4 of ".wav" make exactly 255. For the two-byte letters,
    // 255 − 8 leaves 247 bytes, which hold 123 letters (246 bytes); the spare byte stays unused.
    // With 13 bytes, 9 are left for "ab" and four-byte letters: 2 + 4 fits and 2 + 8 does not.
    // With 8 bytes, "Kit   " fills the 6 left and its trailing spaces are trimmed. An 11-byte
    // extension in 11 bytes leaves nothing of the stem.
    const Case cases[] {
        { "fits as it is", "Kick", ".wav", 255, "Kick.wav" },
        { "exactly at the limit", juce::String::repeatedString ("a", 251), ".wav", 255, juce::String::repeatedString ("a", 251) + ".wav" },
        { "one byte over", juce::String::repeatedString ("a", 252), ".wav", 255, juce::String::repeatedString ("a", 251) + ".wav" },
        { "two-byte letters", juce::String::repeatedString (eszett, 200), ".kivbeat", 255, juce::String::repeatedString (eszett, 123) + ".kivbeat" },
        { "a four-byte letter at the cut", "ab" + juce::String::repeatedString (drum, 100), ".wav", 13, "ab" + drum + ".wav" },
        { "trailing spaces after the cut", "Kit   Name", ".x", 8, "Kit.x" },
        { "no room for any of the stem", "Kit", ".kivbeatpad", 11, ".kivbeatpad" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto fitted = KivFileNameLimit::fit (c.stem, c.extension, c.maxBytes);
        EXPECT_EQ (fitted, c.expected);
        // Beside the exact result, every case is held to the byte limit and the kept extension.
        EXPECT_LE ((int) fitted.getNumBytesAsUTF8(), c.maxBytes);
        EXPECT_TRUE (fitted.endsWith (c.extension));
    }
}

TEST (KivFileNameLimit, AProposalHoldsNoPathAndFitsTheFolder)
{
    const auto dir = filenamelimit::folder();
    EXPECT_EQ (KivFileNameLimit::maxBytesIn (dir), 255);
    EXPECT_EQ (KivFileNameLimit::maxBytesIn (dir.getChildFile ("not/made/yet")), 255) << "asked of the nearest folder that exists";

    EXPECT_EQ (KivFileNameLimit::proposal ("../../etc/Kit #2: \"A\"\t1", ".kivbeat", dir), "etcKit #2: \"A\"1.kivbeat")
        << "the dots the separators leave at the start would hide the file";
    // 500 repetitions of the 9-byte "Long Kit " give 4500 bytes. 247 of them fit beside the
    // extension, and a trimmed trailing space could cost a byte or so, hence the lower bound of
    // 250 rather than 255.
    const auto name = juce::String::repeatedString ("Long Kit ", 500);
    const auto longName = KivFileNameLimit::proposal (name, ".kivbeat", dir);
    EXPECT_LE (longName.getNumBytesAsUTF8(), 255u);
    EXPECT_GE (longName.getNumBytesAsUTF8(), 250u);
    EXPECT_TRUE (longName.endsWith (".kivbeat"));
    // Dropping the 8 characters of ".kivbeat" must leave a prefix of the name, so the cut only
    // shortens the name and changes nothing within it.
    EXPECT_TRUE (name.startsWith (longName.dropLastCharacters (8)));
}

// A proposal is never a hidden file: the dots (and spaces) that would start it go; where nothing
// of the name is left, or nothing of it fits, a stand-in name is proposed; where not even that
// fits, none (the chooser opens on the folder).
TEST (KivFileNameLimit, AProposalIsNeverAHiddenFile)
{
    using filenamelimit::utf8;
    const auto drum = utf8 ("\xf0\x9f\xa5\x81");   // four bytes

    struct Case
    {
        const char* what;
        juce::String name;
        int maxBytes;
        juce::String expected;
    };

    // Bytes left beside ".kivbeat" (8 bytes): at 11 there are 3, too few for the four-byte letter,
    // so "Untitled" is cut to "Unt". At 9 there is 1, giving "K". At 8 there are none, and no name
    // is proposed. At 10 there are 2, and ".Kick" loses its dot and then becomes "Ki".
    const Case cases[] {
        { "an empty name", "", 255, "Untitled.kivbeat" },
        { "only path separators", "///", 255, "Untitled.kivbeat" },
        { "only control characters", "\t\r\n\x7f", 255, "Untitled.kivbeat" },
        { "separators, controls and spaces", "/ \t/  ", 255, "Untitled.kivbeat" },
        { "only dots", "/../.", 255, "Untitled.kivbeat" },
        { "no letter fits beside the extension", drum + "Kick", 11, "Unt.kivbeat" },
        { "the first letter fits", "Kick", 9, "K.kivbeat" },
        { "not even the stand-in fits", "Kick", 8, "" },
        { "a name that is left", "/Kick/", 255, "Kick.kivbeat" },
        { "a hidden name", ".Kick", 255, "Kick.kivbeat" },
        { "named like the extension", ".kivbeat", 255, "kivbeat.kivbeat" },
        { "several dots first", "...Kick", 255, "Kick.kivbeat" },
        { "spaces and dots first", " . .Kick", 255, "Kick.kivbeat" },
        { "a hidden name behind a separator", "/.Kick", 255, "Kick.kivbeat" },
        { "dots inside and at the end stay", "a.Kick.", 255, "a.Kick..kivbeat" },
        { "a hidden name cut to fit", ".Kick", 10, "Ki.kivbeat" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (KivFileNameLimit::proposal (c.name, ".kivbeat", c.maxBytes), c.expected);
    }

    // The folder overload asks the folder for its limit and keeps the same rules.
    EXPECT_EQ (KivFileNameLimit::proposal ("//", ".kivbeatpad", filenamelimit::folder()), "Untitled.kivbeatpad") << "in a real folder";
}

TEST (KivFileNameLimit, ASaveUnderTheLongestNameWorksAndALongerOneSaysWhy)
{
    const auto dir = filenamelimit::folder();
    // With no limit given, fit cuts to 255 bytes: 247 "k"s plus ".kivbeat".
    const auto longest = dir.getChildFile (KivFileNameLimit::fit (juce::String::repeatedString ("k", 300), ".kivbeat"));
    ASSERT_EQ (longest.getFileName().getNumBytesAsUTF8(), 255u);

    {
        // The save is scoped so that its object is gone before the target is read back below.
        KivTemporarySave save (longest);
        ASSERT_TRUE (save.isOpen()) << save.problem();
        EXPECT_TRUE (KivTemporarySave::hasTemporaryName (save.getFile().getFileName()));
        // The temporary name must be held to 255 bytes too, although it is built from a target
        // name already at that limit.
        EXPECT_LE (save.getFile().getFileName().getNumBytesAsUTF8(), 255u);
        ASSERT_TRUE (save.getFile().appendText ("kit"));
        EXPECT_TRUE (save.replaceTarget()) << save.problem();
        EXPECT_TRUE (save.problem().isEmpty());
    }

    EXPECT_EQ (longest.loadFileAsString(), "kit");

    // One byte more, 256, is over the limit.
    const auto tooLong = dir.getChildFile ("k" + longest.getFileName());
    KivTemporarySave refused (tooLong);
    EXPECT_FALSE (refused.isOpen());
    EXPECT_EQ (refused.problem(), "the file name is too long for the file system");
    // The folder holds only the earlier target, so the refused save left no temporary file behind.
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "nothing made for the refused name";

    // The parent folder "gone" is never created, so the save is refused for the folder and not for
    // the name.
    const auto missingFolder = dir.getChildFile ("gone").getChildFile ("kit.kivbeat");
    KivTemporarySave nowhere (missingFolder);
    EXPECT_FALSE (nowhere.isOpen());
    EXPECT_EQ (nowhere.problem(), "the folder does not exist");
}

// Each listed errno maps to its own sentence, and EMFILE stands for the codes that have none.
TEST (KivFileErrors, NamesTheReasonsASaveMeets)
{
    EXPECT_EQ (KivFileErrors::describe (ENAMETOOLONG), "the file name is too long for the file system");
    EXPECT_EQ (KivFileErrors::describe (EACCES), "the folder may not be written to (no permission)");
    EXPECT_EQ (KivFileErrors::describe (EROFS), "the disk is read-only");
    EXPECT_EQ (KivFileErrors::describe (ENOSPC), "the disk is full");
    EXPECT_EQ (KivFileErrors::describe (EDQUOT), "the disk quota is used up");
    EXPECT_EQ (KivFileErrors::describe (EMFILE), "too many open files") << "others in the system's words";
}
