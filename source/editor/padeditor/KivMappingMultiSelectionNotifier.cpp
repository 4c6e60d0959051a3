#include "editor/padeditor/KivMappingMultiSelectionNotifier.h"

#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

#include <string_view>
#include <unordered_map>

KivMappingMultiSelectionNotifier::KivMappingMultiSelectionNotifier (Params& p) : params (p)
{
    // One table of every mapping parameter by (stem, pad, mapping), so the callback can find the
    // same stem of another mapping without building an identifier (which would allocate).
    struct Found { size_t stem; int slot; juce::RangedAudioParameter* parameter; };
    // Keyed by views into the parameters' own identifiers (which live as long as the store), so
    // finding the stem of 45 000 parameters allocates nothing.
    std::unordered_map<std::string_view, size_t> stems;
    std::vector<Found> found;

    // The mapping parameters all live in the second processor of the store.
    listened = params.dummyProcessor.get();
    const auto& all = listened->getParameters();
    found.reserve ((size_t) all.size());

    for (auto* parameter : params.createdParameters)
    {
        int pad = 0, mapping = 0;

        if (parameter->getParameterIndex() >= 0 && juce::isPositiveAndBelow (parameter->getParameterIndex(), all.size())
            && all[parameter->getParameterIndex()] == parameter
            && parseMappingParameterId (parameter->paramID, pad, mapping)
            && juce::isPositiveAndBelow (pad, numPads) && juce::isPositiveAndBelow (mapping, mappingsPerPad))
        {
            const auto& id = parameter->paramID;
            const std::string_view stemText (id.toRawUTF8(), id.getNumBytesAsUTF8() - 7);
            const auto stem = stems.emplace (stemText, stems.size()).first->second;
            found.push_back ({ stem, pad * mappingsPerPad + mapping, parameter });
        }
    }

    stemCount = stems.size();
    parameters.assign (stemCount * numPads * mappingsPerPad, nullptr);
    placeOfIndex.assign ((size_t) all.size(), -1);

    for (const auto& f : found)
    {
        const auto place = f.stem * numPads * mappingsPerPad + (size_t) f.slot;
        parameters[place] = f.parameter;
        placeOfIndex[(size_t) f.parameter->getParameterIndex()] = (int) place;
    }

    numListened = (int) found.size();

    // Registered once, not moved on each pad switch: parameters of other pads than the current
    // one end at the first test of the callback.
    pendingCopies = std::make_unique<KivDeferredCopies> ((int) stemCount, [this] (int stem, int source) { copyStem (stem, source); });
    listened->addListener (this);
}

KivMappingMultiSelectionNotifier::~KivMappingMultiSelectionNotifier()
{
    listened->removeListener (this);
}

juce::RangedAudioParameter* KivMappingMultiSelectionNotifier::parameterAt (size_t stem, int pad, int mapping) const noexcept
{
    return parameters[stem * numPads * mappingsPerPad + (size_t) (pad * mappingsPerPad + mapping)];
}

void KivMappingMultiSelectionNotifier::setPad (int pad)
{
    pad = juce::jlimit (0, numPads - 1, pad);
    selectedBits.store (0);
    packedCurrent.store (pad * mappingsPerPad + getCurrentMapping());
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

// Any thread: the one that changed the parameter. Only notes that the current mapping's parameter
// changed; the copies are made on the message thread (see KivDeferredCopies for why never here).
// A copy reaches this listener again, but as a parameter of another mapping than the current one,
// so it ends at the comparison below. Reads only atomics and the tables of the constructor.
void KivMappingMultiSelectionNotifier::audioProcessorParameterChanged (juce::AudioProcessor* processor, int index, float)
{
    if (selectedBits.load() == 0 || processor != listened || ! juce::isPositiveAndBelow (index, (int) placeOfIndex.size()))
        return;

    const auto place = placeOfIndex[(size_t) index];
    const auto current = packedCurrent.load();
    constexpr int perStem = numPads * mappingsPerPad;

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
    const auto pad = source / mappingsPerPad;
    const auto mapping = source % mappingsPerPad;
    auto* from = parameterAt (stem, pad, mapping);

    if (from == nullptr)
        return;

    const auto value = from->convertFrom0to1 (from->getValue());

    for (int target = 0; target < mappingsPerPad; ++target)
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
