#include "editor/padeditor/KivMappingMultiSelectionNotifier.h"

#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

KivMappingMultiSelectionNotifier::KivMappingMultiSelectionNotifier (Params& p) : params (p)
{
    // One table of every mapping parameter by (stem, pad, mapping), so the callback can find the
    // same stem of another mapping without building an identifier (which would allocate).
    struct Found { size_t stem; int slot; size_t processor; juce::RangedAudioParameter* parameter; };
    // Keyed by views into the parameters' own identifiers (which live as long as the store), so
    // finding the stem of 45 000 parameters allocates nothing.
    std::unordered_map<std::string_view, size_t> stems;
    std::vector<Found> found;

    // The mapping parameters all live in the dummy processor of the store, in creation order.
    listened.push_back (params.dummyProcessor.get());

    placeOfIndex.resize (listened.size());
    found.reserve ((size_t) params.createdParameters.size());

    for (size_t processor = 0; processor < listened.size(); ++processor)
    {
        const auto& all = listened[processor]->getParameters();
        placeOfIndex[processor].assign ((size_t) all.size(), -1);

        for (auto* candidate : all)
        {
            auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (candidate);
            int pad = 0, mapping = 0;

            if (parameter != nullptr && juce::isPositiveAndBelow (parameter->getParameterIndex(), all.size())
                && parseMappingParameterId (parameter->paramID, pad, mapping)
                && juce::isPositiveAndBelow (pad, KivKitShape::numPads) && juce::isPositiveAndBelow (mapping, KivKitShape::mappingsPerPad))
            {
                const auto& id = parameter->paramID;
                const std::string_view stemText (id.toRawUTF8(), id.getNumBytesAsUTF8() - 7);
                const auto stem = stems.emplace (stemText, stems.size()).first->second;
                found.push_back ({ stem, pad * KivKitShape::mappingsPerPad + mapping, processor, parameter });
            }
        }
    }

    stemCount = stems.size();
    parameters.assign (stemCount * KivKitShape::numPads * KivKitShape::mappingsPerPad, nullptr);

    for (const auto& f : found)
    {
        const auto place = f.stem * KivKitShape::numPads * KivKitShape::mappingsPerPad + (size_t) f.slot;
        parameters[place] = f.parameter;
        placeOfIndex[f.processor][(size_t) f.parameter->getParameterIndex()] = (int) place;
    }

    numListened = (int) found.size();

    // Registered once, not moved on each pad switch: parameters of other pads than the current
    // one end at the first test of the callback.
    pendingCopies = std::make_unique<KivDeferredCopies> ((int) stemCount, [this] (int stem, int source) { copyStem (stem, source); });
    for (auto* processor : listened)
        processor->addListener (this);
}

KivMappingMultiSelectionNotifier::~KivMappingMultiSelectionNotifier()
{
    for (auto* processor : listened)
        processor->removeListener (this);
}

juce::RangedAudioParameter* KivMappingMultiSelectionNotifier::parameterAt (size_t stem, int pad, int mapping) const noexcept
{
    return parameters[stem * KivKitShape::numPads * KivKitShape::mappingsPerPad + (size_t) (pad * KivKitShape::mappingsPerPad + mapping)];
}

void KivMappingMultiSelectionNotifier::setPad (int pad)
{
    pad = juce::jlimit (0, KivKitShape::numPads - 1, pad);
    selectedBits.store (0);
    packedCurrent.store (pad * KivKitShape::mappingsPerPad + getCurrentMapping());
}

void KivMappingMultiSelectionNotifier::selectCurrent (int mapping)
{
    selectedBits.store (0);
    packedCurrent.store (getPad() * KivKitShape::mappingsPerPad + juce::jlimit (0, KivKitShape::mappingsPerPad - 1, mapping));
}

void KivMappingMultiSelectionNotifier::toggleMapping (int mapping)
{
    if (juce::isPositiveAndBelow (mapping, KivKitShape::mappingsPerPad))
        selectedBits.fetch_xor ((juce::uint32) 1 << mapping);
}

bool KivMappingMultiSelectionNotifier::isSelected (int mapping) const noexcept
{
    return juce::isPositiveAndBelow (mapping, KivKitShape::mappingsPerPad) && (selectedBits.load() & ((juce::uint32) 1 << mapping)) != 0;
}

juce::Array<int> KivMappingMultiSelectionNotifier::getSelection() const
{
    juce::Array<int> result;

    for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
        if (isSelected (m))
            result.add (m);

    return result;
}

// Any thread: the one that changed the parameter. Only notes that the current mapping's parameter
// changed; the copies are made on the message thread (see KivDeferredCopies for why never here).
// A copy reaches this listener again, but as a parameter of another mapping than the current one,
// so it ends at the comparison below. Reads only atomics and the tables of the constructor.
void KivMappingMultiSelectionNotifier::audioProcessorParameterChanged (juce::AudioProcessor* processor, int index, float)
{
    if (selectedBits.load() == 0)
        return;

    const auto which = (size_t) (std::find (listened.begin(), listened.end(), processor) - listened.begin());

    if (which >= listened.size() || ! juce::isPositiveAndBelow (index, (int) placeOfIndex[which].size()))
        return;

    const auto place = placeOfIndex[which][(size_t) index];
    const auto current = packedCurrent.load();
    constexpr int perStem = KivKitShape::numPads * KivKitShape::mappingsPerPad;

    if (place >= 0 && place % perStem == current)
        pendingCopies->mark (place / perStem, current);
}

// Message thread. The source is the pad and mapping that were current when the change came; when
// another is current now the selection it was made for is gone, and nothing is copied.
void KivMappingMultiSelectionNotifier::copyStem (int stemIndex, int source)
{
    const auto bits = selectedBits.load();

    if (bits == 0 || source != packedCurrent.load())
        return;

    const auto stem = (size_t) stemIndex;
    const auto pad = source / KivKitShape::mappingsPerPad;
    const auto mapping = source % KivKitShape::mappingsPerPad;
    auto* from = parameterAt (stem, pad, mapping);

    if (from == nullptr)
        return;

    const auto value = from->convertFrom0to1 (from->getValue());

    for (int target = 0; target < KivKitShape::mappingsPerPad; ++target)
    {
        if (target == mapping || (bits & ((juce::uint32) 1 << target)) == 0)
            continue;

        if (auto* parameter = parameterAt (stem, pad, target))
        {
            const auto normalised = parameter->convertTo0to1 (value);

            // A copy that would not change its target by at least 0.0001 is not made.
            if (std::abs (parameter->getValue() - normalised) >= 0.0001f)
                parameter->setValueNotifyingHost (normalised);
        }
    }
}
