/*
 * Builds the juce parameter for one catalogue row through the factory, choosing the factory method
 * from the row's kind. statelessForms maps the row's text and value tags to captureless lambdas
 * over KivParameterTextForms functions, or to empty functions where a tag has no stateless form
 * here. create passes those functions on unchanged, so a caller can fill in the empty ones between
 * the two calls.
 */
#include "model/params/KivFieldParameters.h"

#include "model/params/KivParameterTextForms.h"

namespace KivFieldParameters
{
namespace
{
    namespace Forms_ = KivParameterTextForms;
    using Text = KivFieldCatalogue::Text;
    using Value = KivFieldCatalogue::Value;
    using Kind = KivFieldCatalogue::Kind;

    // Stateless adapters: the library passes a maximum length, which every form ignores.
    template <juce::String (*form) (float)>
    KivParameterFactory::FloatToText floatText()
    {
        // The lambda captures nothing because the form is a template argument, so the returned
        // function holds no state.
        return [] (float v, int) { return form (v); };
    }

    template <float (*form) (const juce::String&)>
    KivParameterFactory::TextToFloat floatValue()
    {
        return [] (const juce::String& t) { return form (t); };
    }

    // Maps a text tag to its float formatter; any tag not handled falls through to the empty
    // function at the end.
    KivParameterFactory::FloatToText floatTextOf (Text text)
    {
        switch (text)
        {
            case Text::squaredGainDecibel:      return floatText<Forms_::squaredGainDecibelText>();
            case Text::bipolar:                 return floatText<Forms_::bipolarText>();
            case Text::semitone:                return floatText<Forms_::semitoneText>();
            case Text::sampleRate:              return floatText<Forms_::sampleRateText>();
            case Text::bitDepth:                return floatText<Forms_::bitDepthText>();
            case Text::twoDecimal:              return floatText<Forms_::twoDecimalText>();
            case Text::timing:                  return floatText<Forms_::timingText>();
            case Text::attack:                  return floatText<Forms_::attackText>();
            case Text::release:                 return floatText<Forms_::releaseText>();
            case Text::ratio:                   return floatText<Forms_::ratioText>();
            case Text::threshold:               return floatText<Forms_::thresholdText>();
            case Text::knee:                    return floatText<Forms_::kneeText>();
            case Text::semitoneStep:            return floatText<Forms_::semitoneStepText>();
            case Text::fineTune:                return floatText<Forms_::fineTuneText>();
            case Text::percent:                 return floatText<Forms_::percentText>();
            case Text::signedSquareMillisecond: return floatText<Forms_::signedSquareMillisecondText>();
            case Text::oneDecimalPercent:       return floatText<Forms_::oneDecimalPercentText>();
            case Text::oneDecimal:              return floatText<Forms_::oneDecimalText>();
            case Text::filterCutoff:            return floatText<Forms_::filterCutoffText>();
            case Text::highpassCutoff:          return floatText<Forms_::highpassCutoffText>();
            case Text::square:                  return floatText<Forms_::squareText>();
            case Text::holdTime:                return floatText<Forms_::holdTimeText>();
            // library, lfoRate and matrixIntensity get no float formatter here. wholeNumber and
            // switchNumber are int forms, built by intTextOf instead.
            case Text::library:
            case Text::lfoRate:
            case Text::matrixIntensity:
            case Text::wholeNumber:
            case Text::switchNumber:            break;
        }

        return {};
    }

    // Value tags are a separate enum from text tags, so a row's parser is looked up independently
    // of its formatter.
    KivParameterFactory::TextToFloat floatValueOf (Value value)
    {
        switch (value)
        {
            case Value::squaredGainDecibel:      return floatValue<Forms_::squaredGainDecibelValue>();
            case Value::bipolar:                 return floatValue<Forms_::bipolarValue>();
            case Value::semitone:                return floatValue<Forms_::semitoneValue>();
            case Value::sampleRate:              return floatValue<Forms_::sampleRateValue>();
            case Value::bitDepth:                return floatValue<Forms_::bitDepthValue>();
            case Value::timing:                  return floatValue<Forms_::timingValue>();
            case Value::attack:                  return floatValue<Forms_::attackValue>();
            case Value::release:                 return floatValue<Forms_::releaseValue>();
            case Value::ratio:                   return floatValue<Forms_::ratioValue>();
            case Value::threshold:               return floatValue<Forms_::thresholdValue>();
            case Value::knee:                    return floatValue<Forms_::kneeValue>();
            case Value::semitoneStep:            return floatValue<Forms_::semitoneStepValue>();
            case Value::fineTune:                return floatValue<Forms_::fineTuneValue>();
            case Value::percentParse:            return floatValue<Forms_::percentParseValue>();
            case Value::signedSquareMillisecond: return floatValue<Forms_::signedSquareMillisecondValue>();
            case Value::cutoffFrequency:         return floatValue<Forms_::cutoffFrequencyValue>();
            case Value::holdTime:                return floatValue<Forms_::holdTimeValue>();
            // These two value tags yield an empty parser.
            case Value::library:
            case Value::matrixIntensity:         break;
        }

        return {};
    }

    // Only wholeNumber and switchNumber have int formatters. Every other tag reaches the default
    // case and gives an empty function.
    KivParameterFactory::IntToText intTextOf (Text text)
    {
        switch (text)
        {
            case Text::wholeNumber:  return [] (int v, int) { return Forms_::wholeNumberText (v); };
            case Text::switchNumber: return [] (int v, int) { return Forms_::switchNumberText (v); };
            default:                 return {};
        }
    }
}

// The three lookups are independent. A row whose text tag is a float form gets an empty intToText,
// and a row whose text is wholeNumber or switchNumber gets an empty floatToText.
Forms statelessForms (const KivFieldCatalogue::ParameterShape& shape)
{
    return { floatTextOf (shape.text), floatValueOf (shape.value), intTextOf (shape.text) };
}

std::unique_ptr<juce::RangedAudioParameter> create (KivParameterFactory& factory,
                                                    const KivFieldCatalogue::ParameterShape& shape,
                                                    const juce::String& id,
                                                    const juce::String& name,
                                                    float defaultValue,
                                                    const Forms& forms)
{
    // The kind decides which factory call is made and which of the three forms it uses; the others
    // in Forms are ignored.
    switch (shape.kind)
    {
        case Kind::floating:
            return factory.createRangedFloatParameter (id, name, shape.minimum, shape.maximum, defaultValue, shape.interval,
                                                       forms.floatToText, forms.textToFloat, shape.automatable);

        case Kind::integer:
            // The casts cut bounds and default towards zero, so a catalogue minimum of 0.9 becomes
            // 0. No text parser is passed for integers.
            return factory.createIntParameter (id, name, (int) shape.minimum, (int) shape.maximum, (int) defaultValue,
                                               forms.intToText, {}, shape.automatable);

        case Kind::boolean:
            // Switches are built after the switch statement. Their default is on from 0.5, and
            // only the int text form is passed.
            break;
    }

    // Switches are never automatable.
    return factory.createBoolParameter (id, name, defaultValue >= 0.5f, forms.intToText, {});
}
}
