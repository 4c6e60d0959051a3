/*
 * Pins the string tables in KivConstants to exact text and order: the mapping, pad and global stem
 * lists, the note names, file patterns, SFZ section headers and broadcast message texts. Each
 * expected list is written as one space-separated string and split by the words helper, so a
 * reordered, renamed or dropped entry shows up as a list mismatch. The tests only read the tables,
 * share no state and can run in any order.
 */
#include "model/KivConstants.h"

#include <gtest/gtest.h>

namespace
{
    juce::StringArray words (const char* text)
    {
        // With no quote characters every space is a separator, so no expected entry written below
        // can hold a space.
        return juce::StringArray::fromTokens (text, " ", {});
    }

    bool isLowerCaseLettersAndDigits (const juce::String& stem)
    {
        // The empty check is needed because containsOnly is true for an empty string, so an empty
        // stem would otherwise pass.
        return stem.isNotEmpty() && stem.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789");
    }
}

// Compares the whole mapping table, then ties index 58 to the path stem both by literal and by the
// named index constant.
TEST (KivConstants, MappingStemsAreTheStoredOrderWithPathFifthyNinth)
{
    const auto expected = words (
        "volume pan tune finetune _phase channelswitch mono outputmode velocityintensity delay loopfade bpm "
        "stretchenabled stretchmode stretchgrainsize offlinepitch preserveformant reversenabled loopenabled "
        "loopmode normalizesample stretchfixfactor stretchfixenabled filtertype filtercutoff filterresonance "
        "filterdrive highpasscutoff lfowaveform lforate lfophase lfodelay lfosync lfotrigger "
        "matrix0source matrix1source matrix2source matrix3source matrix4source matrix5source "
        "matrix0destination matrix1destination matrix2destination matrix3destination matrix4destination matrix5destination "
        "matrix0intensity matrix1intensity matrix2intensity matrix3intensity matrix4intensity matrix5intensity "
        "matrix0inverse matrix1inverse matrix2inverse matrix3inverse matrix4inverse matrix5inverse "
        "path start end fadein fadeout loopstart loopend velocitystart velocityend truncatestart truncateend "
        "solo mute ampshape ampattack amphold ampdecay ampsustain amprelease "
        "env1shape env1attack env1hold env1decay env1sustain env1release "
        "env2shape env2attack env2hold env2decay env2sustain env2release");

    const auto& stems = KivConstants::mappingStems();
    // ASSERT stops the test here on a wrong count, so the element comparison below only runs on
    // lists of equal length.
    ASSERT_EQ (stems.size(), 89);
    EXPECT_EQ (stems, expected);
    // Counting from zero, volume is 0 and the six matrix inverse stems end at 57, so path is 58,
    // the fifty-ninth entry.
    EXPECT_EQ (stems[58], "path");
    // Moving path in the table breaks this line as well as the one above, because the index
    // constant and the state property must agree with the table.
    EXPECT_EQ (stems[KivConstants::mappingPathStemIndex], KivConstants::StateProperty::samplePath);
}

TEST (KivConstants, PadStemsAreTheStoredOrder)
{
    const auto expected = words (
        "output midikey voicegroup voicegroupchoke volume pan pitch oneshot velocitycurve phase padmute padsolo "
        "lockenabled samplerateenabled samplerate bitenabled companding bit hardclip saturation jitter hiss "
        "compressorattack compressorrelease compressorratio compressorthreshold compressorknee compressorenabled "
        "timing analog robin fadeouttime");

    ASSERT_EQ (KivConstants::padStems().size(), 32);
    EXPECT_EQ (KivConstants::padStems(), expected);
}

TEST (KivConstants, GlobalStemsAreTheStoredOrder)
{
    const auto expected = words (
        "volume numberofpadsmode robin voices performance00 performance01 performance02 performance03 "
        "performance04 performance05 performance06 performance07 performance08 performance09 performance10 "
        "performance11 panelmode presetup presetdown midilearn midiclear midiclock");

    ASSERT_EQ (KivConstants::globalStems().size(), 22);
    EXPECT_EQ (KivConstants::globalStems(), expected);
}

TEST (KivConstants, StemsAreLowerCaseLettersAndDigitsExceptPhase)
{
    // Each of the three lists is checked on its own, so a stem shared across lists, such as
    // volume, does not count as a duplicate.
    for (const auto* list : { &KivConstants::mappingStems(), &KivConstants::padStems(), &KivConstants::globalStems() })
    {
        for (const auto& stem : *list)
        {
            // The mapping stem _phase is the only one with an underscore, so it is skipped rather
            // than allowed by the character set.
            if (stem == "_phase")
                continue;

            EXPECT_TRUE (isLowerCaseLettersAndDigits (stem)) << stem;
        }

        auto unique = *list;
        // removeDuplicates with false compares case-sensitively; if the copy shrinks, some stem
        // appears twice in that list.
        unique.removeDuplicates (false);
        EXPECT_EQ (unique.size(), list->size());
    }
}

TEST (KivConstants, StemsSharedBetweenGroupsHaveTheSameText)
{
    EXPECT_EQ (KivConstants::MappingStem::volume, KivConstants::PadStem::volume);
    EXPECT_EQ (KivConstants::PadStem::volume, KivConstants::GlobalStem::volume);
    EXPECT_EQ (KivConstants::PadStem::robin, KivConstants::GlobalStem::robin);
    // The mapping and pad groups spell phase differently, while volume and robin are shared text.
    EXPECT_EQ (KivConstants::MappingStem::phase, "_phase");
    EXPECT_EQ (KivConstants::PadStem::phase, "phase");
}

TEST (KivConstants, NoteNamesFollowTheOctaveTable)
{
    const auto& names = KivConstants::noteNames();
    // 204 entries are 17 octaves of 12 semitones.
    ASSERT_EQ (names.size(), 204);

    // Index 60 is C0, so the octave is index / 12 - 5; for 127, 127 / 12 is 10 with remainder 7,
    // giving octave 5 and the eighth semitone, G5.
    const std::pair<int, const char*> cases[] {
        { 0, "C-5" }, { 1, "C#-5" }, { 11, "B-5" }, { 12, "C-4" }, { 36, "C-2" }, { 59, "B-1" },
        { 60, "C0" }, { 61, "C#0" }, { 96, "C3" }, { 127, "G5" }, { 163, "G8" }, { 202, "A#11" }, { 203, "B11" },
    };

    for (const auto& [index, name] : cases)
        EXPECT_EQ (names[index], name) << "entry " << index;

    for (const auto& name : names)
    {
        // Names use sharps only, with no flat spellings and no space before the octave number.
        EXPECT_FALSE (name.containsChar ('b')) << name;
        EXPECT_FALSE (name.containsChar (' ')) << name;
    }
}

TEST (KivConstants, FilePatternsListTheirExtensionsInOrder)
{
    // The samples pattern is split on semicolons and compared in order, so inserting an extension
    // anywhere but the end breaks this line.
    EXPECT_EQ (juce::StringArray::fromTokens (KivConstants::FilePattern::samples, ";", {}),
               words ("*.wav *.aiff *.aif *.mp3 *.ogg *.flac *.m4a *.kivwav *.caf"));
    EXPECT_FALSE (KivConstants::FilePattern::samples.containsChar (' '));
    EXPECT_EQ (KivConstants::FilePattern::kits, "*.kivbeat;*.sfz;*.kivbeatpad");
    EXPECT_EQ (KivConstants::FilePattern::presetExtension, "kivbeat");
}

TEST (KivConstants, SfzHeadersListTheFourSectionsInOrder)
{
    EXPECT_EQ (KivConstants::sfzHeaders(), words ("<global> <control> <group> <region>"));
}

TEST (KivConstants, MessagesAreSpelledAsReceiversCompareThem)
{
    using namespace KivConstants::Message;

    // The cases hold pointers to the constants, so each comparison reads the stored String itself.
    const std::pair<const juce::String*, const char*> cases[] {
        { &loading, "Loading!" }, { &loadSample, "Load Sample!" }, { &presetChanged, "PresetChanged" },
        { &numberOfPadsChanged, "NumberOfPadsChanged Message" }, { &padCleared, "Pad Cleared" },
        { &colourChanged, "ColourChanged" }, { &selectionChanged, "selection changed" },
        { &midiNoteChanged, "MIDI note changed" }, { &disablePreview, "DisablePreview" },
        { &padCopied, "Pad Copied" }, { &fixedStartEndPositions, "Fixed start / end positions" },
        { &padNamesChanged, "pad names changed!" }, { &padNameChanged, "pad name changed" },
        { &undo, "undo" }, { &redo, "redo" },
    };

    for (const auto& [constant, text] : cases)
        EXPECT_EQ (*constant, text);
}
