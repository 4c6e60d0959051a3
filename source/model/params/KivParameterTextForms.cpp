/*
 * Converts between a parameter's normalised 0..1 value and the text a user sees or types. Each
 * Text function scales the value by a fixed formula into display units and formats it. Each Value
 * function reads the number back through readNumber, which turns a NaN into 0, and inverts that
 * formula. Most parsers do not clamp, so a typed number beyond the displayed range yields a value
 * outside 0..1; the attack, ratio and cutoff parsers limit some inputs.
 */
#include "model/params/KivParameterTextForms.h"
#include "model/KivNumberText.h"

#include "engine/dsp/KivFastMath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace KivParameterTextForms
{
namespace
{
    // Levels at or below this many decibels show as silence and parse to a zero gain.
    constexpr float minusInfinityDb = -100.0f;

    // The matrix destination whose intensity is shown in semitones ("Tune").
    constexpr int tuneDestination = 3;

    juce::String withDecimals (float value, int decimals)
    {
        // Fixed decimal places come from the double constructor: withDecimals (0.5f, 2) gives
        // "0.50".
        return juce::String ((double) value, decimals);
    }

    // Truncation toward zero, as the integer texts are defined; a value outside the int range
    // cannot come from a 0..1 parameter, but is clamped so the cast stays defined.
    juce::String integerOf (float value)
    {
        // Casting NaN to int is undefined, so NaN shows as 0.
        if (std::isnan (value))
            return "0";

        // 2147483520 is the largest float not above INT_MAX. Within that range 4.7 becomes "4" and
        // -4.7 becomes "-4".
        const auto limited = juce::jlimit (-2147483520.0f, 2147483520.0f, value);
        return juce::String ((int) limited);
    }

    float readFloat (const juce::String& text)
    {
        return (float) readNumber (text);
    }

    float levelInDecibels (float gain)
    {
        // A zero or negative gain has no logarithm and reads as -100; a gain of 0.5 gives about
        // -6.02 dB.
        return gain > 0.0f ? juce::jmax (20.0f * std::log10 (gain), minusInfinityDb) : minusInfinityDb;
    }
}

double readNumber (const juce::String& text)
{
    const auto y = KivNumberText::toDouble (text);
    return std::isnan (y) ? 0.0 : y;
}

float plainNumberValue (const juce::String& text)
{
    return readFloat (text);
}

//==============================================================================
juce::String masterDecibelText (float v)
{
    // The gain is 4/3 of the value, so 0.75 shows "0.0 dB" and 1 shows about 2.5 dB.
    const float x = 1.3333334f * v;
    return withDecimals (levelInDecibels (x), 1) + " dB";
}

float masterDecibelValue (const juce::String& text)
{
    const float y = readFloat (text);
    // 0.1660964 is log2(10)/20, so this exp2 computes 10^(y/20), and the 0.75 undoes the 4/3.
    // Typing "0" gives 0.75.
    return y > minusInfinityDb ? 0.75f * std::exp2 (0.1660964f * y) : 0.0f;
}

juce::String percentText (float v)
{
    return withDecimals (100.0f * v, 2) + " %";
}

juce::String bipolarPercentText (float v)
{
    return withDecimals (200.0f * v - 100.0f, 2) + " %";
}

juce::String squaredGainDecibelText (float v)
{
    // The gain is (2v)^2, so 0.5 is unity gain, or 0 dB. The library formats the level, with its
    // own text at or below -100.
    const float g = (2.0f * v) * (2.0f * v);
    return juce::Decibels::toString (levelInDecibels (g), 2, minusInfinityDb, true);
}

float squaredGainDecibelValue (const juce::String& text)
{
    const float y = readFloat (text);
    // Inverts g = 4v^2: typing "0" gives sqrt (0.25) = 0.5.
    const float c = y > minusInfinityDb ? 0.25f * std::exp2 (0.1660964f * y) : 0.0f;
    return std::sqrt (c);
}

juce::String bipolarText (float v)
{
    return withDecimals (2.0f * v - 1.0f, 2);
}

float bipolarValue (const juce::String& text)
{
    return 0.5f * readFloat (text) + 0.5f;
}

juce::String semitoneText (float v)
{
    return withDecimals (48.0f * v - 24.0f, 2);
}

float semitoneValue (const juce::String& text)
{
    // 0.020833334 is 1/48, so "24" gives 1 and "-24" gives 0.
    return 0.020833334f * readFloat (text) + 0.5f;
}

juce::String sampleRateText (float v)
{
    // Adding 0.5 before truncation rounds the result: 0 shows "4000 Hz" and 1 shows "44100 Hz".
    return integerOf (40100.0f * v + 4000.5f) + " Hz";
}

float sampleRateValue (const juce::String& text)
{
    // The constants are 1/40100 and 4000/40100, so "44100" gives 1.
    return (float) (2.493765586034913e-5 * readNumber (text) - 0.09976309226932668);
}

juce::String bitDepthText (float v)
{
    return integerOf (20.0f * v + 4.5f) + " Bit";
}

float bitDepthValue (const juce::String& text)
{
    // The parser also subtracts the display's rounding half: "24" gives 0.975, which shows as 24
    // again.
    return 0.05f * readFloat (text) - 0.225f;
}

juce::String twoDecimalText (float v)
{
    return withDecimals (v, 2);
}

juce::String timingText (float v)
{
    return withDecimals (50.0f * v, 2) + " ms";
}

float timingValue (const juce::String& text)
{
    return (float) (0.02 * readNumber (text));
}

juce::String attackText (float v)
{
    return integerOf (1000.0f * (v * v)) + " ms";
}

float attackValue (const juce::String& text)
{
    // Defined for non-negative times; a negative one means the shortest attack.
    const double y = readNumber (text);
    // sqrt (0.001 y) inverts 1000 v^2, so "250" gives 0.5.
    return y > 0.0 ? (float) std::sqrt (0.001 * y) : 0.0f;
}

juce::String releaseText (float v)
{
    return integerOf (950.0f * v + 50.0f) + " ms";
}

float releaseValue (const juce::String& text)
{
    // The constants are 1/950 and 50/950, inverting 950v + 50: "1000" gives 1 and "50" gives 0.
    return (float) (0.0010526315789473684 * readNumber (text) - 0.05263157894736842);
}

juce::String ratioText (float v)
{
    return withDecimals (1.0f + 11.0f * (v * v), 1);
}

float ratioValue (const juce::String& text)
{
    const double y = juce::jlimit (1.0, 12.0, readNumber (text));
    // The clamp keeps the root real. 0.30151134 is 1/sqrt(11), so "12" gives 1 and "1" gives 0.
    return (float) (std::sqrt (y - 1.0) * 0.30151134457776363);
}

juce::String thresholdText (float v)
{
    // The range is -60..0 dB, truncated toward zero, so 0.51 shows "-29 dB".
    return integerOf (60.0f * v - 60.0f) + " dB";
}

float thresholdValue (const juce::String& text)
{
    return (float) (readNumber (text) / 60.0 + 1.0);
}

juce::String kneeText (float v)
{
    return integerOf (10.0f * v + 0.5f) + " dB";
}

float kneeValue (const juce::String& text)
{
    // As with bit depth, 0.05 removes the display's rounding half, so "10" gives 0.95.
    return (float) (0.1 * readNumber (text) - 0.05);
}

//==============================================================================
juce::String oneDecimalText (float v)
{
    return withDecimals (v, 1);
}

juce::String wholeNumberText (int v)
{
    return juce::String (v);
}

juce::String semitoneStepText (float v)
{
    // Shows -48..48 semitones, rounded to the nearest step; the parser's 0.010416667 is 1/96.
    return juce::String (juce::roundToInt (96.0f * v - 48.0f));
}

float semitoneStepValue (const juce::String& text)
{
    return readFloat (text) * 0.010416667f + 0.5f;
}

juce::String fineTuneText (float v)
{
    return withDecimals (v - 0.5f, 2);
}

float fineTuneValue (const juce::String& text)
{
    return readFloat (text) + 0.5f;
}

float percentParseValue (const juce::String& text)
{
    return (float) (readNumber (text) * 0.01);
}

juce::String signedSquareMillisecondText (float v)
{
    return withDecimals (1000.0f * v * std::abs (v), 2) + " ms";
}

float signedSquareMillisecondValue (const juce::String& text)
{
    const float y = readFloat (text);
    // Takes the root of the magnitude and restores the sign, so "-250" gives -0.5.
    const float m = std::sqrt (std::abs (y) * 0.001f);
    return y >= 0.0f ? m : -m;
}

juce::String oneDecimalPercentText (float v)
{
    return withDecimals (100.0f * v, 1) + " %";
}

juce::String holdTimeText (float v)
{
    return withDecimals (200.0f * v, 2) + " ms";
}

float holdTimeValue (const juce::String& text)
{
    return readFloat (text) * 0.005f;
}

juce::String squareText (float v)
{
    return withDecimals (v * v, 2);
}

juce::String switchNumberText (int state)
{
    return withDecimals ((float) state, 2);
}

//==============================================================================
namespace
{
    // The cutoff spans 130 semitones upward from 440 * 2^-4.75 Hz; 15.84 = 16.34 - 0.5, so the
    // integer of the result is the nearest integer of 440 * P - 16.34.
    float cutoffFrequency (float v)
    {
        // 10.833334 is 130/12, so p runs from -4.75 at 0 to about 6.08 at 1, and a value of 0
        // gives about 0.51 Hz.
        const float p = 10.833334f * v - 4.75f;
        return 440.0f * KivFastMath::pow2 (p) - 15.84f;
    }
}

juce::String filterCutoffText (float v)
{
    return integerOf (cutoffFrequency (v)) + " Hz";
}

juce::String highpassCutoffText (float v)
{
    return integerOf (std::floor (cutoffFrequency (v))) + " Hz";
}

float cutoffFrequencyValue (const juce::String& text)
{
    // (12 log2 ((y + 16.34) / 27.5) + 9) / 130; frequencies of -16.34 Hz and below have no
    // logarithm and mean the lowest cutoff.
    const double argument = readNumber (text) * 0.03636363636363636 + 0.5941818181818181;

    // The negated test also catches NaN, which any comparison with > rejects.
    if (! (argument > 0.0))
        return 0.0f;

    // 0.13317185 is 12/(130 ln 2) and 0.06923077 is 9/130; together they fold the formula above
    // into one natural log.
    return (float) (std::log (argument) * 0.13317184992821202 + 0.06923076923076923);
}

juce::String lfoFreeRateText (float v)
{
    // The rate is cubic: 0 shows "0.10 Hz", 0.5 shows "7.59 Hz" and 1 shows "60.00 Hz".
    const float rate = v * v * 59.9f * v + 0.1f;
    return withDecimals (rate, 2) + " Hz";
}

juce::String matrixIntensityText (float v, int destination)
{
    if (destination == tuneDestination)
        return withDecimals (48.0f * v - 24.0f, 2);

    return withDecimals (2.0f * v - 1.0f, 2);
}

float matrixIntensityValue (const juce::String& text, int destination)
{
    const float y = readFloat (text);

    // Inverts whichever scale the display used: "12" gives 0.75 for the tune destination, and "1"
    // gives 1 for any other.
    if (destination == tuneDestination)
        return y * 0.020833334f + 0.5f;

    return y * 0.5f + 0.5f;
}
}
