#pragma once

#include "model/params/KivMappingParameter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** Makes the parameters of both trees with the attributes they all share (identifier version
    hint 1, empty label, generic category, neither meta nor inverted) and records every one it
    makes, in creation order, in the list it was given.

    Text functions may be empty; the library's conversion of the kind then applies (for floats
    with one change: a "nan" text reads as 0, so typing cannot put a NaN into a parameter).
    Runs only while the parameter store is built, on the thread constructing the processor.
*/
class KivParameterFactory
{
public:
    using IntToText   = std::function<juce::String (int value, int maximumLength)>;
    using TextToInt   = std::function<int (const juce::String& text)>;
    using FloatToText = std::function<juce::String (float value, int maximumLength)>;
    using TextToFloat = std::function<float (const juce::String& text)>;

    explicit KivParameterFactory (juce::Array<juce::RangedAudioParameter*>& createdParameters);

    /** Never automatable. The value-to-text function receives 0 or 1; a non-zero result of the
        text-to-value function means on. */
    std::unique_ptr<juce::AudioParameterBool> createBoolParameter (const juce::String& id,
                                                                   const juce::String& name,
                                                                   bool defaultValue,
                                                                   IntToText valueToText,
                                                                   TextToInt textToValue);

    std::unique_ptr<juce::AudioParameterInt> createIntParameter (const juce::String& id,
                                                                 const juce::String& name,
                                                                 int minimum,
                                                                 int maximum,
                                                                 int defaultValue,
                                                                 IntToText valueToText,
                                                                 TextToInt textToValue,
                                                                 bool automatable);

    /** Range start..end with the given interval (0 = continuous) and skew 1. */
    std::unique_ptr<juce::AudioParameterFloat> createRangedFloatParameter (const juce::String& id,
                                                                           const juce::String& name,
                                                                           float start,
                                                                           float end,
                                                                           float defaultValue,
                                                                           float interval,
                                                                           FloatToText valueToText,
                                                                           TextToFloat textToValue,
                                                                           bool automatable);

    /** A continuous float from minimum to 1. */
    std::unique_ptr<juce::AudioParameterFloat> createFloatParameter (const juce::String& id,
                                                                     const juce::String& name,
                                                                     float minimum,
                                                                     float defaultValue,
                                                                     FloatToText valueToText,
                                                                     TextToFloat textToValue,
                                                                     bool automatable);

    /** A parameter of the mapping tree, of the shape its catalogue row shares with the other
        mappings' (never automatable where the row says so, switches never). */
    std::unique_ptr<KivMappingParameter> createMappingParameter (const juce::String& id,
                                                                 const KivMappingParameter::Shape& shape,
                                                                 int pad,
                                                                 int mapping,
                                                                 std::unique_ptr<KivMappingParameter::OwnForms> ownForms);

private:
    template <typename Parameter>
    std::unique_ptr<Parameter> record (std::unique_ptr<Parameter> parameter);

    juce::Array<juce::RangedAudioParameter*>& created;
};
