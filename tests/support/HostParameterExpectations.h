/*
 * Builds the full expected parameter list from three generators: global rows, a pair of rows per
 * voice group, and per-pad rows expanded from a 32-entry template. allRows() joins them so that
 * each row's index equals its position in the vector. landmarkRows() holds rows typed out
 * literally, which can be checked against the generated rows at the same indices to catch a slip
 * in the generator. The constants tie the sections together: 18 globals, then 64 groups of two
 * rows, then 64 pads of 32 rows.
 */
#pragma once

// What a host must see of the plug-in's parameters: counts, order, identifiers, names,
// normalised defaults, the text of each default and the automatable flag. Written out here
// independently of the product code so that tests (in-process and through a loaded module)
// compare the product against the contract, not against itself.
//
// Through a loaded VST3 the 2194 come first; JUCE's VST3 client appends parameters of its own
// after them (a bypass switch and, while JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS is on, the
// MIDI controller stand-ins), so compare the first numParameters entries.

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace HostParameterExpectations
{
    // One expected parameter. index is its position in host order; id and name are the exact
    // expected strings, blanks included.
    struct Row
    {
        int index;
        juce::String id;
        juce::String name;
        float defaultValue;    // normalised 0..1
        // For the two table rows whose text is nullptr, padRows fills this in from the pad number.
        juce::String defaultText;
        bool automatable;
    };

    // 18 globals + 64 × 2 voice-group rows + 64 × 32 pad rows = 18 + 128 + 2048 = 2194.
    constexpr int numParameters = 2194;
    // 14 automatable globals (volume, the twelve performance rows and Visible Pads) plus 11
    // automatable rows per pad give 14 + 11 × 64 = 718. This is not derived in code, so it has to
    // be kept in step with the tables.
    constexpr int numAutomatable = 718;
    // Immediately follows the 18 globals at 0..17.
    constexpr int firstVoiceGroupIndex = 18;
    // 18 + 2 × 64 = 146, the first index after the last voice-group row at 145.
    constexpr int firstPadIndex = 146;
    constexpr int parametersPerPad = 32;

    // Pads to at least two digits and never truncates: 5 gives "05", 63 gives "63" and 100 gives
    // "100".
    inline juce::String twoDigits (int number)
    {
        return juce::String (number).paddedLeft ('0', 2);
    }

    /** The 18 global parameters, indices 0..17. */
    inline std::vector<Row> globalRows()
    {
        // Only volume starts above zero among the globals: 0.75 normalised, shown as 0.0 dB.
        std::vector<Row> rows {
            { 0, "volume", "Volume", 0.75f, "0.0 dB", true },
        };

        // Twelve performance rows at indices 1..12. Ids count from 00 and names from 01, so i = 0
        // gives "performance00" named "P 01".
        for (int i = 0; i < 12; ++i)
        {
            // The last six (performance06..11, at indices 7..12) default to the midpoint 0.5; the
            // first six default to 0.
            const bool bipolar = i >= 6;
            rows.push_back ({ 1 + i, "performance" + twoDigits (i), "P " + twoDigits (i + 1),
                              bipolar ? 0.5f : 0.0f, "0.00 %", true });
        }

        rows.push_back ({ 13, "numberofpadsmode", "Visible Pads", 0.0f, "0", true });
        // Indices 14..17 are switches whose default text is "Off", and none is automatable.
        rows.push_back ({ 14, "panelmode", "Panel MIDI Mode", 0.0f, "Off", false });
        rows.push_back ({ 15, "midilearn", "Midi Learn", 0.0f, "Off", false });
        rows.push_back ({ 16, "midiclear", "Midi Clear", 0.0f, "Off", false });
        rows.push_back ({ 17, "midiclock", "Midi Lock", 0.0f, "Off", false });
        return rows;
    }

    /** Robin mode and voice limit of voice group g (0..63), indices 18 + 2g and 19 + 2g. */
    inline std::array<Row, 2> voiceGroupRows (int g)
    {
        // Names number groups from 1 while ids number from 00. So g = 63 gives
        // "voicesvoicegroupparam63" at index 145 with a name ending in 64, and the two blanks
        // before that number match landmark 145.
        const auto number = juce::String (g + 1);
        return { Row { firstVoiceGroupIndex + 2 * g, "robinvoicegroupparam" + twoDigits (g),
                       "Robin Mode VoiceGroup " + number, 0.0f, "0", false },
                 Row { firstVoiceGroupIndex + 2 * g + 1, "voicesvoicegroupparam" + twoDigits (g),
                       "Voices VoiceGroup  " + number, 0.0f, "0", false } };
    }

    /** The 32 parameters of pad p (0..63), indices 146 + 32p + k. */
    inline std::vector<Row> padRows (int p)
    {
        // Template for one pad parameter. stem and literal get the pad number appended;
        // defaultText is nullptr where padRows computes the text itself.
        struct PadRow
        {
            const char* stem;
            const char* literal;
            float defaultValue;
            const char* defaultText;
            bool automatable;
        };

        // Twelve literals end in a blank and twenty do not; hosts have stored these names.
        static const PadRow table[] = {
            { "output",              "Output ",                   0.0f, "0",         false },
            { "midikey",             "MIDI Key ",                -1.0f, nullptr,     false },
            { "voicegroup",          "Voice Group ",             -1.0f, nullptr,     false },
            { "voicegroupchoke",     "Voice Group Choke",         0.0f, "Off",       false },
            { "volume",              "Volume ",                   0.5f, "+0.00 dB",  true },
            { "pan",                 "Pan ",                      0.5f, "0.00",      true },
            { "pitch",               "Pitch ",                    0.5f, "0.00",      true },
            { "velocitycurve",       "Velocity Curve ",           0.5f, "0.00",      true },
            { "oneshot",             "One Shot ",                 1.0f, "On",        false },
            { "phase",               "Phase ",                    0.0f, "Off",       false },
            { "padmute",             "Mute ",                     0.0f, "Off",       false },
            { "padsolo",             "Solo ",                     0.0f, "Off",       false },
            { "samplerateenabled",   "Custom SampleRate Enabled", 0.0f, "Off",       false },
            { "lockenabled",         "Lock ",                     0.0f, "Off",       false },
            { "samplerate",          "Custom SampleRate",         1.0f, "44100 Hz",  true },
            { "bitenabled",          "Custom Bits Enabled",       0.0f, "Off",       false },
            { "bit",                 "Custom Bits",               1.0f, "24 Bit",    true },
            { "companding",          "Companding",                0.0f, "0.00",      false },
            { "hardclip",            "Hard Clip",                 0.0f, "0.00",      true },
            { "saturation",          "Saturation",                0.0f, "0.00",      true },
            { "jitter",              "Jitter",                    0.0f, "0.00",      true },
            { "hiss",                "Hiss",                      0.0f, "0.00",      true },
            { "timing",              "Timing Jitter",             0.0f, "0.00 ms",   true },
            { "compressorattack",    "Compressor Attack",         0.2f, "40 ms",     false },
            { "compressorrelease",   "Compressor Release",        0.5f, "525 ms",    false },
            { "compressorratio",     "Compressor Ratio",          0.3f, "2.0",       false },
            { "compressorthreshold", "Compressor Threshold",      0.6f, "-24 dB",    false },
            { "compressorknee",      "Compressor Knee",           0.0f, "0 dB",      false },
            { "compressorenabled",   "Compressor Enabled",        0.0f, "Off",       false },
            { "analog",              "Analog Inaccuracy",         0.0f, "0.00",      false },
            { "robin",               "Robin Mode",                0.0f, "0",         false },
            { "fadeouttime",         "Fade Out Time",             0.0f, "0",         false },
        };

        std::vector<Row> rows;

        // Reads table[k] for each k below parametersPerPad, so the table's 32 rows must stay in
        // host order. A row inserted in the middle shifts every later index of every pad.
        for (int k = 0; k < parametersPerPad; ++k)
        {
            const auto& row = table[k];
            // For p = 1 and k = 0 this gives index 146 + 32 + 0 = 178, "outputpad01" and "Output
            // 02". The literal is joined straight to the number, so a literal with no trailing
            // blank gives names such as "Fade Out Time64".
            Row out { firstPadIndex + parametersPerPad * p + k,
                      juce::String (row.stem) + "pad" + twoDigits (p),
                      juce::String (row.literal) + twoDigits (p + 1),
                      row.defaultValue,
                      row.defaultText != nullptr ? juce::String (row.defaultText) : juce::String(),
                      row.automatable };

            // MIDI key and voice group defaults depend on the pad and overwrite the table's -1 and
            // nullptr entries. Pad 63 gets key 99 (normalised 99/127) and group 63 (63/63 = 1.0).
            if (k == 1)        { out.defaultValue = (float) (36 + p) / 127.0f; out.defaultText = juce::String (36 + p); }
            else if (k == 2)   { out.defaultValue = (float) p / 63.0f;         out.defaultText = juce::String (p); }

            rows.push_back (out);
        }

        return rows;
    }

    /** All 2194 rows in host order. */
    inline std::vector<Row> allRows()
    {
        // Order matters here: globals fill 0..17, groups fill 18..145 (robin then voices for each
        // g), and pads fill 146..2193. That makes rows[i].index == i for all 2194 rows.
        auto rows = globalRows();

        for (int g = 0; g < 64; ++g)
            for (const auto& row : voiceGroupRows (g))
                rows.push_back (row);

        for (int p = 0; p < 64; ++p)
            for (const auto& row : padRows (p))
                rows.push_back (row);

        return rows;
    }

    /** Hand-picked rows that pin the generator above to the contract's own examples. */
    inline std::vector<Row> landmarkRows()
    {
        // Each row restates by hand what the generators should give at that index. For example,
        // 2193 = 146 + 32 × 63 + 31 is the last pad's fade out time, and a mismatch means the
        // generator or the landmark has left the contract.
        return {
            { 0,    "volume",                  "Volume",                      0.75f,  "0.0 dB",   true },
            { 13,   "numberofpadsmode",        "Visible Pads",                0.0f,   "0",        true },
            { 17,   "midiclock",               "Midi Lock",                   0.0f,   "Off",      false },
            { 18,   "robinvoicegroupparam00",  "Robin Mode VoiceGroup 1",     0.0f,   "0",        false },
            { 19,   "voicesvoicegroupparam00", "Voices VoiceGroup  1",        0.0f,   "0",        false },
            { 145,  "voicesvoicegroupparam63", "Voices VoiceGroup  64",       0.0f,   "0",        false },
            { 146,  "outputpad00",             "Output 01",                   0.0f,   "0",        false },
            { 147,  "midikeypad00",            "MIDI Key 01",                 36.0f / 127.0f, "36", false },
            { 149,  "voicegroupchokepad00",    "Voice Group Choke01",         0.0f,   "Off",      false },
            { 150,  "volumepad00",             "Volume 01",                   0.5f,   "+0.00 dB", true },
            { 158,  "samplerateenabledpad00",   "Custom SampleRate Enabled01", 0.0f,   "Off",      false },
            { 178,  "outputpad01",             "Output 02",                   0.0f,   "0",        false },
            { 434,  "outputpad09",             "Output 10",                   0.0f,   "0",        false },
            { 2163, "midikeypad63",            "MIDI Key 64",                 99.0f / 127.0f, "99", false },
            { 2164, "voicegrouppad63",         "Voice Group 64",              1.0f,   "63",       false },
            { 2193, "fadeouttimepad63",        "Fade Out Time64",             0.0f,   "0",        false },
        };
    }
}
