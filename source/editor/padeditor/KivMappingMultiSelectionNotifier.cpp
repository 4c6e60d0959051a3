#include "editor/padeditor/KivMappingMultiSelectionNotifier.h"

#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

#include <map>

KivMappingMultiSelectionNotifier::KivMappingMultiSelectionNotifier (Params& p) : params (p)
{
    // One table of every mapping parameter by (stem, pad, mapping), so the callback can find the
    // same stem of another mapping without building an identifier (which would allocate).
    std::map<juce::String, size_t> stems;

    for (auto* parameter : params.createdParameters)
    {
        int pad = 0, mapping = 0;

        if (parseMappingParameterId (parameter->paramID, pad, mapping) && pad == 0 && mapping == 0)
            stems.emplace (parameter->paramID.dropLastCharacters (7), stems.size());
    }

    stemCount = stems.size();
    parameters.assign (stemCount * numPads * mappingsPerPad, nullptr);

    for (const auto& [stem, index] : stems)
        for (int pad = 0; pad < numPads; ++pad)
            for (int mapping = 0; mapping < mappingsPerPad; ++mapping)
                parameters[index * numPads * mappingsPerPad + (size_t) (pad * mappingsPerPad + mapping)]
                    = params.getParameter (makeMappingParameterId (stem, pad, mapping));

    listenToPad (0, true);
    listening = true;
}

KivMappingMultiSelectionNotifier::~KivMappingMultiSelectionNotifier()
{
    listenToPad (getPad(), false);
}

juce::RangedAudioParameter* KivMappingMultiSelectionNotifier::parameterAt (size_t stem, int pad, int mapping) const noexcept
{
    return parameters[stem * numPads * mappingsPerPad + (size_t) (pad * mappingsPerPad + mapping)];
}

void KivMappingMultiSelectionNotifier::listenToPad (int pad, bool add)
{
    for (size_t stem = 0; stem < stemCount; ++stem)
        for (int mapping = 0; mapping < mappingsPerPad; ++mapping)
            if (auto* parameter = parameterAt (stem, pad, mapping))
            {
                if (add)
                    params.addParameterListener (parameter->paramID, this);
                else
                    params.removeParameterListener (parameter->paramID, this);
            }
}

void KivMappingMultiSelectionNotifier::setPad (int pad)
{
    pad = juce::jlimit (0, numPads - 1, pad);
    selectedBits.store (0);
    listenToPad (getPad(), false);
    packedCurrent.store (pad * mappingsPerPad + getCurrentMapping());
    listenToPad (pad, true);
}

void KivMappingMultiSelectionNotifier::selectCurrent (int mapping)
{
    selectedBits.store (0);
    packedCurrent.store (getPad() * mappingsPerPad + juce::jlimit (0, mappingsPerPad - 1, mapping));
}

void KivMappingMultiSelectionNotifier::toggleMapping (int mapping)
{
    if (juce::isPositiveAndBelow (mapping, mappingsPerPad))
        selectedBits.fetch_xor ((juce::uint32) 1 << mapping);
}

bool KivMappingMultiSelectionNotifier::isSelected (int mapping) const noexcept
{
    return juce::isPositiveAndBelow (mapping, mappingsPerPad) && (selectedBits.load() & ((juce::uint32) 1 << mapping)) != 0;
}

juce::Array<int> KivMappingMultiSelectionNotifier::getSelection() const
{
    juce::Array<int> result;

    for (int m = 0; m < mappingsPerPad; ++m)
        if (isSelected (m))
            result.add (m);

    return result;
}

// Any thread. A copy reaches this listener again, but as a parameter of another mapping than the
// current one, so it ends at the comparison below; and a copy that would not change its target
// by at least 0.0001 is not made.
void KivMappingMultiSelectionNotifier::parameterChanged (const juce::String& parameterId, float newValue)
{
    const auto bits = selectedBits.load();

    if (bits == 0)
        return;

    const auto current = packedCurrent.load();
    const auto pad = current / mappingsPerPad;
    const auto mapping = current % mappingsPerPad;
    const auto* entry = params.getIndex().find (parameterId);

    if (entry == nullptr)
        return;

    for (size_t stem = 0; stem < stemCount; ++stem)
    {
        if (parameterAt (stem, pad, mapping) != entry->parameter)
            continue;

        for (int target = 0; target < mappingsPerPad; ++target)
        {
            if (target == mapping || (bits & ((juce::uint32) 1 << target)) == 0)
                continue;

            if (auto* parameter = parameterAt (stem, pad, target))
            {
                const auto normalised = parameter->convertTo0to1 (newValue);

                if (std::abs (parameter->getValue() - normalised) >= 0.0001f)
                    parameter->setValueNotifyingHost (normalised);
            }
        }

        return;
    }
}
