#include "engine/KivPanelRetarget.h"

#include "model/params/KivParamIds.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace
{
    // What the identifier ends with: "pad" + NN for pads, "map" + PP + MM for mappings.
    constexpr int padSuffixLength = 5;
    constexpr int mappingSuffixLength = 7;

    // Stems are numbered in the order they first come. Keyed by views into the parameters' own
    // identifiers, which outlive the constructor: naming 47 000 stems allocates nothing.
    using StemNumbers = std::unordered_map<std::string_view, int>;

    int numberOfStem (StemNumbers& numbers, const juce::String& id, int suffixLength)
    {
        const std::string_view stem (id.toRawUTF8(), id.getNumBytesAsUTF8() - (size_t) suffixLength);
        return numbers.emplace (stem, (int) numbers.size()).first->second;
    }

    size_t hashOf (const juce::RangedAudioParameter* parameter) noexcept
    {
        return (size_t) reinterpret_cast<uintptr_t> (parameter);
    }
}

KivPanelRetarget::KivPanelRetarget (const juce::Array<juce::RangedAudioParameter*>& parameters)
{
    StemNumbers padStems, mappingStems;

    struct Placed { juce::RangedAudioParameter* parameter; int index; };
    std::vector<Placed> pads, mappings;

    stems.reserve ((size_t) parameters.size());
    mappings.reserve ((size_t) parameters.size());

    for (auto* parameter : parameters)
    {
        const auto& id = parameter->paramID;
        int pad = -1, mapping = -1;

        if (parseMappingParameterId (id, pad, mapping))
        {
            if (! juce::isPositiveAndBelow (pad, numPads) || ! juce::isPositiveAndBelow (mapping, numMappings))
                continue;

            const auto stem = numberOfStem (mappingStems, id, mappingSuffixLength);
            stems.push_back ({ parameter, true, stem });
            mappings.push_back ({ parameter, (stem * numPads + pad) * numMappings + mapping });
        }
        else if (parsePadParameterId (id, pad))
        {
            if (! juce::isPositiveAndBelow (pad, numPads))
                continue;

            const auto stem = numberOfStem (padStems, id, padSuffixLength);
            stems.push_back ({ parameter, false, stem });
            pads.push_back ({ parameter, stem * numPads + pad });
        }
    }

    stemOf.reset (stems.size());

    for (size_t i = 0; i < stems.size(); ++i)
        stemOf.insert (hashOf (stems[i].parameter), (int) i,
                       [&] (int other) { return stems[(size_t) other].parameter == stems[i].parameter; });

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
    const auto position = stemOf.find (hashOf (parameter),
                                       [&] (int candidate) { return stems[(size_t) candidate].parameter == parameter; });

    if (position < 0)
        return parameter;

    if (! juce::isPositiveAndBelow (pad, numPads))
        return nullptr;

    const auto& stem = stems[(size_t) position];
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
