/*
 * Checks the parameters the host sees against the HostParameterExpectations tables, using one
 * dummy processor and one Params shared by the whole suite. The checks cover the count, and that
 * these parameters form the head of Params' created list. They cover each parameter's id, name,
 * default, default text and automation flag, plus the shared attributes, the grouping of pad
 * parameters into 64 named groups and the kind and range of sample parameters. The rest covers how
 * values display and parse as text, and how defaults depend on the pad number.
 */
#include "model/params/AudioProcessorDummy.h"
#include "model/params/Params.h"
#include "support/HostParameterExpectations.h"

#include <gtest/gtest.h>

namespace Expect = HostParameterExpectations;

namespace
{
    // Building the store is the expensive part; these tests only read it.
    class HostParameterLayout : public ::testing::Test
    {
    protected:
        // Runs once before the suite's first test. Params takes the processor by reference, so the
        // host is built first, and teardown deletes them in reverse order.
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

        // Looks up by position in the host's list. The dynamic_cast yields null for a parameter
        // that is not ranged, which expectRow then reports.
        static juce::RangedAudioParameter* hostParameter (int index)
        {
            return dynamic_cast<juce::RangedAudioParameter*> (host->getParameters()[index]);
        }

        // Looks up by parameter ID through Params' host tree, independent of list position.
        static juce::RangedAudioParameter* byId (const juce::String& id)
        {
            return params->hostTree->getParameter (id);
        }

        static inline AudioProcessorDummy* host = nullptr;
        static inline Params* params = nullptr;
    };

    // Compares one host parameter with one expectation row. The ASSERT on null returns only from
    // this helper, so the calling loop continues.
    void expectRow (juce::RangedAudioParameter* parameter, const Expect::Row& row)
    {
        ASSERT_NE (parameter, nullptr) << row.index;
        EXPECT_EQ (parameter->getParameterIndex(), row.index);
        EXPECT_EQ (parameter->getParameterID(), row.id) << row.index;
        EXPECT_EQ (parameter->getName (1024), row.name) << row.index;
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), row.defaultValue) << row.id;
        // The default text is the parameter's own text for its default normalised value, with a
        // generous length limit of 1024.
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 1024), row.defaultText) << row.id;
        EXPECT_EQ (parameter->isAutomatable(), row.automatable) << row.id;
    }

    TEST_F (HostParameterLayout, TheHostSeesExactly2194ParametersFirstInTheCreatedList)
    {
        // The created list must start with exactly the host's parameters in the host's order, so
        // parameters created afterwards never shift these indexes.
        ASSERT_EQ (host->getParameters().size(), Expect::numParameters);

        for (int i = 0; i < Expect::numParameters; ++i)
            ASSERT_EQ (params->createdParameters[i], host->getParameters()[i]) << i;
    }

    TEST_F (HostParameterLayout, LandmarksMatchTheExpectationTable)
    {
        // allRows is the generated table, while landmarks are hand-written points used to check
        // that table before it is used against the host.
        const auto all = Expect::allRows();
        ASSERT_EQ ((int) all.size(), Expect::numParameters);

        for (const auto& landmark : Expect::landmarkRows())
        {
            // landmark.index indexes the generated table directly, so allRows must be ordered by
            // parameter index.
            const auto& generated = all[(size_t) landmark.index];
            EXPECT_EQ (generated.id, landmark.id);
            EXPECT_EQ (generated.name, landmark.name);
            EXPECT_FLOAT_EQ (generated.defaultValue, landmark.defaultValue);
            EXPECT_EQ (generated.defaultText, landmark.defaultText);
            EXPECT_EQ (generated.automatable, landmark.automatable);
            expectRow (hostParameter (landmark.index), landmark);
        }
    }

    // Checks all rows, not only the landmarks, against the live parameters.
    TEST_F (HostParameterLayout, EveryParameterHasItsIdentifierNameDefaultTextAndFlag)
    {
        for (const auto& row : Expect::allRows())
            expectRow (hostParameter (row.index), row);
    }

    TEST_F (HostParameterLayout, SevenHundredEighteenAreAutomatable)
    {
        int automatable = 0;

        // Counts over every host parameter, so any parameter whose flag changes shows up as a
        // count mismatch.
        for (auto* parameter : host->getParameters())
            automatable += parameter->isAutomatable() ? 1 : 0;

        EXPECT_EQ (automatable, Expect::numAutomatable);
    }

    TEST_F (HostParameterLayout, SharedAttributesAreThoseOfAPlainParameter)
    {
        for (auto* parameter : host->getParameters())
        {
            // Every host parameter must derive from AudioProcessorParameterWithID, so the cast is
            // asserted before its attributes are read.
            auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
            ASSERT_NE (withId, nullptr);
            EXPECT_EQ (withId->getVersionHint(), 1);
            EXPECT_TRUE (withId->getLabel().isEmpty());
            EXPECT_EQ (withId->getCategory(), juce::AudioProcessorParameter::genericParameter);
            EXPECT_FALSE (withId->isMetaParameter());
            EXPECT_FALSE (withId->isOrientationInverted());
        }
    }

    TEST_F (HostParameterLayout, PadParametersSitInOneNamedGroupPerPad)
    {
        const auto& tree = host->getParameterTree();
        // getSubgroups (false) returns only direct children, one group per pad.
        const auto groups = tree.getSubgroups (false);
        ASSERT_EQ (groups.size(), 64);

        // Globals and voice groups stay at the top level.
        int topLevelParameters = 0;
        // Iterating the tree visits top-level nodes, and group nodes return null from
        // getParameter. So this counts only ungrouped parameters, which must be exactly those
        // before the first pad index.
        for (auto* node : tree)
            topLevelParameters += node->getParameter() != nullptr ? 1 : 0;
        EXPECT_EQ (topLevelParameters, Expect::firstPadIndex);

        for (int p = 0; p < 64; ++p)
        {
            const auto* group = groups[p];
            // Group ids and names use the unpadded pad number, for example "pads5" and "Pads 5",
            // whereas parameter ids pad it to two digits.
            EXPECT_EQ (group->getID(), "pads" + juce::String (p));
            EXPECT_EQ (group->getName(), "Pads " + juce::String (p));
            EXPECT_EQ (group->getSeparator(), " | ");

            const auto members = group->getParameters (false);
            ASSERT_EQ (members.size(), Expect::parametersPerPad);
            // Pads occupy consecutive blocks of 32 indexes. For example, pad 2 starts at
            // firstPadIndex + 64.
            EXPECT_EQ (members.getFirst()->getParameterIndex(), Expect::firstPadIndex + 32 * p);
        }
    }

    //==============================================================================
    struct RangeCase
    {
        const char* id;
        // The kind selects which JUCE parameter class the parameter must be and which range checks
        // apply.
        enum { floating, integer, boolean } kind;
        int minimum, maximum;
    };

    TEST_F (HostParameterLayout, KindsAndRangesFollowTheTables)
    {
        // Ids cover globals, voice-group parameters and pad parameters, with varied pad numbers.
        const RangeCase cases[] = {
            { "volume", RangeCase::floating, 0, 1 },
            { "performance11", RangeCase::floating, 0, 1 },
            { "numberofpadsmode", RangeCase::integer, 0, 2 },
            { "midiclear", RangeCase::boolean, 0, 1 },
            { "robinvoicegroupparam07", RangeCase::integer, 0, 2 },
            { "voicesvoicegroupparam63", RangeCase::integer, 0, 15 },
            { "outputpad00", RangeCase::integer, 0, 15 },
            { "midikeypad12", RangeCase::integer, 0, 127 },
            { "voicegrouppad63", RangeCase::integer, 0, 63 },
            { "robinpad05", RangeCase::integer, 0, 2 },
            { "fadeouttimepad05", RangeCase::integer, 0, 50 },
            { "oneshotpad05", RangeCase::boolean, 0, 1 },
            { "compressorthresholdpad40", RangeCase::floating, 0, 1 },
            { "timingpad01", RangeCase::floating, 0, 1 },
        };

        for (const auto& c : cases)
        {
            auto* parameter = byId (c.id);
            ASSERT_NE (parameter, nullptr) << c.id;
            const auto& range = parameter->getNormalisableRange();

            switch (c.kind)
            {
                case RangeCase::floating:
                    EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr) << c.id;
                    // Float parameters must be continuous and unskewed, and integer ones must step
                    // by 1. Boolean ones are checked only for their class and their 0..1 bounds.
                    EXPECT_EQ (range.interval, 0.0f) << c.id;
                    EXPECT_EQ (range.skew, 1.0f) << c.id;
                    break;
                case RangeCase::integer:
                    EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (parameter), nullptr) << c.id;
                    EXPECT_EQ (range.interval, 1.0f) << c.id;
                    break;
                case RangeCase::boolean:
                    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr) << c.id;
                    break;
            }

            EXPECT_EQ (range.start, (float) c.minimum) << c.id;
            EXPECT_EQ (range.end, (float) c.maximum) << c.id;
        }
    }

    //==============================================================================
    struct TextCase
    {
        const char* id;
        float normalised;
        const char* text;
    };

    // Inputs are normalised values, so the text shows the mapping into units. For example,
    // sampleratepad03 reads 4000 Hz at 0 and 24050 Hz at 0.5, and volumepad03 reads -INF dB at 0.
    TEST_F (HostParameterLayout, ValuesShowAsTheirForms)
    {
        const TextCase cases[] = {
            { "volume", 0.0f, "-100.0 dB" }, { "volume", 1.0f, "2.5 dB" },
            { "performance00", 0.5f, "50.00 %" }, { "performance06", 0.0f, "-100.00 %" },
            { "numberofpadsmode", 1.0f, "2" }, { "midilearn", 1.0f, "On" },
            { "volumepad03", 0.25f, "-12.04 dB" }, { "volumepad03", 0.0f, "-INF dB" }, { "volumepad03", 1.0f, "+12.04 dB" },
            { "panpad03", 0.0f, "-1.00" }, { "velocitycurvepad03", 1.0f, "1.00" },
            { "pitchpad03", 0.0f, "-24.00" }, { "pitchpad03", 1.0f, "24.00" },
            { "sampleratepad03", 0.5f, "24050 Hz" }, { "sampleratepad03", 0.0f, "4000 Hz" },
            { "bitpad03", 0.5f, "14 Bit" }, { "bitpad03", 0.0f, "4 Bit" },
            { "compandingpad03", 0.5f, "0.50" }, { "analogpad03", 1.0f, "1.00" },
            { "timingpad03", 1.0f, "50.00 ms" },
            { "compressorattackpad03", 1.0f, "1000 ms" }, { "compressorreleasepad03", 0.0f, "50 ms" },
            { "compressorreleasepad03", 1.0f, "1000 ms" }, { "compressorratiopad03", 1.0f, "12.0" },
            { "compressorthresholdpad03", 0.0f, "-60 dB" }, { "compressorthresholdpad03", 1.0f, "0 dB" },
            { "compressorkneepad03", 1.0f, "10 dB" }, { "outputpad03", 1.0f, "15" },
        };

        for (const auto& c : cases)
            EXPECT_EQ (byId (c.id)->getText (c.normalised, 1024), juce::String (c.text)) << c.id << " " << c.normalised;
    }

    // getValueForText returns a normalised value that stays within 0..1. Out-of-range or
    // unparsable text clamps, as in "200" for a MIDI key giving 1, "-3" for knee giving 0, "100
    // Hz" for the sample rate giving 0, and "nan" giving 0.
    TEST_F (HostParameterLayout, TypedTextsGiveNormalisedValuesWithinTheRange)
    {
        const TextCase cases[] = {
            { "volume", 0.75f, "0" }, { "volume", 0.0f, "-100" }, { "volume", 1.0f, "2.5" },
            { "performance00", 1.0f, "50" }, { "performance00", 0.25f, "0.25" }, { "performance00", 0.0f, "nan" },
            { "performance07", 0.0f, "-3" },
            { "volumepad00", 0.0f, "-INF dB" }, { "volumepad00", 0.0f, "-100" }, { "volumepad00", 0.5f, "0" },
            { "panpad00", 0.75f, "0.5" }, { "pitchpad00", 0.75f, "12" },
            { "sampleratepad00", 0.9999875f, "44100" }, { "sampleratepad00", 0.0f, "100 Hz" },
            { "bitpad00", 0.975f, "24" }, { "timingpad00", 0.5f, "25" },
            { "compressorattackpad00", 0.2f, "40" }, { "compressorreleasepad00", 0.5f, "525 ms" },
            { "compressorreleasepad00", 0.0f, "0" }, { "compressorratiopad00", 1.0f, "20" },
            { "compressorratiopad00", 0.0f, "0.5" }, { "compressorthresholdpad00", 1.0f, "" },
            { "compressorthresholdpad00", 0.6f, "-24 dB" }, { "compressorkneepad00", 0.95f, "10" },
            { "compressorkneepad00", 0.0f, "-3" },
            { "outputpad00", 7.0f / 15.0f, "7" }, { "midikeypad00", 1.0f, "200" },
            { "oneshotpad00", 1.0f, "on" }, { "oneshotpad00", 0.0f, "Off" }, { "oneshotpad00", 1.0f, "1" },
        };

        // A tolerance of 1e-6 allows for float error in converting text back to a normalised
        // value.
        for (const auto& c : cases)
            EXPECT_NEAR (byId (c.id)->getValueForText (c.text), c.normalised, 1.0e-6f) << c.id << " \"" << c.text << "\"";
    }

    TEST_F (HostParameterLayout, DefaultsFollowThePadNumber)
    {
        // Samples the first, second, a middle and the last pad.
        for (int p : { 0, 1, 31, 63 })
        {
            const auto number = juce::String (p).paddedLeft ('0', 2);
            // Defaults are read in units through convertFrom0to1. The MIDI key default is 36 plus
            // the pad number and the voice group default is the pad number itself, for example 67
            // and 31 for pad 31.
            EXPECT_EQ (byId ("midikeypad" + number)->convertFrom0to1 (byId ("midikeypad" + number)->getDefaultValue()), 36.0f + (float) p);
            EXPECT_EQ (byId ("voicegrouppad" + number)->convertFrom0to1 (byId ("voicegrouppad" + number)->getDefaultValue()), (float) p);
            // Checks the current normalised value, not the default, so it relies on no earlier
            // test having changed it.
            EXPECT_EQ (byId ("oneshotpad" + number)->getValue(), 1.0f);
        }
    }
}
