#pragma once

#include "model/KivKitShape.h"
#include "model/params/KivParameterFactory.h"

/** Builds the parameters the host sees: 18 global parameters, two per voice group and one group
    of 32 per pad, 2194 in all.

    The creation order is the host's parameter index, so order, identifiers, names, ranges and
    defaults are a contract with every saved host project and recorded automation: change none
    of them. Names count pads and voice groups from 1, identifiers and group names from 0.
*/
class KivHostParameterLayout
{
public:
    static constexpr int numGlobalParameters = 18;
    static constexpr int parametersPerVoiceGroup = 2;
    static constexpr int parametersPerPad = 32;
    static constexpr int numParameters = numGlobalParameters
                                         + KivKitShape::numVoiceGroups * parametersPerVoiceGroup
                                         + KivKitShape::numPads * parametersPerPad;

    explicit KivHostParameterLayout (KivParameterFactory& factory);

    juce::AudioProcessorValueTreeState::ParameterLayout create();

private:
    void addGlobalParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout);
    void addVoiceGroupParameters (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int group);
    std::unique_ptr<juce::AudioProcessorParameterGroup> createPadGroup (int pad);

    KivParameterFactory& factory;
};
