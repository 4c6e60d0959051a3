/*
 * Tests the builders and parsers of parameter identifiers: a stem followed by "pad" and two
 * characters, by "map" and two pairs of characters, or by "voicegroupparam" and two characters.
 * The case tables record which identifiers parse, which numbers come out, and that a failed parse
 * leaves its outputs as they were. A round-trip test checks that every stem from KivConstants
 * parses through its own form only. A last test checks that positions are counted in characters,
 * not bytes.
 */
#include "model/params/KivParamIds.h"

#include "model/KivConstants.h"

#include <gtest/gtest.h>

namespace
{
    // Outputs start at this value so a parse that writes nothing shows up; every failing case
    // expects it unchanged.
    constexpr int untouched = -77;
}

TEST (KivParamIds, BuildersPadNumbersToTwoCharacters)
{
    EXPECT_EQ (makePadParameterId ("volume", 5), "volumepad05");
    EXPECT_EQ (makePadParameterId ("padstate", 12), "padstatepad12");
    // Numbers are padded to at least two characters, never cut or clamped: -1 already has two and
    // 100 keeps all three.
    EXPECT_EQ (makePadParameterId ("volume", -1), "volumepad-1");
    EXPECT_EQ (makePadParameterId ("volume", 100), "volumepad100");
    EXPECT_EQ (makeMappingParameterId ("loopstart", 5, 3), "loopstartmap0503");
    EXPECT_EQ (makeMappingParameterId ("path", 63, 7), "pathmap6307");
    EXPECT_EQ (makeMappingParameterId ("path", 0, 0), "pathmap0000");
    EXPECT_EQ (makeVoiceGroupParameterId ("robin", 7), "robinvoicegroupparam07");
    EXPECT_EQ (makeVoiceGroupParameterId ("voices", 63), "voicesvoicegroupparam63");

    // One number out of two digits, a stem beyond ASCII and a very long stem keep the same form.
    EXPECT_EQ (makeMappingParameterId ("path", 5, 123), "pathmap05123");
    // -3 already takes two characters, so the mapping pair still lines up: "pathmap" + "-3" +
    // "04".
    EXPECT_EQ (makeMappingParameterId ("path", -3, 4), "pathmap-304");
    const auto accented = juce::String (juce::CharPointer_UTF8 ("gr\xc3\xb6\xc3\x9f" "e"));
    EXPECT_EQ (makePadParameterId (accented, 9), accented + "pad09");
    // A 300-character stem shows that no length limit is applied.
    const auto longStem = juce::String::repeatedString ("x", 300);
    EXPECT_EQ (makeMappingParameterId (longStem, 1, 2), longStem + "map0102");
}

// The expected pad is untouched wherever the parse should fail.
struct PadParseCase
{
    const char* id;
    bool parses;
    int pad;
};

TEST (KivParamIds, PadParserReadsTheLastTwoCharactersAfterPad)
{
    // These cases show that the two characters are read as a number with non-digits giving 0 or
    // ending it ("ab" is 0, "5x" is 5). The stem before "pad" must not be empty, the match is case
    // sensitive, and "pad" must come right before the last two characters, which "volumepad100"
    // fails.
    const PadParseCase cases[] {
        { "volumepad05", true, 5 },
        { "xpad05", true, 5 },
        { "pad05", false, untouched },
        { "volumepad-1", true, -1 },
        { "volumepadab", true, 0 },
        { "volumepad5x", true, 5 },
        { "volumepadx5", true, 0 },
        { "volumepad 5", true, 5 },
        { "volumepad+5", true, 5 },
        { "volumePAD05", false, untouched },
        { "volumemap0503", false, untouched },
        { "volume", false, untouched },
        { "", false, untouched },
        { "volumepad100", false, untouched },
    };

    for (const auto& c : cases)
    {
        int pad = untouched;
        EXPECT_EQ (parsePadParameterId (c.id, pad), c.parses) << c.id;
        EXPECT_EQ (pad, c.pad) << c.id;
    }
}

struct MappingParseCase
{
    const char* id;
    bool parses;
    int pad;
    int mapping;
};

TEST (KivParamIds, MappingParserReadsPadThenMappingAfterMap)
{
    // "loopstartmap-1-1" reads pad -1 and mapping -1: the two characters after "map" are the pad
    // and the last two the mapping; an empty stem or "MAP" fails.
    const MappingParseCase cases[] {
        { "volumemap0503", true, 5, 3 },
        { "pathmap6307", true, 63, 7 },
        { "xmap0503", true, 5, 3 },
        { "map0503", false, untouched, untouched },
        { "volumeMAP0503", false, untouched, untouched },
        { "volumepad05", false, untouched, untouched },
        { "padstatepad12", false, untouched, untouched },
        { "loopstartmap-1-1", true, -1, -1 },
        { "volumemapab3x", true, 0, 3 },
    };

    for (const auto& c : cases)
    {
        int pad = untouched, mapping = untouched;
        EXPECT_EQ (parseMappingParameterId (c.id, pad, mapping), c.parses) << c.id;
        EXPECT_EQ (pad, c.pad) << c.id;
        EXPECT_EQ (mapping, c.mapping) << c.id;
    }
}

struct GroupParseCase
{
    const char* id;
    bool parses;
    int group;
};

TEST (KivParamIds, VoiceGroupParserNeedsTheInfixAnywhere)
{
    // The infix is matched case sensitively; where it stands first with only two digits after it,
    // the parse fails, yet with a character after the digits it succeeds.
    const GroupParseCase cases[] {
        { "voicesvoicegroupparam63", true, 63 },
        { "robinvoicegroupparam07", true, 7 },
        { "voicegroupparam05", false, untouched },
        { "voicegroupparam05x", true, 5 },
        { "voicegroupparamxx12", true, 12 },
        { "robinvoiceGROUPparam07", false, untouched },
        { "numberofpadsmode", false, untouched },
        { "volumepad05", false, untouched },
    };

    for (const auto& c : cases)
    {
        int group = untouched;
        EXPECT_EQ (parseVoiceGroupParameterId (c.id, group), c.parses) << c.id;
        EXPECT_EQ (group, c.group) << c.id;
    }
}

TEST (KivParamIds, EveryStemRoundTripsThroughItsOwnFormOnly)
{
    // Pad suffixes are 5 characters ("pad" + two), so dropping them must give the stem back, and
    // the id must not also read as a mapping id.
    for (const auto& stem : KivConstants::padStems())
    {
        for (int pad : { 0, 9, 10, 63 })
        {
            const auto id = makePadParameterId (stem, pad);
            int parsedPad = untouched, parsedMapping = untouched;
            ASSERT_TRUE (parsePadParameterId (id, parsedPad)) << id;
            EXPECT_EQ (parsedPad, pad) << id;
            EXPECT_FALSE (parseMappingParameterId (id, parsedPad, parsedMapping)) << id;
            EXPECT_EQ (id.dropLastCharacters (5), stem);
        }
    }

    // Mapping suffixes are 7 characters ("map" + four), so dropping them must give the stem back,
    // and the id must not also read as a pad id.
    for (const auto& stem : KivConstants::mappingStems())
    {
        for (const auto& [pad, mapping] : { std::pair { 0, 0 }, { 5, 3 }, { 63, 7 } })
        {
            const auto id = makeMappingParameterId (stem, pad, mapping);
            int parsedPad = untouched, parsedMapping = untouched;
            ASSERT_TRUE (parseMappingParameterId (id, parsedPad, parsedMapping)) << id;
            EXPECT_EQ (parsedPad, pad) << id;
            EXPECT_EQ (parsedMapping, mapping) << id;
            EXPECT_FALSE (parsePadParameterId (id, parsedPad)) << id;
            EXPECT_EQ (id.dropLastCharacters (7), stem);
        }
    }

    // Global stems carry no suffix, so every parser must reject them.
    for (const auto& stem : KivConstants::globalStems())
    {
        int number = untouched, mapping = untouched;
        EXPECT_FALSE (parsePadParameterId (stem, number)) << stem;
        EXPECT_FALSE (parseMappingParameterId (stem, number, mapping)) << stem;
        EXPECT_FALSE (parseVoiceGroupParameterId (stem, number)) << stem;
    }

    for (int group : { 0, 7, 63 })
    {
        int parsedGroup = untouched;
        EXPECT_TRUE (parseVoiceGroupParameterId (makeVoiceGroupParameterId (KivConstants::GlobalStem::voices, group), parsedGroup));
        EXPECT_EQ (parsedGroup, group);
    }
}

TEST (KivParamIds, ParsersCountCodePointsNotBytes)
{
    // A stem with non-ASCII characters still parses from the right end.
    const auto id = makePadParameterId (juce::String (juce::CharPointer_UTF8 ("gr\xc3\xbc\xc3\x9f")), 42);
    int pad = untouched;
    // Parsing from the right end by characters still yields 42, even though the stem takes more
    // bytes than characters.
    EXPECT_TRUE (parsePadParameterId (id, pad));
    EXPECT_EQ (pad, 42);
}
