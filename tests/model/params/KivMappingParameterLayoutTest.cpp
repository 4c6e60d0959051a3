/*
 * Writes out the 88 parameters of one mapping as a table and checks the second parameter tree,
 * held by Params' dummy processor. That tree has 64 pads with 8 mappings each, followed by two
 * preset step switches, and none of it reaches the host. The checks cover placement after the 2194
 * host parameters in the created list, ids and names in order, ranges, defaults, default texts,
 * grouping, and value text in both directions. Some display texts depend on another parameter of
 * the same mapping. Those tests change that parameter through ScopedValue, which restores it so
 * the shared store stays at its defaults for later tests.
 */
#include "model/params/AudioProcessorDummy.h"
#include "model/params/KivMappingParameter.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

#include <gtest/gtest.h>

namespace
{
    enum class Kind { floating, integer, boolean };

    // Holds one table row. The stem goes into the parameter id, and the literal is the name prefix
    // with its spacing kept exactly, including double spaces. Kind, range, interval and default
    // are in the parameter's units.
    struct MappingRow
    {
        const char* stem;
        const char* literal;
        Kind kind;
        float minimum, maximum, interval, defaultValue;   // in the parameter's units
        const char* defaultText;
    };

    // One-letter aliases keep each table row on one line.
    constexpr auto F = Kind::floating;
    constexpr auto I = Kind::integer;
    constexpr auto B = Kind::boolean;

    // The 88 parameters of one mapping in creation order, written out from the contract.
    const MappingRow rows[] = {
        { "start", "Start ", F, 0, 1, 0, 0, "0.0000000" },
        { "end", "End ", F, 0, 1, 0, 1, "1.0000000" },
        { "fadein", "Fade in ", F, 0, 1, 0, 0, "0.0000000" },
        { "fadeout", "Fade out ", F, 0, 1, 0, 0, "0.0000000" },
        { "loopstart", "Loop Start ", F, 0, 1, 0, 0, "0.0000000" },
        { "loopend", "Loop End  ", F, 0, 1, 0, 1, "1.0000000" },
        { "truncatestart", "Truncate Start ", F, 0, 1, 0, 0, "0.0000000" },
        { "truncateend", "Truncate End  ", F, 0, 1, 0, 1, "1.0000000" },
        { "volume", "Volume  ", F, 0, 1, 0, 0.5f, "+0.00 dB" },
        { "pan", "Pan  ", F, 0, 1, 0, 0.5f, "0.00" },
        { "velocitystart", "Velocity Start  ", I, 0, 127, 1, 0, "0" },
        { "velocityend", "Velocity End  ", I, 0, 127, 1, 127, "127" },
        { "tune", "Tune  ", F, 0, 1, 0, 0.5f, "0" },
        { "finetune", "Fine Tune  ", F, 0, 1, 0, 0.5f, "0.00" },
        { "_phase", "Phase  ", B, 0, 1, 1, 0, "Off" },
        { "channelswitch", "Channel Switch  ", B, 0, 1, 1, 0, "Off" },
        { "mono", "Stereo Amount  ", F, 0, 1, 0, 1, "100.00 %" },
        { "outputmode", "Output Mode  ", I, 0, 2, 1, 0, "0" },
        { "velocityintensity", "Velocity Intensity  ", F, 0, 1, 0, 1, "1.00" },
        { "delay", "Delay  ", F, -1, 1, 0, 0, "0.00 ms" },
        { "loopfade", "Loop Fade  ", F, 0, 1, 0, 0, "0.0 %" },
        { "bpm", "Bpm  ", F, 30, 480, 0.1f, 120, "120.0" },
        { "stretchenabled", "Stretch enabled  ", B, 0, 1, 1, 0, "Off" },
        { "stretchmode", "Stretch mode  ", I, 0, 2, 1, 0, "0" },
        { "stretchgrainsize", "Stretch Grain Size  ", I, 20, 6000, 1, 400, "400" },
        { "offlinepitch", "Offline Pitch  ", F, -24, 24, 0.1f, 0, "0.0" },
        { "preserveformant", "Preserve Formant  ", B, 0, 1, 1, 0, "Off" },
        { "reversenabled", "Reverse enabled  ", B, 0, 1, 1, 0, "Off" },
        { "loopenabled", "Loop enabled  ", B, 0, 1, 1, 0, "Off" },
        { "loopmode", "Loop mode  ", I, 0, 1, 1, 0, "0" },
        { "normalizesample", "Normalized  ", B, 0, 1, 1, 0, "Off" },
        { "solo", "Solo  ", B, 0, 1, 1, 0, "Off" },
        { "mute", "Mute  ", B, 0, 1, 1, 0, "Off" },
        { "stretchfixfactor", "Stretch Factor  ", F, 0.1f, 20, 0.01f, 1, "1.00" },
        { "stretchfixenabled", "Stretch Fix Enabled  ", B, 0, 1, 1, 0, "Off" },
        { "filtertype", "Filter Type  ", I, 0, 4, 1, 0, "0" },
        { "filtercutoff", "Filter Cutoff  ", F, 0, 1, 0, 1, "29817 Hz" },
        { "filterresonance", "Filter Resonance  ", F, 0, 1, 0, 0, "0.00" },
        { "filterdrive", "Filter Drive  ", F, 0, 1, 0, 0.5f, "0.50" },
        { "highpasscutoff", "HP Cutoff  ", F, 0, 1, 0, 0, "0 Hz" },
        { "lfowaveform", "LFO Wave  ", I, 0, 5, 1, 0, "0" },
        { "lforate", "LFO Rate  ", F, 0, 1, 0, 0.5f, "7.59 Hz" },
        { "lfophase", "LFO Phase  ", F, 0, 1, 0, 0, "0.00" },
        { "lfodelay", "LFO Delay  ", F, 0, 1, 0, 0, "0.00" },
        { "lfosync", "LFO Sync  ", B, 0, 1, 1, 0, "0.00" },
        { "lfotrigger", "LFO Trig  ", B, 0, 1, 1, 0, "0.00" },
        { "ampshape", "Amp Shape  ", F, 0, 1, 0, 0.2f, "0.20" },
        { "ampattack", "Amp Attack  ", F, 0, 1, 0, 0, "0.00" },
        { "amphold", "Amp Hold ", F, 0, 1, 0, 0, "0.00 ms" },
        { "ampdecay", "Amp Decay ", F, 0, 1, 0, 0, "0.00" },
        { "ampsustain", "Amp Sustain ", F, 0, 1, 0, 1, "1.00" },
        { "amprelease", "Amp Release ", F, 0, 1, 0, 0, "0.00" },
        { "env1shape", "Env1 Shape  ", F, 0, 1, 0, 0.2f, "0.20" },
        { "env1attack", "Env 1 Attack  ", F, 0, 1, 0, 0, "0.00" },
        { "env1hold", "Env 1 Hold ", F, 0, 1, 0, 0, "0.00 ms" },
        { "env1decay", "Env 1 Decay ", F, 0, 1, 0, 0.3f, "0.30" },
        { "env1sustain", "Env 1 Sustain ", F, 0, 1, 0, 0, "0.00" },
        { "env1release", "Env 1 Release ", F, 0, 1, 0, 0, "0.00" },
        { "env2shape", "Env2 Shape  ", F, 0, 1, 0, 0.2f, "0.20" },
        { "env2attack", "Env 2 Attack  ", F, 0, 1, 0, 0, "0.00" },
        { "env2hold", "Env 2 Hold ", F, 0, 1, 0, 0, "0.00 ms" },
        { "env2decay", "Env 2 Decay ", F, 0, 1, 0, 0.5f, "0.50" },
        { "env2sustain", "Env 2 Sustain ", F, 0, 1, 0, 0, "0.00" },
        { "env2release", "Env 2 Release ", F, 0, 1, 0, 0, "0.00" },
        { "matrix0intensity", "Matrix 0 Intensity  ", F, 0, 1, 0, 0.5f, "0.00" },
        { "matrix0inverse", "Matrix 0 Inverse  ", I, 0, 1, 1, 0, "0" },
        { "matrix0source", "Matrix 0 Source  ", I, 0, 25, 1, 0, "0" },
        { "matrix0destination", "Matrix 0 Destination  ", I, 0, 13, 1, 0, "0" },
        { "matrix1intensity", "Matrix 1 Intensity  ", F, 0, 1, 0, 0.5f, "0.00" },
        { "matrix1inverse", "Matrix 1 Inverse  ", I, 0, 1, 1, 0, "0" },
        { "matrix1source", "Matrix 1 Source  ", I, 0, 25, 1, 0, "0" },
        { "matrix1destination", "Matrix 1 Destination  ", I, 0, 13, 1, 0, "0" },
        { "matrix2intensity", "Matrix 2 Intensity  ", F, 0, 1, 0, 0.5f, "0.00" },
        { "matrix2inverse", "Matrix 2 Inverse  ", I, 0, 1, 1, 0, "0" },
        { "matrix2source", "Matrix 2 Source  ", I, 0, 25, 1, 0, "0" },
        { "matrix2destination", "Matrix 2 Destination  ", I, 0, 13, 1, 0, "0" },
        { "matrix3intensity", "Matrix 3 Intensity  ", F, 0, 1, 0, 0.5f, "0.00" },
        { "matrix3inverse", "Matrix 3 Inverse  ", I, 0, 1, 1, 0, "0" },
        { "matrix3source", "Matrix 3 Source  ", I, 0, 25, 1, 0, "0" },
        { "matrix3destination", "Matrix 3 Destination  ", I, 0, 13, 1, 0, "0" },
        { "matrix4intensity", "Matrix 4 Intensity  ", F, 0, 1, 0, 0.5f, "0.00" },
        { "matrix4inverse", "Matrix 4 Inverse  ", I, 0, 1, 1, 0, "0" },
        { "matrix4source", "Matrix 4 Source  ", I, 0, 25, 1, 0, "0" },
        { "matrix4destination", "Matrix 4 Destination  ", I, 0, 13, 1, 0, "0" },
        { "matrix5intensity", "Matrix 5 Intensity  ", F, 0, 1, 0, 0.5f, "0.00" },
        { "matrix5inverse", "Matrix 5 Inverse  ", I, 0, 1, 1, 0, "0" },
        { "matrix5source", "Matrix 5 Source  ", I, 0, 25, 1, 0, "0" },
        { "matrix5destination", "Matrix 5 Destination  ", I, 0, 13, 1, 0, "0" },
    };

    // Multiplying out gives 64 pads × 8 mappings × 88 = 45056 mapping parameters.
    constexpr int parametersPerMapping = 88;
    constexpr int numMappingParameters = 64 * 8 * parametersPerMapping;
    // Ties the table's length to the per-mapping count, so a missing or extra row fails at compile
    // time.
    static_assert (sizeof (rows) / sizeof (rows[0]) == parametersPerMapping);

    // Pads to two digits, for example 7 becomes "07" while 12 stays "12".
    juce::String twoDigits (int n)   { return juce::String (n).paddedLeft ('0', 2); }

    class MappingParameterLayout : public ::testing::Test
    {
    protected:
        // Same shared setup as the host-layout suite: built once, then only read or changed under
        // ScopedValue.
        static void SetUpTestSuite()
        {
            host = new AudioProcessorDummy();
            params = new Params (*host);
        }

        static void TearDownTestSuite()
        {
            delete params;
            delete host;
            params = nullptr;
            host = nullptr;
        }

        // The parameter list of the dummy processor: the mapping parameters in creation order.
        static const juce::Array<juce::AudioProcessorParameter*>& mappingProcessorParameters()
        {
            return params->dummyProcessor->getParameters();
        }

        static juce::RangedAudioParameter* mappingParameter (const char* stem, int pad, int mapping)
        {
            // makeMappingParameterId combines stem, pad and mapping into an id, and
            // Params::getParameter resolves it.
            return params->getParameter (makeMappingParameterId (stem, pad, mapping));
        }

        // Each test that changes a value puts it back, so the shared store stays at its defaults.
        struct ScopedValue
        {
            // Remembers the current normalised value, then sets the new one given in units. The
            // destructor puts back the remembered normalised value when the scope ends.
            ScopedValue (juce::RangedAudioParameter* p, float unitsValue)
                : parameter (p), previous (p->getValue())
            {
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (unitsValue));
            }

            ~ScopedValue() { parameter->setValueNotifyingHost (previous); }

            juce::RangedAudioParameter* parameter;
            float previous;
        };

        static inline AudioProcessorDummy* host = nullptr;
        static inline Params* params = nullptr;
    };

    TEST_F (MappingParameterLayout, HoldsEightyEightPerMappingAndTheTwoPresetSteps)
    {
        // The dummy list holds the 45056 mapping parameters plus the two preset switches, 45058 in
        // all. The created list adds those to the 2194 host parameters, 47252 in all.
        ASSERT_EQ (mappingProcessorParameters().size(), numMappingParameters + 2);
        ASSERT_EQ (params->createdParameters.size(), 2194 + numMappingParameters + 2);

        for (int i = 0; i < mappingProcessorParameters().size(); ++i)
            ASSERT_EQ (params->createdParameters[2194 + i], mappingProcessorParameters()[i]) << i;
    }

    TEST_F (MappingParameterLayout, NothingOfTheSecondTreeIsAutomatableOrSeenByTheHost)
    {
        for (auto* parameter : mappingProcessorParameters())
            ASSERT_FALSE (parameter->isAutomatable()) << parameter->getName (100);

        // The host list must still hold only its 2194 parameters after the second tree is built.
        EXPECT_EQ (host->getParameters().size(), 2194);
    }

    TEST_F (MappingParameterLayout, EveryMappingFollowsTheTableInOrder)
    {
        for (int pad = 0; pad < 64; ++pad)
        {
            for (int mapping = 0; mapping < 8; ++mapping)
            {
                for (int i = 0; i < parametersPerMapping; ++i)
                {
                    const auto& row = rows[i];
                    // Parameters are ordered pad-major, mapping next, then table row. For example,
                    // pad 1, mapping 2, row 0 sits at 88 × (8 × 1 + 2) = 880.
                    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (
                        mappingProcessorParameters()[parametersPerMapping * (8 * pad + mapping) + i]);

                    ASSERT_NE (parameter, nullptr);
                    ASSERT_EQ (parameter->getParameterID(), makeMappingParameterId (row.stem, pad, mapping));
                    // Names use one-based, two-digit pad and mapping numbers appended to the
                    // literal. For pad 0 and mapping 0 that gives "Start 01 01".
                    ASSERT_EQ (parameter->getName (1024), row.literal + twoDigits (pad + 1) + " " + twoDigits (mapping + 1));
                }
            }
        }
    }

    TEST_F (MappingParameterLayout, RangesDefaultsAndDefaultTextsFollowTheTable)
    {
        // Checks the first mapping, one in the middle and the last one.
        for (const auto [pad, mapping] : { std::pair { 0, 0 }, std::pair { 5, 3 }, std::pair { 63, 7 } })
        {
            for (const auto& row : rows)
            {
                auto* parameter = mappingParameter (row.stem, pad, mapping);
                ASSERT_NE (parameter, nullptr) << row.stem;
                const auto& range = parameter->getNormalisableRange();

                // Each behaves as the library's parameter of its kind: floats count as continuous,
                // integers have a step per value, switches two.
                EXPECT_NE (dynamic_cast<KivMappingParameter*> (parameter), nullptr) << row.stem;
                // Only boolean rows report isBoolean and isDiscrete. Integer rows are not discrete
                // yet still give one step per value, for example filtertype 0..4 has 5 steps,
                // while float rows report the library's default step count.
                EXPECT_EQ (parameter->isBoolean(), row.kind == Kind::boolean) << row.stem;
                EXPECT_EQ (parameter->isDiscrete(), row.kind == Kind::boolean) << row.stem;

                switch (row.kind)
                {
                    case Kind::floating: EXPECT_EQ (parameter->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps()) << row.stem; break;
                    case Kind::integer:  EXPECT_EQ (parameter->getNumSteps(), (int) (row.maximum - row.minimum) + 1) << row.stem; break;
                    case Kind::boolean:  EXPECT_EQ (parameter->getNumSteps(), 2) << row.stem; break;
                }

                EXPECT_FLOAT_EQ (range.start, row.minimum) << row.stem;
                EXPECT_FLOAT_EQ (range.end, row.maximum) << row.stem;
                EXPECT_FLOAT_EQ (range.interval, row.interval) << row.stem;
                EXPECT_EQ (range.skew, 1.0f) << row.stem;
                // The default is compared in units after converting from normalised, with a small
                // tolerance for float error.
                EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), row.defaultValue, 1.0e-5f) << row.stem;
                EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 1024), juce::String (row.defaultText)) << row.stem;
            }
        }
    }

    TEST_F (MappingParameterLayout, PresetStepSwitchesComeLastOutsideAnyGroup)
    {
        const auto& all = mappingProcessorParameters();
        // The two switches sit right after every mapping parameter, at indexes 45056 and 45057.
        auto* down = dynamic_cast<juce::AudioParameterBool*> (all[numMappingParameters]);
        auto* up = dynamic_cast<juce::AudioParameterBool*> (all[numMappingParameters + 1]);

        ASSERT_NE (down, nullptr);
        ASSERT_NE (up, nullptr);
        EXPECT_EQ (down->getParameterID(), "presetdown");
        EXPECT_EQ (down->getName (100), "Preset Previous");
        EXPECT_EQ (up->getParameterID(), "presetup");
        EXPECT_EQ (up->getName (100), "Preset Next");
        EXPECT_FALSE (down->get());
        EXPECT_FALSE (up->get());

        int topLevel = 0;
        // Only two top-level nodes are parameters, so every mapping parameter must sit inside a
        // group.
        for (auto* node : params->dummyProcessor->getParameterTree())
            topLevel += node->getParameter() != nullptr ? 1 : 0;
        EXPECT_EQ (topLevel, 2);
        // The id lookup that serves mapping parameters must also find the preset switch.
        EXPECT_EQ (params->getParameter ("presetup"), up);
    }

    TEST_F (MappingParameterLayout, OneGroupPerMappingNamedFromZeroAndOne)
    {
        const auto groups = params->dummyProcessor->getParameterTree().getSubgroups (false);
        // The count is 512 = 64 × 8, in pad-major order, so group 8 × pad + mapping belongs to
        // that pad and mapping.
        ASSERT_EQ (groups.size(), 512);

        struct GroupCase { int pad, mapping; const char* id; const char* name; };
        // Group ids and names use the zero-based pad, while the name shows the mapping one-based
        // and padded. So pad 9, mapping 4 is "Mappings 9 05", yet its members are named "… 10 05".
        const GroupCase cases[] = {
            { 0, 0, "mappings0 0", "Mappings 0 01" },
            { 9, 4, "mappings9 4", "Mappings 9 05" },
            { 63, 7, "mappings63 7", "Mappings 63 08" },
        };

        for (const auto& c : cases)
        {
            const auto* group = groups[8 * c.pad + c.mapping];
            EXPECT_EQ (group->getID(), c.id);
            EXPECT_EQ (group->getName(), c.name);
            EXPECT_EQ (group->getSeparator(), " | ");

            const auto members = group->getParameters (false);
            ASSERT_EQ (members.size(), parametersPerMapping);
            EXPECT_EQ (members.getFirst()->getName (100), "Start " + twoDigits (c.pad + 1) + " " + twoDigits (c.mapping + 1));
            EXPECT_EQ (members.getLast()->getName (100), "Matrix 5 Destination  " + twoDigits (c.pad + 1) + " " + twoDigits (c.mapping + 1));
        }
    }

    //==============================================================================
    struct TextCase
    {
        // Holds units, unlike the host test's normalised values; each case is converted with
        // convertTo0to1 before getText.
        const char* stem;
        float units;
        const char* text;
    };

    TEST_F (MappingParameterLayout, ValuesShowAsTheirForms)
    {
        const TextCase cases[] = {
            { "volume", 1.0f, "+12.04 dB" }, { "volume", 0.0f, "-INF dB" },
            { "tune", 1.0f, "48" }, { "tune", 0.0f, "-48" },
            { "delay", -1.0f, "-1000.00 ms" }, { "delay", 1.0f, "1000.00 ms" },
            { "bpm", 480.0f, "480.0" }, { "offlinepitch", -24.0f, "-24.0" },
            { "stretchfixfactor", 20.0f, "20.00" }, { "stretchgrainsize", 6000.0f, "6000" },
            { "filtercutoff", 0.5f, "682 Hz" }, { "filtercutoff", 0.75f, "4548 Hz" },
            { "highpasscutoff", 1.0f, "29817 Hz" }, { "lfodelay", 0.5f, "0.25" },
            { "amphold", 1.0f, "200.00 ms" }, { "loopfade", 1.0f, "100.0 %" },
            { "lfosync", 1.0f, "1.00" }, { "lfotrigger", 1.0f, "1.00" }, { "_phase", 1.0f, "On" },
            { "start", 0.25f, "0.2500000" }, { "filtertype", 4.0f, "4" },
        };

        for (const auto& c : cases)
        {
            // Every case uses pad 7, mapping 2, whose values stay at their defaults because
            // changes elsewhere are restored.
            auto* parameter = mappingParameter (c.stem, 7, 2);
            EXPECT_EQ (parameter->getText (parameter->convertTo0to1 (c.units), 1024), juce::String (c.text)) << c.stem << " " << c.units;
        }
    }

    // Round-trips typed text back to units. Out-of-range text clamps, so "1" for bpm gives 30, "3"
    // for grain size gives 20, "100000" for high-pass gives the top of its range, and "nan" gives
    // 0.
    TEST_F (MappingParameterLayout, TypedTextsGiveValuesInUnitsWithinTheRange)
    {
        const TextCase cases[] = {
            { "volume", 0.5f, "0 dB" }, { "volume", 0.0f, "-INF" },
            { "pan", 1.0f, "1" }, { "tune", 0.625f, "12" }, { "finetune", 0.25f, "-0.25" },
            { "mono", 0.5f, "50 %" }, { "mono", 1.0f, "250" },
            { "delay", -0.5f, "-250" }, { "delay", 0.5f, "250 ms" },
            { "amphold", 0.5f, "100" }, { "env2hold", 1.0f, "400" },
            { "filtercutoff", 0.0f, "-20 Hz" }, { "highpasscutoff", 1.0f, "100000" },
            { "bpm", 30.0f, "1" }, { "bpm", 140.5f, "140.5" }, { "velocityend", 64.0f, "64" },
            { "stretchgrainsize", 20.0f, "3" }, { "velocityintensity", 0.0f, "nan" },
            { "lfosync", 1.0f, "on" },
        };

        for (const auto& c : cases)
        {
            auto* parameter = mappingParameter (c.stem, 1, 6);
            // The tolerance of 1e-4 in units covers wide ranges such as bpm, where one normalised
            // ulp is larger.
            EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValueForText (c.text)), c.units, 1.0e-4f)
                << c.stem << " \"" << c.text << "\"";
        }
    }

    TEST_F (MappingParameterLayout, LfoRateShowsTheTempoDivisionWhileSynced)
    {
        // The maximum length of 0 still yields the full text.
        auto* rate = mappingParameter ("lforate", 12, 5);
        EXPECT_EQ (rate->getText (0.5f, 0), "7.59 Hz");

        // Turning on this mapping's lfosync changes how its rate displays, from Hz to a tempo
        // division. The switch is restored when the test ends.
        const ScopedValue synced (mappingParameter ("lfosync", 12, 5), 1.0f);
        EXPECT_EQ (rate->getText (0.0f, 0), "16/1");
        EXPECT_EQ (rate->getText (0.5f, 0), "2/1T");
        EXPECT_EQ (rate->getText (1.0f, 0), "1/16T");

        // Only its own mapping's switch counts.
        EXPECT_EQ (mappingParameter ("lforate", 12, 6)->getText (0.5f, 0), "7.59 Hz");
    }

    TEST_F (MappingParameterLayout, MatrixIntensityFollowsItsSlotsDestination)
    {
        // The intensity's display range follows the destination of the same slot in the same
        // mapping. At the default destination, 1.0 shows "1.00".
        auto* intensity = mappingParameter ("matrix2intensity", 40, 1);
        EXPECT_EQ (intensity->getText (1.0f, 0), "1.00");

        {
            const ScopedValue tune (mappingParameter ("matrix2destination", 40, 1), 3.0f);
            // With destination 3, the intensity spans ±24: 1.0 shows "24.00", 0.75 shows "12.00",
            // and typing "12" gives 0.75.
            EXPECT_EQ (intensity->getText (1.0f, 0), "24.00");
            EXPECT_EQ (intensity->getText (0.75f, 0), "12.00");
            EXPECT_FLOAT_EQ (intensity->getValueForText ("12"), 0.75f);

            // Another slot of the same mapping is unaffected.
            EXPECT_EQ (mappingParameter ("matrix1intensity", 40, 1)->getText (1.0f, 0), "1.00");
        }

        // With destination 1, the intensity spans ±1: 0.5 shows "0.00" and typing "0.5" gives
        // 0.75. The destination is restored when the test ends.
        const ScopedValue volume (mappingParameter ("matrix2destination", 40, 1), 1.0f);
        EXPECT_EQ (intensity->getText (1.0f, 0), "1.00");
        EXPECT_FLOAT_EQ (intensity->getValueForText ("0.5"), 0.75f);
        EXPECT_EQ (intensity->getText (0.5f, 0), "0.00");
    }
}
