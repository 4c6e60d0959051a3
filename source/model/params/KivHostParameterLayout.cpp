/*
 * Builds the host-facing parameter layout in one fixed sequence: the global parameters, then each
 * voice group's pair, then one parameter group per pad. Globals and voice-group parameters are
 * written out here with fixed ranges and text forms. Pad parameters take their shape from the
 * catalogue's pad rows through KivFieldParameters. Every parameter is made by the factory passed
 * to the constructor, which keeps only a reference, so the factory must outlive this object.
 */
#include "model/params/KivHostParameterLayout.h"

#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/params/KivParamIds.h"
#include "model/params/KivFieldParameters.h"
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

    // Named flags so call sites read as automatable or not instead of a bare true or false.
    constexpr bool automatable = true;
    constexpr bool notAutomatable = false;
}

KivHostParameterLayout::KivHostParameterLayout (KivParameterFactory& factoryToUse)
    : factory (factoryToUse)
{
}

// Pads follow all voice groups, so adding a global or voice-group parameter would shift the host
// index of every pad parameter.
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
        // Indices 6 to 11 are bipolar: i = 6 yields "P 07" with 0.5 and the bipolar percent text.
        // No performance parameter gets a text parser.
        const bool bipolar = i >= 6;
        // Two digits from 1: i = 0 gives "P 01", i = 11 gives "P 12".
        const auto name = "P " + juce::String (i + 1).paddedLeft ('0', 2);

        layout.add (factory.createFloatParameter (GlobalStem::performance[(size_t) i], name, 0.0f,
                                                  bipolar ? 0.5f : 0.0f,
                                                  bipolar ? text<bipolarPercentText>() : text<percentText>(),
                                                  {}, automatable));
    }

    // Three modes, 0 to 2, defaulting to 0, with no text forms of their own.
    layout.add (factory.createIntParameter (GlobalStem::numberOfPadsMode, "Visible Pads", 0, 2, 0, {}, {}, automatable));
    // The factory's switch call takes no automation flag, so these four switches pass none.
    layout.add (factory.createBoolParameter (GlobalStem::panelMode, "Panel MIDI Mode", false, {}, {}));
    layout.add (factory.createBoolParameter (GlobalStem::midiLearn, "Midi Learn", false, {}, {}));
    layout.add (factory.createBoolParameter (GlobalStem::midiClear, "Midi Clear", false, {}, {}));
    layout.add (factory.createBoolParameter (GlobalStem::midiClock, "Midi Lock", false, {}, {}));
}

void KivHostParameterLayout::addVoiceGroupParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int group)
{
    using namespace KivConstants;

    // Group 0 gets names ending "VoiceGroup 1", while makeVoiceGroupParameterId receives 0.
    const juce::String number (group + 1);

    // Robin mode runs 0 to 2 and voices 0 to 15. Both default to 0 and are kept out of automation.
    layout.add (factory.createIntParameter (makeVoiceGroupParameterId (GlobalStem::robin, group),
                                            "Robin Mode VoiceGroup " + number, 0, 2, 0, {}, {}, notAutomatable));
    // The two blanks before the number are part of the name hosts have stored.
    layout.add (factory.createIntParameter (makeVoiceGroupParameterId (GlobalStem::voices, group),
                                            "Voices VoiceGroup  " + number, 0, 15, 0, {}, {}, notAutomatable));
}

std::unique_ptr<juce::AudioProcessorParameterGroup> KivHostParameterLayout::createPadGroup (int pad)
{
    using namespace KivConstants;

    // Group identifier and title use the 0-based pad ("pads0", "Pads 0"); " | " is the separator
    // placed between nested group names.
    auto group = std::make_unique<juce::AudioProcessorParameterGroup> ("pads" + juce::String (pad),
                                                                       "Pads " + juce::String (pad),
                                                                       " | ");

    // Some names end without a blank ("Voice Group Choke01"); hosts have stored these names.
    const auto number = juce::String (pad + 1).paddedLeft ('0', 2);

    // One parameter per pad row, in row order, which is the host index order within the pad. The
    // name is the row's host name with the two-digit number appended directly: pad 0 appends "01".
    // The default is asked per pad.
    for (const auto& row : KivFieldCatalogue::padRows())
        group->addChild (KivFieldParameters::create (factory, row.parameter, makePadParameterId (row.stem, pad),
                                                     row.parameter.hostName + number,
                                                     KivFieldCatalogue::padParameterDefault (row, pad),
                                                     KivFieldParameters::statelessForms (row.parameter)));

    return group;
}
