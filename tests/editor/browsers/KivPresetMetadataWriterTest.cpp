// Writing the descriptive attributes into preset files: tag normalisation, values that need
// escaping, and every other byte of the document kept.

#include "editor/browsers/KivPresetEntry.h"
#include "editor/browsers/KivPresetMetadataWriter.h"
#include "editor/browsers/PresetFixtures.h"
#include "processor/KivTemporarySave.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

using namespace PresetFixtures;
using Changes = KivPresetMetadataWriter::Changes;

TEST (KivPresetMetadataWriter, TagsAreNormalised)
{
    const std::pair<const char*, const char*> cases[] = {
        { "drum, Kick;kick loop", "drum Kick loop" },
        { " ,; ;, ", "" },
        { "", "" },
        { "a  b\tc", "a b\tc" },
        { "Loop;loop;LOOP;x", "Loop x" },
    };

    for (const auto& [typed, stored] : cases)
        EXPECT_EQ (KivPresetMetadataWriter::normaliseTags (typed), juce::String (stored)) << typed;
}

TEST (KivPresetMetadataWriter, OnlyTheChangedValuesChange)
{
    const std::string original = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- a > comment -->\r\n<KIVBEAT  author = 'Old'\r\n"
                                 "    other=\"keep&amp;this\" tags=\"a b\">\r\n  <PAD index=\"0\" author=\"child\"/>\r\n</KIVBEAT>\r\n";

    struct Case { Changes changes; std::string expected; };
    Changes authorOnly; authorOnly.author = "Ann \"Q\" <x> & 'y'";
    Changes addDescription; addDescription.description = "  two\r\nlines\t ";
    Changes tagsEmpty; tagsEmpty.tags = juce::String();

    const Case cases[] = {
        { authorOnly, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- a > comment -->\r\n<KIVBEAT  author = 'Ann \"Q\" &lt;x&gt; &amp; &apos;y&apos;'\r\n"
                      "    other=\"keep&amp;this\" tags=\"a b\">\r\n  <PAD index=\"0\" author=\"child\"/>\r\n</KIVBEAT>\r\n" },
        { addDescription, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- a > comment -->\r\n<KIVBEAT  author = 'Old'\r\n"
                          "    other=\"keep&amp;this\" tags=\"a b\" description=\"  two&#13;&#10;lines&#9; \">\r\n  <PAD index=\"0\" author=\"child\"/>\r\n</KIVBEAT>\r\n" },
        { tagsEmpty, "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- a > comment -->\r\n<KIVBEAT  author = 'Old'\r\n"
                     "    other=\"keep&amp;this\" tags=\"\">\r\n  <PAD index=\"0\" author=\"child\"/>\r\n</KIVBEAT>\r\n" },
    };

    for (const auto& c : cases)
    {
        auto bytes = original;
        ASSERT_TRUE (KivPresetMetadataWriter::applyToText (bytes, c.changes).wasOk());
        EXPECT_EQ (bytes, c.expected);
    }

    // A self-closing root gets the attribute inside its tag.
    std::string selfClosing = "<KIVBEAT/>";
    Changes bank; bank.soundbank = "B";
    ASSERT_TRUE (KivPresetMetadataWriter::applyToText (selfClosing, bank).wasOk());
    EXPECT_EQ (selfClosing, "<KIVBEAT soundbank=\"B\"/>");
}

TEST (KivPresetMetadataWriter, RefusesWhatItCannotChangeSafely)
{
    Changes change; change.author = "x";

    for (std::string bad : { std::string(), std::string ("not xml"), std::string ("<KIVBEAT a=\"1"), std::string ("<!DOCTYPE x><x/>") })
    {
        const auto before = bad;
        EXPECT_TRUE (KivPresetMetadataWriter::applyToText (bad, change).failed()) << before;
        EXPECT_EQ (bad, before);
    }

    const auto folder = makeFolder ("presets");
    const auto broken = folder.getChildFile ("Broken.kivbeat");
    broken.replaceWithText ("<KIVBEAT");
    EXPECT_TRUE (KivPresetMetadataWriter::applyToFile (broken, change).failed());
    EXPECT_EQ (broken.loadFileAsString(), "<KIVBEAT");
    EXPECT_TRUE (KivPresetMetadataWriter::applyToFile (folder.getChildFile ("Missing.kivbeat"), change).failed());
}

TEST (KivPresetMetadataWriter, WrittenFileReadsBackAsTyped)
{
    const auto folder = makeFolder ("presets");
    const auto file = writePreset (folder, "Bank/Tag/Kick.kivbeat", "author=\"Old\"");
    const auto before = file.loadFileAsString();

    Changes changes;
    changes.author = juce::String ("  Ann  ").trim();
    changes.tags = KivPresetMetadataWriter::normaliseTags ("drum, Kick;kick loop");
    changes.description = " line one\nline two ";
    ASSERT_TRUE (KivPresetMetadataWriter::applyToFile (file, changes).wasOk());

    auto entry = KivPresetEntry::fromFile (file, folder, 0);
    EXPECT_TRUE (entry.readMetadata().isEmpty());
    EXPECT_EQ (entry.author, "Ann");
    EXPECT_EQ (entry.tags, (juce::StringArray { "drum", "Kick", "loop" }));
    EXPECT_EQ (entry.description, " line one\nline two ");

    const auto after = file.loadFileAsString();
    EXPECT_EQ (after.fromFirstOccurrenceOf (">\r\n  <PAD", true, false), before.fromFirstOccurrenceOf (">\r\n  <PAD", true, false));
    EXPECT_TRUE (after.startsWith (before.upToFirstOccurrenceOf ("author", false, false)));
    EXPECT_TRUE (after.contains (" keep='x &amp; y' tags=\"drum Kick loop\" description=\" line one&#10;line two \">"));
}

// A save that fails tells the system's reason, whatever it is, rather than guessing at a
// read-only folder; the preset stays as it was and no temporary file is left beside it.
TEST (KivPresetMetadataWriter, AFailedSaveTellsTheSystemsReason)
{
    const auto folder = makeFolder ("presets");
    const auto file = writePreset (folder, "Kick.kivbeat", "author=\"Old\"");
    const auto before = file.loadFileAsString();
    Changes change;
    change.author = "New";

    struct rlimit fileSizeLimit {};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &fileSizeLimit), 0);
    void (*previousHandler) (int) = nullptr;

    struct Case
    {
        const char* what;
        std::function<void()> arrange, restore;
        const char* message;
    };

    const Case cases[] {
        // No file may grow: the write fails as on a full disk, with EFBIG (its signal ignored).
        { "the temporary file cannot be written",
          [&] {
              previousHandler = std::signal (SIGXFSZ, SIG_IGN);
              auto none = fileSizeLimit;
              none.rlim_cur = 0;
              ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &none), 0);
          },
          [&] {
              ::setrlimit (RLIMIT_FSIZE, &fileSizeLimit);
              std::signal (SIGXFSZ, previousHandler);
          },
          "It could not be written: file too large" },
        { "the file system gives no locks",
          [] { KivTemporarySave::lockForTests = [] (int) { errno = ENOLCK; return -1; }; },
          [] { KivTemporarySave::lockForTests = nullptr; },
          "It could not be written: the file system could not lock its temporary file (no locks available)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.arrange();
        const auto written = KivPresetMetadataWriter::applyToFile (file, change);
        c.restore();

        EXPECT_EQ (written.getErrorMessage(), c.message);
        EXPECT_EQ (file.loadFileAsString(), before);
        EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no temporary file left";
    }
}
