#pragma once

#include <juce_core/juce_core.h>

/*  The value-to-text and text-to-value conversions that hosts and the editor show and accept.

    Value-to-text functions take the value in the parameter's own units (for the 0..1 parameters
    that is the normalised value) and compute in single precision; the texts are part of what a
    host stores and shows, so the float arithmetic and the truncations are deliberate.
    Text-to-value functions return their result unclamped: the parameter's range limits it.
    None of them keeps state, takes a lock or touches anything but its argument, so every thread
    that asks a parameter for a text may call them.
*/
namespace KivParameterTextForms
{
    /** The number at the start of a text (units after it are ignored, no number gives 0).
        A "nan" text also gives 0, so no typed text can put a NaN into a parameter. */
    double readNumber (const juce::String& text);

    /** The library's own float parsing, kept for parameters without a form of their own, but
        with a "nan" text read as 0 like any other text without a number. */
    float plainNumberValue (const juce::String& text);

    // Forms of the host-visible tree (several serve the mapping tree too).
    juce::String masterDecibelText (float v);
    float masterDecibelValue (const juce::String& text);

    juce::String percentText (float v);
    juce::String bipolarPercentText (float v);

    juce::String squaredGainDecibelText (float v);
    float squaredGainDecibelValue (const juce::String& text);

    juce::String bipolarText (float v);
    float bipolarValue (const juce::String& text);

    juce::String semitoneText (float v);
    float semitoneValue (const juce::String& text);

    juce::String sampleRateText (float v);
    float sampleRateValue (const juce::String& text);

    juce::String bitDepthText (float v);
    float bitDepthValue (const juce::String& text);

    juce::String twoDecimalText (float v);

    juce::String timingText (float v);
    float timingValue (const juce::String& text);

    juce::String attackText (float v);
    float attackValue (const juce::String& text);

    juce::String releaseText (float v);
    float releaseValue (const juce::String& text);

    juce::String ratioText (float v);
    float ratioValue (const juce::String& text);

    juce::String thresholdText (float v);
    float thresholdValue (const juce::String& text);

    juce::String kneeText (float v);
    float kneeValue (const juce::String& text);

    // Forms used only by the mapping tree.
    juce::String oneDecimalText (float v);
    juce::String wholeNumberText (int v);

    juce::String semitoneStepText (float v);
    float semitoneStepValue (const juce::String& text);

    juce::String fineTuneText (float v);
    float fineTuneValue (const juce::String& text);

    float percentParseValue (const juce::String& text);

    juce::String signedSquareMillisecondText (float v);
    float signedSquareMillisecondValue (const juce::String& text);

    juce::String oneDecimalPercentText (float v);

    juce::String holdTimeText (float v);
    float holdTimeValue (const juce::String& text);

    juce::String squareText (float v);
    juce::String switchNumberText (int state);

    /** "Filter Cutoff  " truncates toward zero, "HP Cutoff  " rounds down; both give the same
        integer over the whole 0..1 range. */
    juce::String filterCutoffText (float v);
    juce::String highpassCutoffText (float v);
    float cutoffFrequencyValue (const juce::String& text);

    /** Free-running LFO rate, shown while the LFO is not synced to the host tempo. */
    juce::String lfoFreeRateText (float v);

    /** Matrix intensity; the destination (in its own units, truncated) picks semitones for Tune. */
    juce::String matrixIntensityText (float v, int destination);
    float matrixIntensityValue (const juce::String& text, int destination);
}
