#include "engine/KivPanelRetarget.h"

#include "model/params/KivParamIds.h"

#include <map>

namespace
{
    // What the identifier ends with: "pad" + NN for pads, "map" + PP + MM for mappings.
    constexpr int padSuffixLength = 5;
    constexpr int mappingSuffixLength = 7;

    int numberOfStem (std::map<juce::String, int>& numbers, const juce::String& stem)
    {
        return numbers.emplace (stem, (int) numbers.size()).first->second;
    }
}

KivPanelRetarget::KivPanelRetarget (const juce::Array<juce::RangedAudioParameter*>& parameters)
{
    std::map<juce::String, int> padStems, mappingStems;

    struct Placed { juce::RangedAudioParameter* parameter; int index; };
    std::vector<Placed> pads, mappings;

    // Sized once for every parameter of the kit (each processor builds this table): growing it
    // one parameter at a time rehashed it again and again.
    stemOf.reserve ((size_t) parameters.size());
    mappings.reserve ((size_t) parameters.size());

    for (auto* parameter : parameters)
    {
        const auto& id = parameter->paramID;
        int pad = -1, mapping = -1;

        if (parseMappingParameterId (id, pad, mapping))
        {
            if (! juce::isPositiveAndBelow (pad, numPads) || ! juce::isPositiveAndBelow (mapping, numMappings))
                continue;

            const auto stem = numberOfStem (mappingStems, id.dropLastCharacters (mappingSuffixLength));
            stemOf[parameter] = { true, stem };
            mappings.push_back ({ parameter, (stem * numPads + pad) * numMappings + mapping });
        }
        else if (parsePadParameterId (id, pad))
        {
            if (! juce::isPositiveAndBelow (pad, numPads))
                continue;

            const auto stem = numberOfStem (padStems, id.dropLastCharacters (padSuffixLength));
            stemOf[parameter] = { false, stem };
            pads.push_back ({ parameter, stem * numPads + pad });
        }
    }

    padParameters.assign (padStems.size() * numPads, nullptr);
    mappingParameters.assign (mappingStems.size() * numPads * numMappings, nullptr);

    for (const auto& p : pads)
        padParameters[(size_t) p.index] = p.parameter;

    for (const auto& m : mappings)
        mappingParameters[(size_t) m.index] = m.parameter;
}

juce::RangedAudioParameter* KivPanelRetarget::retarget (juce::RangedAudioParameter* parameter,
                                                        int pad, int mapping) const noexcept
{
    const auto found = stemOf.find (parameter);

    if (found == stemOf.end())
        return parameter;

    if (! juce::isPositiveAndBelow (pad, numPads))
        return nullptr;

    const auto& stem = found->second;
    juce::RangedAudioParameter* target = nullptr;

    if (stem.isMapping)
    {
        if (! juce::isPositiveAndBelow (mapping, numMappings))
            return nullptr;

        target = mappingParameters[(size_t) ((stem.number * numPads + pad) * numMappings + mapping)];
    }
    else
    {
        target = padParameters[(size_t) (stem.number * numPads + pad)];
    }

    return target;
}
