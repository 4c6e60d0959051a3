/*
 * Builds the bool, int, float and mapping parameters with one shared identifier version hint,
 * folding any text functions into JUCE attribute objects. Each new parameter passes through
 * record, which appends its raw pointer to the caller's list and then hands ownership back. The
 * list owns nothing, so its pointers stay valid only while whoever holds the returned unique_ptr
 * keeps the parameter alive. createFloatParameter is the ranged form with end 1 and interval 0.
 * Every float parameter gets a text-to-value function: the caller's, or plainNumberValue.
 */
#include "model/params/KivParameterFactory.h"

#include "model/params/KivParameterTextForms.h"

namespace
{
    // Every parameter of the plug-in has existed since the first version that hosts saw.
    constexpr int parameterVersionHint = 1;
}

// Only a reference is stored, so the array must outlive the factory, and every create call appends
// to it.
KivParameterFactory::KivParameterFactory (juce::Array<juce::RangedAudioParameter*>& createdParameters)
    : created (createdParameters)
{
}

template <typename Parameter>
std::unique_ptr<Parameter> KivParameterFactory::record (std::unique_ptr<Parameter> parameter)
{
    // The pointer is taken before the unique_ptr moves out, so the list holds every parameter in
    // creation order even though the factory keeps none.
    created.add (parameter.get());
    return parameter;
}

std::unique_ptr<juce::AudioParameterBool> KivParameterFactory::createBoolParameter (const juce::String& id,
                                                                                    const juce::String& name,
                                                                                    bool defaultValue,
                                                                                    IntToText valueToText,
                                                                                    TextToInt textToValue)
{
    // Unlike the int and float makers, this one takes no automatable flag and always passes false.
    auto attributes = juce::AudioParameterBoolAttributes().withAutomatable (false);

    // JUCE hands the bool text function a bool. The adapter turns it into 0 or 1 so that an
    // IntToText written for ints serves here too: on with length 8 calls fn (1, 8).
    if (valueToText != nullptr)
        attributes = attributes.withStringFromValueFunction ([fn = std::move (valueToText)] (bool on, int length)
                                                             { return fn (on ? 1 : 0, length); });

    // Any non-zero result means on, so a parser returning 2 or -1 switches the parameter on. With
    // no function, the library's own bool parsing stays.
    if (textToValue != nullptr)
        attributes = attributes.withValueFromStringFunction ([fn = std::move (textToValue)] (const juce::String& text)
                                                             { return fn (text) != 0; });

    // The same version hint goes into every ParameterID this factory makes.
    return record (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, parameterVersionHint },
                                                               name, defaultValue, attributes));
}

std::unique_ptr<juce::AudioParameterInt> KivParameterFactory::createIntParameter (const juce::String& id,
                                                                                  const juce::String& name,
                                                                                  int minimum,
                                                                                  int maximum,
                                                                                  int defaultValue,
                                                                                  IntToText valueToText,
                                                                                  TextToInt textToValue,
                                                                                  bool automatable)
{
    // Ints follow the caller's flag. Empty text functions leave the library's integer conversions
    // in place.
    auto attributes = juce::AudioParameterIntAttributes().withAutomatable (automatable);

    if (valueToText != nullptr)
        attributes = attributes.withStringFromValueFunction (std::move (valueToText));

    if (textToValue != nullptr)
        attributes = attributes.withValueFromStringFunction (std::move (textToValue));

    return record (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, parameterVersionHint },
                                                              name, minimum, maximum, defaultValue, attributes));
}

std::unique_ptr<juce::AudioParameterFloat> KivParameterFactory::createRangedFloatParameter (const juce::String& id,
                                                                                            const juce::String& name,
                                                                                            float start,
                                                                                            float end,
                                                                                            float defaultValue,
                                                                                            float interval,
                                                                                            FloatToText valueToText,
                                                                                            TextToFloat textToValue,
                                                                                            bool automatable)
{
    // Both branches of the ternary must have type TextToFloat, hence the explicit wrap of the
    // plain function. The fallback reads a text that KivNumberText turns into NaN as 0.
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withAutomatable (automatable)
                          .withValueFromStringFunction (textToValue != nullptr ? std::move (textToValue)
                                                                               : TextToFloat (&KivParameterTextForms::plainNumberValue));

    if (valueToText != nullptr)
        attributes = attributes.withStringFromValueFunction (std::move (valueToText));

    // Skew 1 keeps the mapping linear, and false makes it non-symmetric. Interval 0 means
    // continuous, while start 0, end 1, interval 0.25 allows only 0, 0.25, 0.5, 0.75 and 1.
    const juce::NormalisableRange<float> range (start, end, interval, 1.0f, false);

    return record (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, parameterVersionHint },
                                                                name, range, defaultValue, attributes));
}

std::unique_ptr<juce::AudioParameterFloat> KivParameterFactory::createFloatParameter (const juce::String& id,
                                                                                      const juce::String& name,
                                                                                      float minimum,
                                                                                      float defaultValue,
                                                                                      FloatToText valueToText,
                                                                                      TextToFloat textToValue,
                                                                                      bool automatable)
{
    // The end is fixed at 1 and the interval at 0, so a minimum of -1 gives a continuous -1..1
    // range.
    return createRangedFloatParameter (id, name, minimum, 1.0f, defaultValue, 0.0f,
                                       std::move (valueToText), std::move (textToValue), automatable);
}

std::unique_ptr<KivMappingParameter> KivParameterFactory::createMappingParameter (const juce::String& id,
                                                                                  const KivMappingParameter::Shape& shape,
                                                                                  int pad,
                                                                                  int mapping,
                                                                                  std::unique_ptr<KivMappingParameter::OwnForms> ownForms)
{
    // Shape, pad and mapping go to the parameter's constructor together with the shared version
    // hint, and the optional forms are moved on.
    return record (std::make_unique<KivMappingParameter> (juce::ParameterID { id, parameterVersionHint }, shape, pad,
                                                          mapping, std::move (ownForms)));
}
