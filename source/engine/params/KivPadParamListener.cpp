/*
 * Builds a binding per pad field from the catalogue and a listener per mapping, then forwards
 * registration, value changes, tempo changes and pending work to them. Construction only prepares:
 * nothing listens until addOwnParameterIds or addParameterId runs.
 */
#include "engine/params/KivPadParamListener.h"

#include "model/catalogue/KivFieldCatalogue.h"
#include "model/KivKitShape.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

namespace
{
    namespace Catalogue = KivFieldCatalogue;
}

// The members are declared in initialiser order, so padIndex and pad are set before the loop reads
// them.
KivPadParamListener::KivPadParamListener (int padIndexToUse, IKivSampler& sampler, KivPad& padToWrite,
                                          Params& paramsToUse)
    : padIndex (padIndexToUse),
      pad (padToWrite),
      params (paramsToUse),
      bindings (paramsToUse)
{
    // Bound in the order the stored stem list names them, which is the order they register in.
    for (const auto* row : Catalogue::padStemOrder())
        bindings.add (makePadParameterId (row->stem, padIndex), row->field (pad), row->conversion,
                      Catalogue::FollowUp::none, nullptr);

    // Mapping m of this pad gets its own listener, which is told both the pad index and m.
    for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
        mappingListeners[(size_t) m] = std::make_unique<KivMappingParamListener> (pad.mappings[m], params, sampler,
                                                                                  padIndex, m);
}

KivPadParamListener::~KivPadParamListener()
{
    // The bindings are detached before any mapping listener is released.
    bindings.stopListening();

    // Released in reverse, the opposite of the order addOwnParameterIds registers them.
    for (auto m = mappingListeners.rbegin(); m != mappingListeners.rend(); ++m)
        m->reset();
}

void KivPadParamListener::addParameterId (const juce::String& id)
{
    // find gives null for an identifier with no binding, which is how unknown ones are ignored.
    if (auto* binding = bindings.find (id))
        bindings.listen (*binding);
}

void KivPadParamListener::addOwnParameterIds()
{
    // All mappings register before the pad's own bindings.
    for (auto& mappingListener : mappingListeners)
        mappingListener->addOwnParameterIds();

    bindings.listenToAll();
}

void KivPadParamListener::parameterChanged (const juce::String& id, float value)
{
    // The same lookup as addParameterId, so an unknown identifier changes nothing.
    if (auto* binding = bindings.find (id))
        binding->apply (value);
}

void KivPadParamListener::hostTempoChanged()
{
    for (auto& mappingListener : mappingListeners)
        mappingListener->hostTempoChanged();
}

KivMappingParamListener& KivPadParamListener::getMappingListener (int mapping) noexcept
{
    // An index outside 0..mappingsPerPad-1 reads past the array.
    return *mappingListeners[(size_t) mapping];
}

void KivPadParamListener::deliverPendingWork()
{
    for (auto& listener : mappingListeners)
        listener->deliverPendingWork();
}
