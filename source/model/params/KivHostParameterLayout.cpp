#include "model/params/KivHostParameterLayout.h"

#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/params/KivParamIds.h"
#include "model/params/KivParameterTextForms.h"

namespace
{
    using namespace KivParameterTextForms;
    using FloatToText = KivParameterFactory::FloatToText;
    using TextToFloat = KivParameterFactory::TextToFloat;

    // Stateless adapters: the library passes a maximum length, which every form ignores.
    template <juce::String (*form) (float)>
    FloatToText text()
    {
        return [] (float v, int) { return form (v); };
    }

    template <float (*form) (const juce::String&)>
    TextToFloat value()
    {
        return [] (const juce::String& t) { return form (t); };
    }

    constexpr bool automatable = true;
    constexpr bool notAutomatable = false;
}

KivHostParameterLayout::KivHostParameterLayout (KivParameterFactory& factoryToUse)
    : factory (factoryToUse)
{
}

juce::AudioProcessorValueTreeState::ParameterLayout KivHostParameterLayout::create()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    addGlobalParameters (layout);

    for (int group = 0; group < KivKitShape::numVoiceGroups; ++group)
        addVoiceGroupParameters (layout, group);

    for (int pad = 0; pad < KivKitShape::numPads; ++pad)
        layout.add (createPadGroup (pad));

    return layout;
}

void KivHostParameterLayout::addGlobalParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout)
{
    using namespace KivConstants;

    layout.add (factory.createFloatParameter (GlobalStem::volume, "Volume", 0.0f, 0.75f,
                                              text<masterDecibelText>(), value<masterDecibelValue>(), automatable));

    // P 01 to P 06 are unipolar, P 07 to P 12 bipolar around their middle.
    for (int i = 0; i < 12; ++i)
    {
        const bool bipolar = i >= 6;
        const auto name = "P " + juce::String (i + 1).paddedLeft ('0', 2);

        layout.add (factory.createFloatParameter (GlobalStem::performance[(size_t) i], name, 0.0f,
                                                  bipolar ? 0.5f : 0.0f,
                                                  bipolar ? text<bipolarPercentText>() : text<percentText>(),
                                                  {}, automatable));
    }

    layout.add (factory.createIntParameter (GlobalStem::numberOfPadsMode, "Visible Pads", 0, 2, 0, {}, {}, automatable));
    layout.add (factory.createBoolParameter (GlobalStem::panelMode, "Panel MIDI Mode", false, {}, {}));
    layout.add (factory.createBoolParameter (GlobalStem::midiLearn, "Midi Learn", false, {}, {}));
    layout.add (factory.createBoolParameter (GlobalStem::midiClear, "Midi Clear", false, {}, {}));
    layout.add (factory.createBoolParameter (GlobalStem::midiClock, "Midi Lock", false, {}, {}));
}

void KivHostParameterLayout::addVoiceGroupParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int group)
{
    using namespace KivConstants;

    const juce::String number (group + 1);

    layout.add (factory.createIntParameter (makeVoiceGroupParameterId (GlobalStem::robin, group),
                                            "Robin Mode VoiceGroup " + number, 0, 2, 0, {}, {}, notAutomatable));
    // The two blanks before the number are part of the name hosts have stored.
    layout.add (factory.createIntParameter (makeVoiceGroupParameterId (GlobalStem::voices, group),
                                            "Voices VoiceGroup  " + number, 0, 15, 0, {}, {}, notAutomatable));
}

std::unique_ptr<juce::AudioProcessorParameterGroup> KivHostParameterLayout::createPadGroup (int pad)
{
    using namespace KivConstants;

    auto group = std::make_unique<juce::AudioProcessorParameterGroup> ("pads" + juce::String (pad),
                                                                       "Pads " + juce::String (pad),
                                                                       " | ");

    // Some literals end without a blank ("Voice Group Choke01"); hosts have stored these names.
    const auto number = juce::String (pad + 1).paddedLeft ('0', 2);
    const auto id = [pad] (const juce::String& stem) { return makePadParameterId (stem, pad); };

    const auto addInt = [&] (const juce::String& stem, const char* literal, int maximum, int defaultValue)
    {
        group->addChild (factory.createIntParameter (id (stem), literal + number, 0, maximum, defaultValue,
                                                     {}, {}, notAutomatable));
    };

    const auto addBool = [&] (const juce::String& stem, const char* literal, bool defaultValue)
    {
        group->addChild (factory.createBoolParameter (id (stem), literal + number, defaultValue, {}, {}));
    };

    const auto addFloat = [&] (const juce::String& stem, const char* literal, float defaultValue,
                               FloatToText valueToText, TextToFloat textToValue, bool isAutomatable)
    {
        group->addChild (factory.createFloatParameter (id (stem), literal + number, 0.0f, defaultValue,
                                                       std::move (valueToText), std::move (textToValue),
                                                       isAutomatable));
    };

    addInt (PadStem::output, "Output ", 15, 0);
    addInt (PadStem::midiKey, "MIDI Key ", 127, 36 + pad);
    addInt (PadStem::voiceGroup, "Voice Group ", 63, pad);
    addBool (PadStem::voiceGroupChoke, "Voice Group Choke", false);
    addFloat (PadStem::volume, "Volume ", 0.5f, text<squaredGainDecibelText>(), value<squaredGainDecibelValue>(), automatable);
    addFloat (PadStem::pan, "Pan ", 0.5f, text<bipolarText>(), value<bipolarValue>(), automatable);
    addFloat (PadStem::pitch, "Pitch ", 0.5f, text<semitoneText>(), value<semitoneValue>(), automatable);
    addFloat (PadStem::velocityCurve, "Velocity Curve ", 0.5f, text<bipolarText>(), value<bipolarValue>(), automatable);
    addBool (PadStem::oneShot, "One Shot ", true);
    addBool (PadStem::phase, "Phase ", false);
    addBool (PadStem::padMute, "Mute ", false);
    addBool (PadStem::padSolo, "Solo ", false);
    addBool (PadStem::sampleRateEnabled, "Custom SampleRate Enabled", false);
    addBool (PadStem::lockEnabled, "Lock ", false);
    addFloat (PadStem::sampleRate, "Custom SampleRate", 1.0f, text<sampleRateText>(), value<sampleRateValue>(), automatable);
    addBool (PadStem::bitEnabled, "Custom Bits Enabled", false);
    addFloat (PadStem::bit, "Custom Bits", 1.0f, text<bitDepthText>(), value<bitDepthValue>(), automatable);
    addFloat (PadStem::companding, "Companding", 0.0f, text<twoDecimalText>(), {}, notAutomatable);
    addFloat (PadStem::hardClip, "Hard Clip", 0.0f, text<twoDecimalText>(), {}, automatable);
    addFloat (PadStem::saturation, "Saturation", 0.0f, text<twoDecimalText>(), {}, automatable);
    addFloat (PadStem::jitter, "Jitter", 0.0f, text<twoDecimalText>(), {}, automatable);
    addFloat (PadStem::hiss, "Hiss", 0.0f, text<twoDecimalText>(), {}, automatable);
    addFloat (PadStem::timing, "Timing Jitter", 0.0f, text<timingText>(), value<timingValue>(), automatable);
    addFloat (PadStem::compressorAttack, "Compressor Attack", 0.2f, text<attackText>(), value<attackValue>(), notAutomatable);
    addFloat (PadStem::compressorRelease, "Compressor Release", 0.5f, text<releaseText>(), value<releaseValue>(), notAutomatable);
    addFloat (PadStem::compressorRatio, "Compressor Ratio", 0.3f, text<ratioText>(), value<ratioValue>(), notAutomatable);
    addFloat (PadStem::compressorThreshold, "Compressor Threshold", 0.6f, text<thresholdText>(), value<thresholdValue>(), notAutomatable);
    addFloat (PadStem::compressorKnee, "Compressor Knee", 0.0f, text<kneeText>(), value<kneeValue>(), notAutomatable);
    addBool (PadStem::compressorEnabled, "Compressor Enabled", false);
    addFloat (PadStem::analog, "Analog Inaccuracy", 0.0f, text<twoDecimalText>(), {}, notAutomatable);
    addInt (PadStem::robin, "Robin Mode", 2, 0);
    addInt (PadStem::fadeOutTime, "Fade Out Time", 50, 0);

    return group;
}
