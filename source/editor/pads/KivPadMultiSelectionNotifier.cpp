#include "editor/pads/KivPadMultiSelectionNotifier.h"

#include "model/KivKitShape.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

KivPadMultiSelectionNotifier::KivPadMultiSelectionNotifier (Params& p) : params (p)
{
    // Every pad and mapping parameter gets a slot and its place, found by the parameter's index
    // in its processor, so the callback finds whether it belongs to the current pad (and
    // mapping) without parsing or building a string.
    places.reserve ((size_t) params.createdParameters.size());
    processors.push_back (&params.processor);

    processors.push_back (params.dummyProcessor.get());

    slotsByProcessor.resize (processors.size());

    for (size_t i = 0; i < processors.size(); ++i)
    {
        const auto& all = processors[i]->getParameters();
        auto& slots = slotsByProcessor[i];
        slots.assign ((size_t) all.size(), -1);

        for (auto* parameter : all)
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const auto index = parameter->getParameterIndex();

            if (ranged == nullptr || ! juce::isPositiveAndBelow (index, (int) slots.size()))
                continue;

            int pad = 0, mapping = 0;
            const auto& id = ranged->paramID;

            if (parsePadParameterId (id, pad))
                mapping = -1;
            else if (! parseMappingParameterId (id, pad, mapping))
                continue;

            slots[(size_t) index] = (int) places.size();
            places.push_back ({ ranged, pad, mapping });
        }
    }

    pendingCopies = std::make_unique<KivDeferredCopies> ((int) places.size(), [this] (int slot, int source) { copySlot (slot, source); });

    for (auto* processor : processors)
        processor->addListener (this);
}

KivPadMultiSelectionNotifier::~KivPadMultiSelectionNotifier()
{
    for (auto* processor : processors)
        processor->removeListener (this);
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

// Any thread: the one that changed the parameter. Reads only the tables filled in the
// constructor and atomics.
void KivPadMultiSelectionNotifier::audioProcessorParameterChanged (juce::AudioProcessor* processor, int index, float)
{
    for (size_t i = 0; i < processors.size(); ++i)
    {
        if (processors[i] != processor)
            continue;

        const auto& slots = slotsByProcessor[i];

        if (juce::isPositiveAndBelow (index, (int) slots.size()) && slots[(size_t) index] >= 0)
            listenedChanged (slots[(size_t) index]);

        return;
    }
}

// Only notes that a parameter of the current pad (or of its current mapping) changed; the copies
// are made on the message thread (see KivDeferredCopies for why never here). Setting a selected
// pad's parameter calls here again for that pad, which is not the current pad, so it ends at the
// first comparison.
void KivPadMultiSelectionNotifier::listenedChanged (int slot)
{
    if (selectedMask.load() == 0)
        return;

    const auto current = packedCurrent.load();
    const auto& place = places[(size_t) slot];

    if (place.pad != current / KivKitShape::mappingsPerPad
        || (place.mapping >= 0 && place.mapping != current % KivKitShape::mappingsPerPad))
        return;

    pendingCopies->mark (slot, current);
}

// Message thread. A change made while another pad or mapping was current belongs to a selection
// that is gone: nothing is copied.
void KivPadMultiSelectionNotifier::copySlot (int slot, int source)
{
    const auto mask = selectedMask.load();

    if (mask == 0 || source != packedCurrent.load())
        return;

    const auto& place = places[(size_t) slot];
    const auto value = place.parameter->convertFrom0to1 (place.parameter->getValue());
    const auto isMapping = place.mapping >= 0;
    const auto stem = place.parameter->paramID.dropLastCharacters (isMapping ? 7 : 5);

    for (int target = 0; target < KivKitShape::numPads; ++target)
    {
        if ((mask & ((juce::uint64) 1 << target)) == 0 || target == place.pad)
            continue;

        const auto targetId = isMapping ? makeMappingParameterId (stem, target, place.mapping)
                                        : makePadParameterId (stem, target);

        if (auto* parameter = params.getParameter (targetId))
        {
            const auto normalised = parameter->convertTo0to1 (value);

            if (std::abs (parameter->getValue() - normalised) >= 0.0001f)
                parameter->setValueNotifyingHost (normalised);
        }
    }
}
