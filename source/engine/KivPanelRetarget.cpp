/*
 * Builds lookup tables from the processor's parameter list so that a parameter belonging to one
 * pad or mapping can be swapped for its counterpart on another. Mapping parameters are placed by
 * arithmetic on their row, pad and mapping. Pad parameters are grouped by the stem left when the
 * pad suffix is cut from their identifier, then stored at stem times numPads plus pad. A
 * pointer-keyed hash table finds a pad parameter's stem at lookup time without allocating.
 */
#include "engine/KivPanelRetarget.h"

#include "model/params/KivMappingParameter.h"
#include "model/params/KivParamIds.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace
{
    // What a pad parameter's identifier ends with: "pad" + NN.
    constexpr int padSuffixLength = 5;

    // Stems are numbered in the order they first come. Keyed by views into the parameters' own
    // identifiers, which outlive the constructor: naming the stems allocates nothing.
    using StemNumbers = std::unordered_map<std::string_view, int>;

    // The view keeps the identifier's UTF-8 bytes minus the suffix. emplace leaves an existing
    // entry alone, so the first parameter of a stem fixes its number and new stems get 0, 1, 2 in
    // turn.
    int numberOfStem (StemNumbers& numbers, const juce::String& id, int suffixLength)
    {
        const std::string_view stem (id.toRawUTF8(), id.getNumBytesAsUTF8() - (size_t) suffixLength);
        return numbers.emplace (stem, (int) numbers.size()).first->second;
    }

    size_t hashOf (const juce::RangedAudioParameter* parameter) noexcept
    {
        // The parameter's address is its hash; the equality callbacks compare pointers, so
        // collisions resolve by identity.
        return (size_t) reinterpret_cast<uintptr_t> (parameter);
    }

    struct Placed { juce::RangedAudioParameter* parameter; int index; };
}

size_t KivPanelRetarget::placeOf (int row, int pad, int mapping) noexcept
{
    // Row-major layout: row 1, pad 0, mapping 0 lands at numPads * mappingsPerPad.
    return (size_t) ((row * KivKitShape::numPads + pad) * KivKitShape::mappingsPerPad + mapping);
}

size_t KivPanelRetarget::placeOf (const KivMappingParameter& parameter) noexcept
{
    return placeOf (parameter.getRowPosition(), parameter.getPad(), parameter.getMapping());
}

KivPanelRetarget::KivPanelRetarget (const juce::Array<juce::RangedAudioParameter*>& parameters)
{
    StemNumbers stemNumbers;
    std::vector<Placed> pads;

    for (auto* parameter : parameters)
    {
        if (const auto* mappingParameter = dynamic_cast<const KivMappingParameter*> (parameter))
        {
            const auto place = placeOf (*mappingParameter);

            // The table only grows; places no parameter fills stay null.
            if (place >= mappingParameters.size())
                mappingParameters.resize (place + 1, nullptr);

            mappingParameters[place] = parameter;
            continue;
        }

        const auto& id = parameter->paramID;
        int pad = -1;

        if (parsePadParameterId (id, pad) && juce::isPositiveAndBelow (pad, KivKitShape::numPads))
        {
            const auto stem = numberOfStem (stemNumbers, id, padSuffixLength);
            padStems.push_back ({ parameter, stem });
            pads.push_back ({ parameter, stem * KivKitShape::numPads + pad });
        }
    }

    // Sized to the number of pad parameters before any insert.
    padStemOf.reset (padStems.size());

    for (size_t i = 0; i < padStems.size(); ++i)
        padStemOf.insert (hashOf (padStems[i].parameter), (int) i,
                          [&] (int other) { return padStems[(size_t) other].parameter == padStems[i].parameter; });

    // One row of numPads slots per stem, null where a stem has no parameter for that pad.
    padParameters.assign (stemNumbers.size() * KivKitShape::numPads, nullptr);

    for (const auto& p : pads)
        padParameters[(size_t) p.index] = p.parameter;
}

juce::RangedAudioParameter* KivPanelRetarget::retarget (juce::RangedAudioParameter* parameter,
                                                        int pad, int mapping) const noexcept
{
    // A cast, not a lookup: the audio thread asks this for controller events.
    if (const auto* mappingParameter = dynamic_cast<const KivMappingParameter*> (parameter))
    {
        const auto own = placeOf (*mappingParameter);

        // Another store's parameter is not this table's to move.
        if (own >= mappingParameters.size() || mappingParameters[own] != parameter)
            return parameter;

        // nullptr means the requested pad or mapping has no counterpart.
        if (! juce::isPositiveAndBelow (pad, KivKitShape::numPads) || ! juce::isPositiveAndBelow (mapping, KivKitShape::mappingsPerPad))
            return nullptr;

        const auto place = placeOf (mappingParameter->getRowPosition(), pad, mapping);
        // A place past the table or in a gap also yields nullptr.
        return place < mappingParameters.size() ? mappingParameters[place] : nullptr;
    }

    const auto position = padStemOf.find (hashOf (parameter),
                                          [&] (int candidate) { return padStems[(size_t) candidate].parameter == parameter; });

    // Neither kind of panel parameter: it is passed through unchanged.
    if (position < 0)
        return parameter;

    if (! juce::isPositiveAndBelow (pad, KivKitShape::numPads))
        return nullptr;

    // May be null when this stem has no parameter for the requested pad.
    return padParameters[(size_t) (padStems[(size_t) position].number * KivKitShape::numPads + pad)];
}
