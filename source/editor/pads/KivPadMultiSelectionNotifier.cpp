#include "editor/pads/KivPadMultiSelectionNotifier.h"

#include "model/KivKitShape.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

KivPadMultiSelectionNotifier::KivPadMultiSelectionNotifier (Params& p) : params (p)
{
    forEachListenedId ([this] (const juce::String& id) { params.addParameterListener (id, this); });
}

KivPadMultiSelectionNotifier::~KivPadMultiSelectionNotifier()
{
    forEachListenedId ([this] (const juce::String& id) { params.removeParameterListener (id, this); });
}

template <typename Visit>
void KivPadMultiSelectionNotifier::forEachListenedId (Visit&& visit)
{
    for (auto* parameter : params.createdParameters)
    {
        int pad = 0, mapping = 0;
        const auto& id = parameter->paramID;

        if (parsePadParameterId (id, pad) || parseMappingParameterId (id, pad, mapping))
            visit (id);
    }
}

void KivPadMultiSelectionNotifier::publish()
{
    juce::uint64 mask = 0;

    for (auto pad : selection)
        if (juce::isPositiveAndBelow (pad, KivKitShape::numPads))
            mask |= (juce::uint64) 1 << pad;

    selectedMask.store (mask);
    packedCurrent.store (currentPad * KivKitShape::mappingsPerPad + currentMapping);
}

void KivPadMultiSelectionNotifier::setSelected (int pad, bool selected)
{
    if (selected)
        selection.add (pad);
    else
        selection.removeFirstMatchingValue (pad);

    publish();
    announce();
}

void KivPadMultiSelectionNotifier::selectRange (int pad)
{
    selection.clearQuick();
    publish();
    announce();

    for (int i = juce::jmin (currentPad, pad); i <= juce::jmax (currentPad, pad); ++i)
    {
        selection.add (i);
        publish();
        announce();
    }

    announce();
}

void KivPadMultiSelectionNotifier::clear()
{
    selection.clearQuick();
    publish();
    announce();
}

void KivPadMultiSelectionNotifier::setCurrent (int pad, int mapping)
{
    currentPad = juce::jlimit (0, KivKitShape::numPads - 1, pad);
    currentMapping = juce::jlimit (0, KivKitShape::mappingsPerPad - 1, mapping);
    publish();
}

// Any thread. Setting a selected pad's parameter calls here again for that pad, which is not
// the current pad, so nothing more is copied.
void KivPadMultiSelectionNotifier::parameterChanged (const juce::String& id, float value)
{
    const auto mask = selectedMask.load();

    if (mask == 0)
        return;

    const auto current = packedCurrent.load();
    const auto currentPadNow = current / KivKitShape::mappingsPerPad;
    const auto currentMappingNow = current % KivKitShape::mappingsPerPad;
    int pad = 0, mapping = 0;
    juce::String stem;
    bool isMapping = false;

    if (parsePadParameterId (id, pad))
    {
        if (pad != currentPadNow)
            return;
        stem = id.dropLastCharacters (5);
    }
    else if (parseMappingParameterId (id, pad, mapping))
    {
        if (pad != currentPadNow || mapping != currentMappingNow)
            return;
        stem = id.dropLastCharacters (7);
        isMapping = true;
    }
    else
    {
        return;
    }

    for (int target = 0; target < KivKitShape::numPads; ++target)
    {
        if ((mask & ((juce::uint64) 1 << target)) == 0 || target == pad)
            continue;

        const auto targetId = isMapping ? makeMappingParameterId (stem, target, currentMappingNow)
                                        : makePadParameterId (stem, target);

        if (auto* parameter = params.getParameter (targetId))
        {
            const auto normalised = parameter->convertTo0to1 (value);

            if (std::abs (parameter->getValue() - normalised) >= 0.0001f)
                parameter->setValueNotifyingHost (normalised);
        }
    }
}
