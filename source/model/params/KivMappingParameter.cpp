/*
 * Implements the parameter for one pad mapping. A Shape built from a catalogue row holds the
 * range, default, kind and text functions. Each parameter pairs that Shape with its own value,
 * optional own text forms, and its pad and mapping indices. The value is kept in plain units and
 * converted through the range on every get and set, except for switches, which keep 0 or 1 as they
 * are. Float rows format and parse text with the parameter's own forms when present, else the
 * shape's. Integer and switch rows always use the shape's int text.
 */
#include "model/params/KivMappingParameter.h"

#include "model/params/KivParameterTextForms.h"

#include <cmath>

namespace
{
    using Kind = KivFieldCatalogue::Kind;

    // The ranges the library gives its parameters of each kind.
    juce::NormalisableRange<float> rangeOf (const KivFieldCatalogue::ParameterShape& row)
    {
        switch (row.kind)
        {
            case Kind::floating:
                // Float rows get a linear range with the row's interval, skew 1, not symmetric.
                return { row.minimum, row.maximum, row.interval, 1.0f, false };

            case Kind::integer:
            {
                // Bounds are cut towards zero, and the mapping is linear and clamped at both ends.
                // Snapping rounds to the nearest whole number within the bounds, so on 0..15, 7.4
                // snaps to 7 and 16.2 to 15.
                juce::NormalisableRange<float> range { (float) (int) row.minimum, (float) (int) row.maximum,
                                                       [] (float start, float end, float v) { return juce::jlimit (start, end, v * (end - start) + start); },
                                                       [] (float start, float end, float v) { return juce::jlimit (0.0f, 1.0f, (v - start) / (end - start)); },
                                                       [] (float start, float end, float v) { return (float) juce::roundToInt (juce::jlimit (start, end, v)); } };
                // This constructor takes functions but no interval, so the step of 1 is set
                // afterwards.
                range.interval = 1.0f;
                return range;
            }

            case Kind::boolean:
                break;
        }

        // Switches: 0 to 1 in steps of 1.
        return { 0.0f, 1.0f, 1.0f };
    }

    float defaultOf (const KivFieldCatalogue::ParameterShape& row)
    {
        switch (row.kind)
        {
            case Kind::floating: return row.parameterDefault;
            // Cut towards zero like the range bounds, so a default of 3.9 becomes 3.
            case Kind::integer:  return (float) (int) row.parameterDefault;
            case Kind::boolean:  break;
        }

        // A switch default becomes 0 or 1, on from 0.5.
        return row.parameterDefault >= 0.5f ? 1.0f : 0.0f;
    }

    // The library's text of a float without a form of its own: as many decimals as the
    // interval needs (7 for a continuous range), cut to the length asked for.
    KivMappingParameter::FloatToText libraryFloatText (float interval)
    {
        // A whole interval gives 0 decimals. Otherwise the interval is scaled by 10^7 and trailing
        // zeros are dropped: 0.05 gives 500000, five divisions leave 5, so 2 decimals. An interval
        // of 0 keeps 7.
        const auto decimals = [interval]
        {
            int numDecimalPlaces = 7;

            if (interval != 0.0f)
            {
                if (juce::approximatelyEqual (std::abs (interval - std::floor (interval)), 0.0f))
                    return 0;

                auto v = std::abs (juce::roundToInt (interval * std::pow (10, numDecimalPlaces)));

                while ((v % 10) == 0 && numDecimalPlaces > 0)
                {
                    --numDecimalPlaces;
                    v /= 10;
                }
            }

            return numDecimalPlaces;
        }();

        return [decimals] (float v, int length)
        {
            juce::String asText (v, decimals);
            // A positive length cuts the text from its start; 0 or less keeps it whole.
            return length > 0 ? asText.substring (0, length) : asText;
        };
    }

    KivMappingParameter::IntToText libraryIntText (Kind kind)
    {
        if (kind == Kind::boolean)
            return [] (int on, int) { return on != 0 ? TRANS ("On") : TRANS ("Off"); };

        return [] (int v, int) { return juce::String (v); };
    }

    // The library's reading of a switch's text.
    bool switchFromText (const juce::String& text)
    {
        // Function-local statics, so the translated words are fixed on the first call.
        static const juce::StringArray onStrings { TRANS ("on"), TRANS ("yes"), TRANS ("true") };
        static const juce::StringArray offStrings { TRANS ("off"), TRANS ("no"), TRANS ("false") };

        // Only a whole-text match in lower case counts: "YES" matches, while "yes " with a
        // trailing blank falls through to the number test.
        const auto lowercaseText = text.toLowerCase();

        for (auto& testText : onStrings)
            if (lowercaseText == testText)
                return true;

        for (auto& testText : offStrings)
            if (lowercaseText == testText)
                return false;

        // With no word matched, a non-zero leading integer means on: "2" is on, "0" and "abc" are
        // off.
        return text.getIntValue() != 0;
    }
}

// Any form passed as null falls back to the library behaviour for the kind: decimals taken from
// the interval, the plain number parser, or On/Off and plain integers.
KivMappingParameter::Shape::Shape (int rowPositionToUse, const KivFieldCatalogue::ParameterShape& row,
                                   FloatToText floatToTextToUse, TextToFloat textToFloatToUse, IntToText intToTextToUse)
    : rowPosition (rowPositionToUse),
      hostName (row.hostName),
      kind (row.kind),
      range (rangeOf (row)),
      defaultValue (defaultOf (row)),
      // Switches are never automatable.
      automatable (row.kind != Kind::boolean && row.automatable),
      floatToText (floatToTextToUse != nullptr ? std::move (floatToTextToUse) : libraryFloatText (row.interval)),
      textToFloat (textToFloatToUse != nullptr ? std::move (textToFloatToUse) : TextToFloat (&KivParameterTextForms::plainNumberValue)),
      intToText (intToTextToUse != nullptr ? std::move (intToTextToUse) : libraryIntText (row.kind))
{
}

//==============================================================================
KivMappingParameter::KivMappingParameter (const juce::ParameterID& id, const Shape& shapeToUse, int padIndex,
                                          int mappingIndex, std::unique_ptr<OwnForms> ownFormsToUse)
    : juce::RangedAudioParameter (id, {}, juce::AudioProcessorParameterWithIDAttributes().withAutomatable (shapeToUse.automatable)),
      shape (shapeToUse),
      ownForms (std::move (ownFormsToUse)),
      value (shapeToUse.defaultValue),
      pad ((juce::uint8) padIndex),
      mapping ((juce::uint8) mappingIndex)
{
    // Pad and mapping are kept as 8-bit values, so both must lie in 0..255; the assertion checks
    // this only in debug builds.
    jassert (juce::isPositiveAndBelow (padIndex, 256) && juce::isPositiveAndBelow (mappingIndex, 256));
}

// Built on every call: host name, two-digit pad, a blank, then two-digit mapping, both counted
// from 1. Pad 0 with mapping 4 gives the host name followed by "01 05", cut to the length asked
// for.
juce::String KivMappingParameter::getName (int maximumStringLength) const
{
    const auto twoDigits = [] (int number) { return juce::String (number).paddedLeft ('0', 2); };
    return (shape.hostName + twoDigits (pad + 1) + " " + twoDigits (mapping + 1)).substring (0, maximumStringLength);
}

const KivMappingParameter::FloatToText& KivMappingParameter::floatToText() const noexcept
{
    // Each direction is chosen separately, so an OwnForms may override just one of the two
    // functions.
    return ownForms != nullptr && ownForms->floatToText != nullptr ? ownForms->floatToText : shape.floatToText;
}

const KivMappingParameter::TextToFloat& KivMappingParameter::textToFloat() const noexcept
{
    return ownForms != nullptr && ownForms->textToFloat != nullptr ? ownForms->textToFloat : shape.textToFloat;
}

float KivMappingParameter::getValue() const
{
    const auto v = value.load();
    // A switch keeps 0 or 1, which is already normalised, so it bypasses the range.
    return shape.kind == Kind::boolean ? v : convertTo0to1 (v);
}

void KivMappingParameter::setValue (float newValue)
{
    // newValue is normalised; every kind but a switch stores it back in plain units.
    value = shape.kind == Kind::boolean ? newValue : convertFrom0to1 (newValue);
}

float KivMappingParameter::getDefaultValue() const
{
    return shape.kind == Kind::boolean ? shape.defaultValue : convertTo0to1 (shape.defaultValue);
}

int KivMappingParameter::getNumSteps() const
{
    switch (shape.kind)
    {
        // A float parameter of the library counts as continuous whatever its interval.
        case Kind::floating: return juce::AudioProcessor::getDefaultNumParameterSteps();
        // One step per whole value: a range of 0..15 gives 16.
        case Kind::integer:  return ((int) shape.range.getRange().getLength()) + 1;
        case Kind::boolean:  break;
    }

    // Switches have two steps.
    return 2;
}

bool KivMappingParameter::isDiscrete() const
{
    // Only switches report discrete, although getNumSteps counts an integer row's values.
    return shape.kind == Kind::boolean;
}

bool KivMappingParameter::isBoolean() const
{
    return shape.kind == Kind::boolean;
}

juce::String KivMappingParameter::getText (float normalisedValue, int maximumLength) const
{
    switch (shape.kind)
    {
        case Kind::floating: return floatToText() (convertFrom0to1 (normalisedValue), maximumLength);
        // The cast cuts towards zero, so a plain value of 7.9 shows as 7.
        case Kind::integer:  return shape.intToText ((int) convertFrom0to1 (normalisedValue), maximumLength);
        case Kind::boolean:  break;
    }

    // A switch shows on from 0.5 normalised.
    return shape.intToText (normalisedValue >= 0.5f ? 1 : 0, maximumLength);
}

float KivMappingParameter::getValueForText (const juce::String& text) const
{
    switch (shape.kind)
    {
        // The chosen parser yields plain units, which are then normalised.
        case Kind::floating: return convertTo0to1 (textToFloat() (text));
        // Integer text uses no parser and reads the leading integer: "7.8" reads 7, which on 0..15
        // normalises to 7/15, and "20" clamps to 1.
        case Kind::integer:  return convertTo0to1 ((float) text.getIntValue());
        case Kind::boolean:  break;
    }

    return switchFromText (text) ? 1.0f : 0.0f;
}
