/*
 * Tests the SFZ parser's static helpers with GoogleTest, along the path from raw bytes to regions.
 * decodeText turns bytes into text, removeComments and cutIntoSegments split that text into header
 * segments, and readSegment reads each segment against a PreDefinedValues object. Control and
 * group segments update that object, and later region segments inherit from it. Parameterised
 * tables cover opcode lookup and key names, while plain tests cover tune splitting, integer
 * saturation, segment cutting and the clamping of region numbers.
 */
#include "processor/sfz/SfzParser.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace
{
    // One row of the opcode table: the segment text, the opcode asked for, and the value expected
    // back, which is empty where the lookup must find nothing.
    struct OpcodeCase
    {
        const char* text;
        const char* opcode;
        const char* expected;
    };

    class SfzOpcodeValue : public ::testing::TestWithParam<OpcodeCase> {};

    TEST_P (SfzOpcodeValue, FindsTheValueTheImportReads)
    {
        const auto& c = GetParam();
        // Streaming the text into the assertion names the failing row in the test output.
        EXPECT_EQ (SfzParser::getOpcodeValue (c.text, c.opcode), juce::String (c.expected)) << c.text;
    }

    // The rows pin down several rules. Matching takes whole opcode names only, so "key" never
    // matches "lokey". Names compare without regard to case. A value may hold spaces and runs up
    // to the next opcode, so "My Kick.wav" survives. A value containing a second '=' reads as
    // empty. A value ends at '<', and tabs, spaces and '\r' around it are trimmed.
    INSTANTIATE_TEST_SUITE_P (Table, SfzOpcodeValue, ::testing::Values (
        OpcodeCase { "key=36", "key", "36" },
        OpcodeCase { " sample=kick.wav key=36", "key", "36" },
        OpcodeCase { " sample=kick.wav key=36", "sample", "kick.wav" },
        OpcodeCase { " sample=My Kick.wav lokey=36", "sample", "My Kick.wav" },
        OpcodeCase { " lokey=30 key=36", "key", "36" },
        OpcodeCase { " lokey=30 hikey=40", "key", "" },
        OpcodeCase { " KEY=36", "key", "36" },
        OpcodeCase { " key=36 ", "KEY", "36" },
        OpcodeCase { " key=", "key", "" },
        OpcodeCase { " key=\t 36 \r", "key", "36" },
        OpcodeCase { " sample=a=b.wav", "sample", "" },
        OpcodeCase { " key=36<group>", "key", "36" },
        OpcodeCase { " pitch_keycenter=c4 sample=x.wav", "pitch_keycenter", "c4" },
        OpcodeCase { "", "key", "" }));

    // A key text and the MIDI note expected for it, or -1 where the text is refused.
    struct KeyCase
    {
        const char* text;
        int note;
    };

    class SfzKeyNames : public ::testing::TestWithParam<KeyCase> {};

    TEST_P (SfzKeyNames, NameTheNotesOfTheProductsTable)
    {
        EXPECT_EQ (SfzParser::noteForKey (GetParam().text), GetParam().note) << GetParam().text;
    }

    // Names follow the table where c1 is 36, so each octave adds 12: c4 is 72, c-2 is 0 and g8 is
    // 127. A sharp adds one. Numbers outside 0..127, including ones too long to fit, give -1.
    // Digits followed by letters keep the digits, so "40abc" reads as 40.
    INSTANTIATE_TEST_SUITE_P (Table, SfzKeyNames, ::testing::Values (
        KeyCase { "36", 36 },
        KeyCase { "c1", 36 },
        KeyCase { "C1", 36 },
        KeyCase { " c4 ", 72 },
        KeyCase { "C3", 60 },
        KeyCase { "c#1", 37 },
        KeyCase { "c-2", 0 },
        KeyCase { "g8", 127 },
        KeyCase { "g#8", 0 },            // note 128 is no name of the range: the text reads as 0
        KeyCase { "127", 127 },
        KeyCase { "128", -1 },
        KeyCase { "-1", -1 },
        KeyCase { "db1", 0 },            // flats are no names: the text reads as the number 0
        KeyCase { "40abc", 40 },
        KeyCase { "99999999999999999999999999", -1 },
        KeyCase { "-99999999999999999999999999", -1 }));

    TEST (SfzText, TuneSplitsIntoSemitonesAndAtMostHalfASemitone)
    {
        // Rounding goes to the nearest semitone, with an exact half kept in cents: 51 becomes 1
        // and -49, while 150 becomes 1 and 50. Huge inputs are first held to a bound that splits
        // like 4850, giving 48 semitones and 50 cents.
        const std::vector<std::tuple<double, int, double>> cases {
            { 50.0, 0, 50.0 }, { 51.0, 1, -49.0 }, { -50.0, 0, -50.0 }, { -51.0, -1, 49.0 }, { 100.0, 1, 0.0 },
            { 150.0, 1, 50.0 }, { -1234.0, -12, -34.0 }, { 4850.0, 48, 50.0 }, { 1.0e9, 48, 50.0 }, { -1.0e9, -48, -50.0 } };

        for (const auto& [cents, semitones, rest] : cases)
        {
            const auto split = SfzParser::splitTune (cents);
            EXPECT_EQ (split.semitones, semitones) << cents;
            // A tolerance is used because the cents part is a double produced by subtraction.
            EXPECT_NEAR (split.cents, rest, 1.0e-9) << cents;
        }
    }

    TEST (SfzText, IntegersSaturateInsteadOfOverflowing)
    {
        // Leading blanks are skipped, a sign is accepted, and reading stops at the first
        // non-digit.
        EXPECT_EQ (SfzParser::readInteger ("  -42xyz"), -42);
        EXPECT_EQ (SfzParser::readInteger ("+7"), 7);
        // Text with no digits reads as 0.
        EXPECT_EQ (SfzParser::readInteger ("abc"), 0);
        // Values past 2^40 in either direction saturate there instead of wrapping.
        EXPECT_EQ (SfzParser::readInteger ("123456789012345678901234567890"), (juce::int64) 1 << 40);
        EXPECT_EQ (SfzParser::readInteger ("-123456789012345678901234567890"), -((juce::int64) 1 << 40));
    }

    TEST (SfzText, CommentsRunToTheEndOfTheirLineOnly)
    {
        // The newline that ends a comment is kept, so a header on the following line still starts
        // its own line.
        EXPECT_EQ (SfzParser::removeComments ("key=36 // key=40\nsample=a.wav"), "key=36 \nsample=a.wav");
        EXPECT_EQ (SfzParser::removeComments ("// <region> key=37\n<region> key=38"), "\n<region> key=38");
        EXPECT_EQ (SfzParser::removeComments ("<region> key=36 // to the end"), "<region> key=36 ");
    }

    TEST (SfzText, SegmentsBeginWithARecognisedHeaderWrittenExactly)
    {
        // Text before the first header is dropped. "<Region>" fails the exact-case match, and
        // "<curve>" is not recognised, so both vanish together with their opcodes. Neither
        // header's text is appended to the segment before it.
        const juce::String text = "text before\n"
                                  "<control> default_path=samples/\n"
                                  "<Region> sample=dropped.wav key=36\n"
                                  "<curve> curve_index=1 v000=0\n"
                                  "<region> sample=kick.wav key=36 // comment\n"
                                  "<group> lovel=10\n"
                                  "<global>";

        const auto segments = SfzParser::cutIntoSegments (text);

        // Joining the segments shows what was cut when the count is wrong.
        ASSERT_EQ (segments.size(), 4) << segments.joinIntoString ("|");
        EXPECT_EQ (segments[0], "<control> default_path=samples/ ");
        // Newlines turn into spaces, and the removed comment leaves its leading space behind,
        // which is why this segment ends in two spaces.
        EXPECT_EQ (segments[1], "<region> sample=kick.wav key=36  ");
        EXPECT_EQ (segments[2], "<group> lovel=10 ");
        EXPECT_EQ (segments[3], "<global>");
    }

    TEST (SfzText, AnUnterminatedHeaderIsNoHeader)
    {
        EXPECT_TRUE (SfzParser::cutIntoSegments ("<region sample=a.wav key=36").isEmpty());
        EXPECT_TRUE (SfzParser::cutIntoSegments ("<region").isEmpty());
        EXPECT_TRUE (SfzParser::cutIntoSegments ("<").isEmpty());

        // A '<' with no '>' before the next '<' is not a header, so its text is lost and only the
        // closed header opens a segment.
        const auto segments = SfzParser::cutIntoSegments ("<region sample=a.wav <region> key=36");
        ASSERT_EQ (segments.size(), 1);
        EXPECT_EQ (segments[0], "<region> key=36");
    }

    TEST (SfzText, ManyOpenMarksAreCutInOnePass)
    {
        // Every "<" starts a candidate header; the cut must not look past the longest header for
        // its ">", or a text of open marks would take quadratic time.
        const auto text = juce::String::repeatedString ("<", 400000) + "<region> key=36";
        const auto segments = SfzParser::cutIntoSegments (text);

        ASSERT_EQ (segments.size(), 1);
        EXPECT_EQ (segments[0], "<region> key=36");
    }

    TEST (SfzText, BytesThatAreNoUtf8ReadAsLatin1)
    {
        // The byte 0xE9 alone is invalid UTF-8, so the whole text is read as Latin-1 and the é
        // comes back as its two-byte UTF-8 form.
        const char latin1[] = "<region> sample=caf\xe9.wav key=36";
        const auto text = SfzParser::decodeText (latin1, sizeof (latin1) - 1);
        EXPECT_EQ (text, juce::String (juce::CharPointer_UTF8 ("<region> sample=caf\xc3\xa9.wav key=36")));

        const char utf8[] = "sample=caf\xc3\xa9.wav";
        EXPECT_EQ (SfzParser::decodeText (utf8, sizeof (utf8) - 1), juce::String (juce::CharPointer_UTF8 (utf8)));

        // Decoding stops at the first zero byte.
        const char withZero[] = { 'k', 'e', 'y', 0, '=', '3' };
        EXPECT_EQ (SfzParser::decodeText (withZero, sizeof (withZero)), "key");
        // A null pointer gives an empty string whatever length is passed.
        EXPECT_EQ (SfzParser::decodeText (nullptr, 10), "");

        // The FF FE byte-order mark selects little-endian UTF-16 decoding.
        const char utf16[] = { '\xff', '\xfe', '<', 0, 'r', 0, '>', 0 };
        EXPECT_EQ (SfzParser::decodeText (utf16, sizeof (utf16)), "<r>");
    }

    //==============================================================================
    TEST (SfzSegments, ControlSetsTheDefaultPathWithThisPlatformsSeparators)
    {
        SfzParser::PreDefinedValues values;
        // A control segment yields no region; it only stores the default path, with backslashes
        // turned into the separator expected here.
        EXPECT_FALSE (SfzParser::readSegment ("<control> default_path=..\\shared\\ ", values));
        EXPECT_EQ (values.defaultPath, "../shared/");

        // The sample path has its separators converted and is prefixed with the stored default
        // path.
        const auto region = SfzParser::readSegment ("<region> sample=drums\\kick.wav key=36", values);
        ASSERT_TRUE (region);
        EXPECT_EQ (region->samplePath, "../shared/drums/kick.wav");
    }

    TEST (SfzSegments, GroupBoundsAreInheritedAndResetAtEveryGroup)
    {
        SfzParser::PreDefinedValues values;

        // A group stores its velocity bounds in the shared values, and regions copy them unless
        // they set their own.
        SfzParser::readSegment ("<group> lovel=10 hivel=90", values);
        auto region = SfzParser::readSegment ("<region> key=36", values);
        EXPECT_EQ (region->lovel, 10);
        EXPECT_EQ (region->hivel, 90);

        region = SfzParser::readSegment ("<region> key=36 lovel=20", values);
        EXPECT_EQ (region->lovel, 20);
        EXPECT_EQ (region->hivel, 90);

        // Each new group resets any bound it leaves out, which is why lovel returns to 0 below.
        SfzParser::readSegment ("<group> hivel=50", values);
        region = SfzParser::readSegment ("<region> key=36", values);
        EXPECT_EQ (region->lovel, 0);
        EXPECT_EQ (region->hivel, 50);

        // Group bounds are clamped into 0..127.
        SfzParser::readSegment ("<group> lovel=-5 hivel=99999999999999", values);
        EXPECT_EQ (values.lovel, 0);
        EXPECT_EQ (values.hivel, 127);
    }

    TEST (SfzSegments, RegionNumbersAreHeldToWhatTheKitCanExpress)
    {
        SfzParser::PreDefinedValues values;
        // Each number is held to what the kit can hold. tune is capped at maxTuneCents and pan at
        // -100. volume=1e999 is not finite and so counts as absent. offset and end saturate at
        // ±2^40. "nan" has no digits, so loop_start reads as 0, and loop_mode is kept as written.
        const auto region = SfzParser::readSegment ("<region> key=36 sample=a.wav tune=1e30 pan=-1e300 volume=1e999 "
                                                    "offset=99999999999999999999999 end=-99999999999999999999 "
                                                    "loop_start=nan loop_end=12 loop_mode=one_shot",
                                                    values);
        ASSERT_TRUE (region);
        EXPECT_EQ (*region->tuneCents, SfzParser::maxTuneCents);
        EXPECT_EQ (region->pan, -100.0);
        EXPECT_EQ (region->volumeDecibels, 0.0);   // not a finite number: as if absent
        EXPECT_EQ (*region->offset, (juce::int64) 1 << 40);
        EXPECT_EQ (*region->end, -((juce::int64) 1 << 40));
        EXPECT_EQ (*region->loopStart, 0);
        EXPECT_EQ (*region->loopEnd, 12);
        EXPECT_EQ (region->loopMode, "one_shot");
    }

    TEST (SfzSegments, OtherSegmentsYieldNothingAndChangeNothing)
    {
        SfzParser::PreDefinedValues values;
        values.defaultPath = "x/";
        values.lovel = 3;

        // Global, curve and empty segments return nothing and ignore default_path and lovel,
        // leaving the stored values as they were.
        EXPECT_FALSE (SfzParser::readSegment ("<global> default_path=y/ lovel=9", values));
        EXPECT_FALSE (SfzParser::readSegment ("", values));
        EXPECT_FALSE (SfzParser::readSegment ("<curve> lovel=9", values));
        EXPECT_EQ (values.defaultPath, "x/");
        EXPECT_EQ (values.lovel, 3);
    }
}
