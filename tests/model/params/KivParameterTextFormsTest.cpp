/*
 * Checks the text forms that turn a normalised parameter value into display text and typed text
 * back into a value, and the LFO sync table that turns a rate value and a tempo into a division
 * label and a rate in hertz. Display and parse cases run as parameterised suites, each case
 * carrying the form's function pointer, its input and the exact result it must give. Separate
 * tests cover the cutoff round trip, NaN and infinite text, the matrix intensity form whose scale
 * depends on its destination, and the sync table's order and edges.
 */
#include "model/KivLfoSyncRate.h"
#include "model/params/KivParameterTextForms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Forms = KivParameterTextForms;

namespace
{
    // One display case: form only labels failures, while toText is the function actually called
    // with value, its whole result compared, unit suffix and sign included.
    struct TextCase
    {
        const char* form;
        juce::String (*toText) (float);
        float value;
        const char* expected;
    };

    // Lets gtest print a failing case as form(value) in its output.
    std::ostream& operator<< (std::ostream& os, const TextCase& c)
    {
        return os << c.form << "(" << c.value << ")";
    }

    class ValueToText : public ::testing::TestWithParam<TextCase> {};

    TEST_P (ValueToText, ShowsTheValueAsTheFormDefines)
    {
        const auto& c = GetParam();
        // The comparison is exact, so each expected string fixes the decimals, the space before
        // the unit and any leading plus sign.
        EXPECT_EQ (c.toText (c.value), juce::String (c.expected));
    }

    // The threshold case built from this expects -24, not -25, so that form drops the fraction of
    // its decibels rather than rounding to nearest.
    const float almostMinus24Point6 = (60.0f - 24.6f) / 60.0f;   // 60 v - 60 = -24.6

    // The expected texts pin the scales: bipolar runs from -1.00 to 1.00, semitone from -24 to 24,
    // and sampleRate shows 24050 at 0.5, halfway between 4000 and 44100. squaredGainDecibel shows
    // 0 dB at 0.5 and +12.04 dB at 1.0, which is 40 log10(2), consistent with a gain of (2v)
    // squared; masterDecibel's 2.5 dB at 1.0 is 20 log10(1 / 0.75). bitDepth rounds, since 0.975
    // gives 23.5 bits and shows 24.
    INSTANTIATE_TEST_SUITE_P (HostForms, ValueToText, ::testing::Values (
        TextCase { "masterDecibel", Forms::masterDecibelText, 0.0f, "-100.0 dB" },
        TextCase { "masterDecibel", Forms::masterDecibelText, 0.75f, "0.0 dB" },
        TextCase { "masterDecibel", Forms::masterDecibelText, 1.0f, "2.5 dB" },
        TextCase { "percent", Forms::percentText, 0.0f, "0.00 %" },
        TextCase { "percent", Forms::percentText, 0.5f, "50.00 %" },
        TextCase { "bipolarPercent", Forms::bipolarPercentText, 0.5f, "0.00 %" },
        TextCase { "bipolarPercent", Forms::bipolarPercentText, 0.0f, "-100.00 %" },
        TextCase { "squaredGainDecibel", Forms::squaredGainDecibelText, 0.0f, "-INF dB" },
        TextCase { "squaredGainDecibel", Forms::squaredGainDecibelText, 0.25f, "-12.04 dB" },
        TextCase { "squaredGainDecibel", Forms::squaredGainDecibelText, 0.5f, "+0.00 dB" },
        TextCase { "squaredGainDecibel", Forms::squaredGainDecibelText, 1.0f, "+12.04 dB" },
        TextCase { "bipolar", Forms::bipolarText, 0.0f, "-1.00" },
        TextCase { "bipolar", Forms::bipolarText, 1.0f, "1.00" },
        TextCase { "semitone", Forms::semitoneText, 0.0f, "-24.00" },
        TextCase { "semitone", Forms::semitoneText, 1.0f, "24.00" },
        TextCase { "sampleRate", Forms::sampleRateText, 0.0f, "4000 Hz" },
        TextCase { "sampleRate", Forms::sampleRateText, 0.5f, "24050 Hz" },
        TextCase { "sampleRate", Forms::sampleRateText, 1.0f, "44100 Hz" },
        TextCase { "bitDepth", Forms::bitDepthText, 0.0f, "4 Bit" },
        TextCase { "bitDepth", Forms::bitDepthText, 0.5f, "14 Bit" },
        TextCase { "bitDepth", Forms::bitDepthText, 1.0f, "24 Bit" },
        TextCase { "bitDepth", Forms::bitDepthText, 0.975f, "24 Bit" },
        TextCase { "twoDecimal", Forms::twoDecimalText, 0.126f, "0.13" },
        TextCase { "timing", Forms::timingText, 1.0f, "50.00 ms" },
        TextCase { "attack", Forms::attackText, 0.2f, "40 ms" },
        TextCase { "attack", Forms::attackText, 1.0f, "1000 ms" },
        TextCase { "release", Forms::releaseText, 0.0f, "50 ms" },
        TextCase { "release", Forms::releaseText, 0.5f, "525 ms" },
        TextCase { "release", Forms::releaseText, 1.0f, "1000 ms" },
        TextCase { "ratio", Forms::ratioText, 0.3f, "2.0" },
        TextCase { "ratio", Forms::ratioText, 1.0f, "12.0" },
        TextCase { "threshold", Forms::thresholdText, 0.0f, "-60 dB" },
        TextCase { "threshold", Forms::thresholdText, 0.6f, "-24 dB" },
        TextCase { "threshold", Forms::thresholdText, 1.0f, "0 dB" },
        TextCase { "threshold", Forms::thresholdText, almostMinus24Point6, "-24 dB" },
        TextCase { "knee", Forms::kneeText, 0.0f, "0 dB" },
        TextCase { "knee", Forms::kneeText, 1.0f, "10 dB" }));

    // semitoneStep spans -48 to 48 with 0 at the middle, fineTune shifts by a half so 0.0 shows
    // -0.50, and signedSquareMillisecond squares while keeping the sign, so 0.5 shows 250 ms and
    // -1.0 shows -1000 ms. oneDecimal takes its input already in units.
    INSTANTIATE_TEST_SUITE_P (MappingForms, ValueToText, ::testing::Values (
        TextCase { "oneDecimal", Forms::oneDecimalText, 120.0f, "120.0" },
        TextCase { "semitoneStep", Forms::semitoneStepText, 0.5f, "0" },
        TextCase { "semitoneStep", Forms::semitoneStepText, 1.0f, "48" },
        TextCase { "semitoneStep", Forms::semitoneStepText, 0.0f, "-48" },
        TextCase { "fineTune", Forms::fineTuneText, 0.5f, "0.00" },
        TextCase { "fineTune", Forms::fineTuneText, 0.0f, "-0.50" },
        TextCase { "signedSquareMillisecond", Forms::signedSquareMillisecondText, 0.0f, "0.00 ms" },
        TextCase { "signedSquareMillisecond", Forms::signedSquareMillisecondText, -1.0f, "-1000.00 ms" },
        TextCase { "signedSquareMillisecond", Forms::signedSquareMillisecondText, 0.5f, "250.00 ms" },
        TextCase { "oneDecimalPercent", Forms::oneDecimalPercentText, 0.25f, "25.0 %" },
        TextCase { "holdTime", Forms::holdTimeText, 1.0f, "200.00 ms" },
        TextCase { "square", Forms::squareText, 0.5f, "0.25" },
        TextCase { "filterCutoff", Forms::filterCutoffText, 0.0f, "0 Hz" },
        TextCase { "filterCutoff", Forms::filterCutoffText, 0.5f, "682 Hz" },
        TextCase { "filterCutoff", Forms::filterCutoffText, 0.75f, "4548 Hz" },
        TextCase { "filterCutoff", Forms::filterCutoffText, 1.0f, "29817 Hz" },
        TextCase { "highpassCutoff", Forms::highpassCutoffText, 0.0f, "0 Hz" },
        TextCase { "highpassCutoff", Forms::highpassCutoffText, 1.0f, "29817 Hz" },
        TextCase { "lfoFreeRate", Forms::lfoFreeRateText, 0.5f, "7.59 Hz" },
        TextCase { "lfoFreeRate", Forms::lfoFreeRateText, 0.0f, "0.10 Hz" },
        TextCase { "lfoFreeRate", Forms::lfoFreeRateText, 1.0f, "60.00 Hz" }));

    // One parse case: toValue is called on text and must land near expected, the normalised value
    // the form stores rather than the number typed.
    struct ValueCase
    {
        const char* form;
        float (*toValue) (const juce::String&);
        const char* text;
        float expected;
    };

    std::ostream& operator<< (std::ostream& os, const ValueCase& c)
    {
        return os << c.form << "(\"" << c.text << "\")";
    }

    class TextToValue : public ::testing::TestWithParam<ValueCase> {};

    TEST_P (TextToValue, ReadsTheNumberAsTheFormDefines)
    {
        const auto& c = GetParam();
        EXPECT_NEAR (c.toValue (c.text), c.expected, 1.0e-6f);
    }

    // Unreadable or empty text reads as zero in units: masterDecibel's no number gives 0.75 (0
    // dB), threshold's abc gives 1.0, semitone's empty text 0.5, and release's empty text (0 - 50)
    // / 950 = -0.0526 on its 50 to 1000 ms scale. Numbers below the range clamp to 0, as attack
    // -40 and ratio 0.5 show. A -6 dB master value scales 0.75 by 10^(-6/20) = 0.5011872, and
    // bitDepth reads 24 as 0.975, the value whose text shows 24 Bit.
    INSTANTIATE_TEST_SUITE_P (HostForms, TextToValue, ::testing::Values (
        ValueCase { "masterDecibel", Forms::masterDecibelValue, "0", 0.75f },
        ValueCase { "masterDecibel", Forms::masterDecibelValue, "-100", 0.0f },
        ValueCase { "masterDecibel", Forms::masterDecibelValue, "-6 dB", 0.75f * 0.5011872f },
        ValueCase { "masterDecibel", Forms::masterDecibelValue, "no number", 0.75f },
        ValueCase { "squaredGainDecibel", Forms::squaredGainDecibelValue, "-INF dB", 0.0f },
        ValueCase { "squaredGainDecibel", Forms::squaredGainDecibelValue, "-100", 0.0f },
        ValueCase { "squaredGainDecibel", Forms::squaredGainDecibelValue, "0", 0.5f },
        ValueCase { "squaredGainDecibel", Forms::squaredGainDecibelValue, "12.04 dB", 0.99993092f },
        ValueCase { "bipolar", Forms::bipolarValue, "0", 0.5f },
        ValueCase { "bipolar", Forms::bipolarValue, "-1", 0.0f },
        ValueCase { "semitone", Forms::semitoneValue, "12", 0.75f },
        ValueCase { "semitone", Forms::semitoneValue, "", 0.5f },
        ValueCase { "sampleRate", Forms::sampleRateValue, "44100", 0.99998753f },
        ValueCase { "sampleRate", Forms::sampleRateValue, "4000.5 Hz", 0.0f },
        ValueCase { "bitDepth", Forms::bitDepthValue, "24", 0.975f },
        ValueCase { "bitDepth", Forms::bitDepthValue, "4.5", 0.0f },
        ValueCase { "timing", Forms::timingValue, "25", 0.5f },
        ValueCase { "attack", Forms::attackValue, "40 ms", 0.2f },
        ValueCase { "attack", Forms::attackValue, "-40", 0.0f },
        ValueCase { "release", Forms::releaseValue, "525", 0.5f },
        ValueCase { "release", Forms::releaseValue, "", -0.05263158f },
        ValueCase { "ratio", Forms::ratioValue, "20", 1.0f },
        ValueCase { "ratio", Forms::ratioValue, "0.5", 0.0f },
        ValueCase { "ratio", Forms::ratioValue, "2", 0.30151135f },
        ValueCase { "threshold", Forms::thresholdValue, "-24", 0.6f },
        ValueCase { "threshold", Forms::thresholdValue, "abc", 1.0f },
        ValueCase { "knee", Forms::kneeValue, "10", 0.95f },
        ValueCase { "knee", Forms::kneeValue, "0.5", 0.0f }));

    // semitoneStep reads 12 as (12 + 48) / 96 = 0.625, fineTune undoes its half shift,
    // signedSquareMillisecond reads -250 as minus the root of 250 / 1000, and holdTime reads 100
    // ms as half of 200 ms. Frequencies of -16.34 and below clamp to 0.
    INSTANTIATE_TEST_SUITE_P (MappingForms, TextToValue, ::testing::Values (
        ValueCase { "semitoneStep", Forms::semitoneStepValue, "12", 0.625f },
        ValueCase { "fineTune", Forms::fineTuneValue, "-0.25", 0.25f },
        ValueCase { "percentParse", Forms::percentParseValue, "50 %", 0.5f },
        ValueCase { "signedSquareMillisecond", Forms::signedSquareMillisecondValue, "-250", -0.5f },
        ValueCase { "signedSquareMillisecond", Forms::signedSquareMillisecondValue, "250 ms", 0.5f },
        ValueCase { "holdTime", Forms::holdTimeValue, "100 ms", 0.5f },
        ValueCase { "cutoffFrequency", Forms::cutoffFrequencyValue, "440", 0.44331744f },
        ValueCase { "cutoffFrequency", Forms::cutoffFrequencyValue, "-16.34", 0.0f },
        ValueCase { "cutoffFrequency", Forms::cutoffFrequencyValue, "-1000", 0.0f },
        ValueCase { "plainNumber", Forms::plainNumberValue, "0.25 units", 0.25f }));

    // The parser inverts the exact power of two while the text uses the approximation, so a
    // typed frequency comes back within one hertz of itself (the approximation's own error).
    TEST (CutoffFrequencyForm, TypingAShownFrequencyComesBackWithinOneHertz)
    {
        // Each value goes value, text, value, text, and only the whole hertz of the two texts are
        // compared.
        for (const float v : { 0.1f, 0.3f, 0.5f, 0.75f, 0.9f, 1.0f })
        {
            const auto shown = Forms::filterCutoffText (v);
            const auto again = Forms::filterCutoffText (Forms::cutoffFrequencyValue (shown));
            EXPECT_LE (std::abs (again.getIntValue() - shown.getIntValue()), 1) << v;
        }
    }

    // Every parse form gets NaN, infinity and empty text, in mixed case and with a unit; only a
    // NaN result fails, so an infinite one would pass.
    TEST (TextToValueForms, NeverReturnNaNForNaNOrInfiniteTexts)
    {
        float (*const forms[]) (const juce::String&) = {
            Forms::masterDecibelValue, Forms::squaredGainDecibelValue, Forms::bipolarValue, Forms::semitoneValue,
            Forms::sampleRateValue, Forms::bitDepthValue, Forms::timingValue, Forms::attackValue,
            Forms::releaseValue, Forms::ratioValue, Forms::thresholdValue, Forms::kneeValue,
            Forms::semitoneStepValue, Forms::fineTuneValue, Forms::percentParseValue,
            Forms::signedSquareMillisecondValue, Forms::holdTimeValue, Forms::cutoffFrequencyValue,
            Forms::plainNumberValue
        };

        for (auto* form : forms)
            for (const char* text : { "nan", "-NaN dB", "inf", "-INF", "" })
                EXPECT_FALSE (std::isnan (form (text))) << text;
    }

    TEST (MatrixIntensityForm, ShowsSemitonesOnlyForTheTuneDestination)
    {
        // Destination 3 uses the semitone scale, 0.75 giving 12.00; destinations 0 and 1 use the
        // bipolar scale. Parsing follows the same choice: 12 gives 0.75 on destination 3 but (12 +
        // 1) / 2 = 6.5 on destination 1.
        EXPECT_EQ (Forms::matrixIntensityText (1.0f, 3), "24.00");
        EXPECT_EQ (Forms::matrixIntensityText (0.75f, 3), "12.00");
        EXPECT_EQ (Forms::matrixIntensityText (1.0f, 1), "1.00");
        EXPECT_EQ (Forms::matrixIntensityText (0.5f, 0), "0.00");
        EXPECT_EQ (Forms::matrixIntensityText (0.5f, 3), "0.00");
        EXPECT_FLOAT_EQ (Forms::matrixIntensityValue ("12", 3), 0.75f);
        EXPECT_FLOAT_EQ (Forms::matrixIntensityValue ("12", 1), 6.5f);
        EXPECT_FLOAT_EQ (Forms::matrixIntensityValue ("-1", 13), 0.0f);
    }

    TEST (SwitchNumberForm, ShowsTheStateWithTwoDecimals)
    {
        // switchNumberText shows a whole state with two decimals, while wholeNumberText shows its
        // integer as is, sign included.
        EXPECT_EQ (Forms::switchNumberText (0), "0.00");
        EXPECT_EQ (Forms::switchNumberText (1), "1.00");
        EXPECT_EQ (Forms::wholeNumberText (400), "400");
        EXPECT_EQ (Forms::wholeNumberText (-3), "-3");
    }

    //==============================================================================
    struct SyncCase
    {
        float value;
        float bpm;
        const char* label;
        float rate;
    };

    class LfoSyncRate : public ::testing::TestWithParam<SyncCase> {};

    TEST_P (LfoSyncRate, GivesTheDivisionAndItsRateAtTheTempo)
    {
        const auto& c = GetParam();
        // A non-empty label makes the test see that the call replaces it.
        juce::String label ("stale");
        float value = c.value;

        // Writes both outputs in place: the chosen division's label, and the value replaced by
        // that division's rate at bpm.
        getLfoSyncRate (label, value, c.bpm);

        EXPECT_EQ (label, juce::String (c.label));
        EXPECT_FLOAT_EQ (value, c.rate);
    }

    // The 32 entries sit at value = index / 31, so 15/31 picks entry 15. Rates scale with tempo:
    // 1/16 at 120 bpm is 2 beats a second times 4 = 8 Hz, 1/16T gives 12 Hz at 120 and 10 Hz at
    // 100, and 16/1 at 120 gives 2 / 64 = 0.03125 Hz. A value of -0.02 still picks the first
    // entry.
    INSTANTIATE_TEST_SUITE_P (Divisions, LfoSyncRate, ::testing::Values (
        SyncCase { 0.0f, 120.0f, "16/1", 0.03125f },
        SyncCase { 1.0f, 120.0f, "1/16T", 12.0f },
        SyncCase { 1.0f, 100.0f, "1/16T", 10.0f },
        SyncCase { 0.5f, 120.0f, "2/1T", 0.375f },
        SyncCase { 15.0f / 31.0f, 120.0f, "1/1.", (float) (8.0 * 0.041666666665625) },
        SyncCase { 29.0f / 31.0f, 120.0f, "1/16", 8.0f },
        SyncCase { 30.0f / 31.0f, 120.0f, "1/32.", (float) (8.0 * 1.3333333333) },
        SyncCase { 23.0f / 31.0f, 90.0f, "1/4", (float) (90.0 * 0.06666666666666667) * 0.25f },
        SyncCase { -0.02f, 120.0f, "16/1", 0.03125f }));

    TEST (LfoSyncRate, LeavesValueAndEmptyLabelOutsideTheTable)
    {
        // Outside the table the label is emptied and the value comes back unchanged; NaN is
        // compared with isnan because NaN never equals itself.
        for (const float outside : { 1.1f, -0.1f, std::numeric_limits<float>::quiet_NaN() })
        {
            juce::String label ("stale");
            float value = outside;
            getLfoSyncRate (label, value, 120.0f);

            EXPECT_TRUE (label.isEmpty());
            EXPECT_TRUE (value == outside || (std::isnan (value) && std::isnan (outside)));
        }
    }

    TEST (LfoSyncRate, DivisionsGetFasterAlongTheTable)
    {
        float previous = 0.0f;

        // Each of the 32 entries at 120 bpm must have a label and be faster than the one before,
        // so the table has no repeated rate.
        for (int index = 0; index < 32; ++index)
        {
            juce::String label;
            float value = (float) index / 31.0f;
            getLfoSyncRate (label, value, 120.0f);

            EXPECT_FALSE (label.isEmpty()) << index;
            EXPECT_GT (value, previous) << index;
            previous = value;
        }
    }

    // The voice start takes the rate without the label; both must agree everywhere, outside the
    // table included.
    TEST (LfoSyncRate, RateWithoutLabelMatchesTheLabelledRate)
    {
        for (const float bpm : { 30.0f, 97.3f, 120.0f, 480.0f })
        {
            // Steps of 1/400 from -0.05 to 1.05 cover every entry, the points between them and
            // both sides outside the table; the comparison is exact, so both functions must
            // produce the same float, outside values included.
            for (int step = -20; step <= 420; ++step)
            {
                const float rateValue = (float) step / 400.0f;
                juce::String label;
                float value = rateValue;
                getLfoSyncRate (label, value, bpm);

                EXPECT_EQ (getLfoSyncRateHz (rateValue, bpm), value) << rateValue << " at " << bpm;
            }
        }
    }
}
