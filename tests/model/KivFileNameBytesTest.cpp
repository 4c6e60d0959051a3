/*
 * Checks that file names whose bytes are not valid UTF-8 survive a trip through juce::String:
 * KivFileNameBytes maps raw bytes to a String and back, and KivFileNameText turns such a String
 * into readable text or into a message naming the part to rename. The first tests work on strings
 * alone; the later ones write such names into a scratch folder through StrayByteNames, list them
 * with JUCE's directory iteration and compare the names as bytes. The scratch folder is deleted,
 * with its contents, when its test ends.
 */
#include "model/KivFileNameBytes.h"
#include "model/KivFileNameText.h"
#include "support/StrayByteNames.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    // Builds the String JUCE makes from a well-formed UTF-8 literal, to compare with names built
    // from bytes.
    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }

    // Every name as listed by JUCE's directory iterator, as bytes again.
    std::vector<std::string> listedBytes (const juce::File& folder, const juce::String& wildcard, int what)
    {
        std::vector<std::string> names;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, wildcard, what))
            names.push_back (KivFileNameBytes::toBytes (entry.getFile().getFileName()));

        // Sorted, so the result does not depend on the order in which the file system lists
        // entries.
        std::sort (names.begin(), names.end());
        return names;
    }

    // Reuses the temporary file's path as a directory name, created on construction and deleted
    // recursively on destruction.
    struct ScratchFolder
    {
        juce::TemporaryFile temporary;
        juce::File folder { temporary.getFile() };
        ScratchFolder() { folder.createDirectory(); }
        ~ScratchFolder() { folder.deleteRecursively(); }
    };
}

TEST (KivFileNameBytes, ANameComesBackToItsBytesAndValidTextIsUntouched)
{
    auto cases = StrayByteNames::names();
    // Adds plain ASCII, valid multibyte text and a few further byte sequences to the stray-byte
    // cases.
    cases.insert (cases.end(), { "kick.wav", "caf\xc3\xa9 noir.wav", "\xe2\x82\xac snare.wav", "\xed\xb2\x80 literal.wav", "\xed\xa0\x80.wav" });

    for (const auto& bytes : cases)
    {
        const auto name = KivFileNameBytes::fromBytes (bytes.data(), bytes.size());

        // Each case must round-trip to its exact bytes, survive JUCE's own UTF-32 round trip
        // unchanged and be unchanged by normalised.
        EXPECT_EQ (KivFileNameBytes::toBytes (name), bytes) << bytes;
        // Well formed for JUCE: its own decoding and encoding give the same bytes back.
        EXPECT_EQ (juce::String (name.toUTF32()).toStdString(), name.toStdString()) << bytes;
        EXPECT_EQ (KivFileNameBytes::normalised (name), name) << bytes;
        // findFirstInvalid returns the length when every byte is valid, so hasEscapes must be true
        // exactly when the scanner stops earlier.
        EXPECT_EQ (KivFileNameBytes::hasEscapes (name), KivUtf8Scan::findFirstInvalid (bytes.data(), bytes.size()) != bytes.size()) << bytes;
    }

    EXPECT_EQ (KivFileNameBytes::fromBytes ("kick.wav"), "kick.wav");
    EXPECT_EQ (KivFileNameBytes::fromBytes ("caf\xc3\xa9"), utf8 ("caf\xc3\xa9"));
}

TEST (KivFileNameBytes, NamesThatDifferInOneStrayByteStayApart)
{
    // Two names differing in one stray byte, and a stray-byte name compared with the valid name
    // built by utf8, must stay unequal even after case folding, while suffix, wildcard and
    // extension operations still work.
    const auto e = KivFileNameBytes::fromBytes ("caf\xe9 noir.wav");
    const auto u = KivFileNameBytes::fromBytes ("caf\xf9 noir.wav");
    const auto utf8Name = utf8 ("caf\xc3\xa9 noir.wav");

    EXPECT_NE (e, u);
    EXPECT_NE (e, utf8Name);
    EXPECT_NE (e.toLowerCase(), utf8Name.toLowerCase());
    EXPECT_TRUE (e.endsWith ("noir.wav"));
    EXPECT_TRUE (e.matchesWildcard ("*.wav", true));
    EXPECT_EQ (juce::File ("/x").getChildFile (e).getFileExtension(), ".wav");
}

TEST (KivFileNameText, StrayBytesAreShownAsTheirLettersAndRefusedWithTheNameToRename)
{
    struct Case { const char* bytes; const char* shown; };
    const Case cases[] {
        { "caf\xe9 noir.wav", "caf\xc3\xa9 noir.wav" },
        { "\xe0 la carte kick 01.wav", "\xc3\xa0 la carte kick 01.wav" },
        { "\x80uro snare.wav", "\xe2\x82\xac" "uro snare.wav" },
        { "C\xc1\x81.wav", "C\xc3\x81\xc2\x81.wav" },
        { "kick.wav", "kick.wav" } };

    for (const auto& c : cases)
    {
        const auto listed = KivFileNameBytes::fromBytes (c.bytes);
        EXPECT_EQ (KivFileNameText::readable (listed), utf8 (c.shown)) << c.bytes;
        // readable gives one character per character of the listed name, so its length equals the
        // listed length.
        EXPECT_EQ (KivFileNameText::readable (listed).length(), listed.length()) << c.bytes;
    }

    const auto file = "/music/pack/" + KivFileNameBytes::fromBytes ("caf\xe9 noir.wav");
    // A full path is refused on its file name; the next case puts the stray byte in a folder
    // instead, and the message names that folder.
    EXPECT_TRUE (KivFileNameText::isRefused (file));
    EXPECT_EQ (KivFileNameText::whyRefused (file), "its name is not UTF-8 text and must be renamed to UTF-8 text");

    const auto inFolder = "/music/" + KivFileNameBytes::fromBytes ("D\xe9mo kit") + "/sub/kick.wav";
    EXPECT_EQ (KivFileNameText::whyRefused (inFolder),
               utf8 ("the name of its folder \"D\xc3\xa9mo kit\" is not UTF-8 text and must be renamed to UTF-8 text"));

    // A valid UTF-8 path is neither refused nor given a reason, which is an empty string.
    EXPECT_FALSE (KivFileNameText::isRefused (utf8 ("/music/caf\xc3\xa9 noir.wav")));
    EXPECT_TRUE (KivFileNameText::whyRefused (utf8 ("/music/caf\xc3\xa9 noir.wav")).isEmpty());

    // JUCE keeps raw bytes in some Strings it makes itself (a length-bounded copy): refused too.
    const auto raw = juce::String::fromUTF8 ("/music/caf\xe9.wav", 15);
    EXPECT_TRUE (KivFileNameText::isRefused (raw));
    // After normalised, toBytes gives back exactly the bytes the length-bounded copy came from.
    EXPECT_EQ (KivFileNameBytes::toBytes (KivFileNameBytes::normalised (raw)), "/music/caf\xe9.wav");
}

// JUCE's own listing (the iterator behind RangedDirectoryIterator, findChildFiles and the file
// dialogs' lists) as this project builds it: every such name listed, matched by its wildcard, and
// given back by its bytes; a folder so named listed and opened too.
TEST (KivFileNameBytes, JuceListsAFolderOfNamesThatAreNotUtf8WithoutOverrunningAndByTheirBytes)
{
    ScratchFolder scratch;
    auto expected = StrayByteNames::names();

    // Each file's content is its own name's bytes, so its size below must equal the name's length.
    for (const auto& name : expected)
        ASSERT_TRUE (StrayByteNames::write (scratch.folder, name, juce::MemoryBlock (name.data(), name.size())));

    ASSERT_TRUE (StrayByteNames::makeFolder (scratch.folder, "D\xe9mo kit"));
    std::sort (expected.begin(), expected.end());

    EXPECT_EQ (listedBytes (scratch.folder, "*.wav", juce::File::findFiles), expected);
    // A directory listing finds only the folder, and a file listing finds only the files.
    EXPECT_EQ (listedBytes (scratch.folder, "*", juce::File::findDirectories), std::vector<std::string> { "D\xe9mo kit" });

    int found = 0;

    for (const auto& entry : juce::RangedDirectoryIterator (scratch.folder, false, "*", juce::File::findFilesAndDirectories))
    {
        ++found;
        const auto bytes = KivFileNameBytes::toBytes (entry.getFile().getFileName());
        EXPECT_EQ (entry.isDirectory(), bytes == "D\xe9mo kit") << bytes;
        // A directory's size is compared with itself, so only files are held to the name length.
        EXPECT_EQ (entry.getFileSize(), entry.isDirectory() ? entry.getFileSize() : (juce::int64) bytes.size()) << bytes;
        EXPECT_FALSE (entry.isHidden()) << bytes;
    }

    // One more than the stray-byte names, for the folder.
    EXPECT_EQ (found, (int) StrayByteNames::names().size() + 1);

    // Inside the folder so named.
    const auto folder = scratch.folder.getChildFile (KivFileNameBytes::fromBytes ("D\xe9mo kit"));
    // The file is written through a byte path from the parent, then listed through the String
    // child built from the folder's bytes.
    ASSERT_TRUE (StrayByteNames::write (scratch.folder, "D\xe9mo kit/\xe9t\xe9.wav", juce::MemoryBlock ("x", 1)));
    EXPECT_EQ (listedBytes (folder, "*", juce::File::findFiles), std::vector<std::string> { "\xe9t\xe9.wav" });
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, true, "*.wav").size(), 1);
    // A recursive search from the parent finds every stray-byte file plus the one inside the
    // folder.
    EXPECT_EQ (scratch.folder.findChildFiles (juce::File::findFiles, true, "*.wav").size(), (int) StrayByteNames::names().size() + 1);
}

TEST (KivFileNameBytes, ALinksTargetIsTakenByItsBytes)
{
    ScratchFolder scratch;
    const std::string target = StrayByteNames::bytesOf (scratch.folder) + "caf\xe9 noir.wav";
    const std::string link = StrayByteNames::bytesOf (scratch.folder) + "link.wav";
    // symlink takes raw byte paths and returns 0 on success, so target and link are built with
    // bytesOf rather than through juce::File.
    ASSERT_EQ (::symlink (target.c_str(), link.c_str()), 0);

    const auto resolved = scratch.folder.getChildFile ("link.wav").getLinkedTarget();
    // The resolved target, turned back into bytes, must equal the raw target path exactly.
    EXPECT_EQ (KivFileNameBytes::toBytes (resolved.getFullPathName()), target);
}
