/*
 * Owns the bindings of one pad or mapping and moves each on and off the parameter index. A
 * binding's index entry is looked up once and cached in the binding. listen registers it and then
 * pushes the parameter's current value through it. stopListening unregisters every binding and
 * empties the identifier list, so the same bindings may listen again later.
 */
#include "engine/params/KivFieldBindings.h"

#include "model/params/Params.h"

KivFieldBindings::KivFieldBindings (Params& paramsToUse)
    : params (paramsToUse)
{
}

KivFieldBindings::~KivFieldBindings()
{
    // Unregistering here, before the deque is destroyed, leaves the index holding no binding of
    // this set.
    stopListening();
}

void KivFieldBindings::listenToAll()
{
    for (auto& binding : bindings)
        listen (binding);
}

void KivFieldBindings::stopListening()
{
    for (auto& binding : bindings)
    {
        if (binding.registered && binding.entry != nullptr)
            params.getIndex().removeBinding (*binding.entry, &binding);

        binding.registered = false;
    }

    // Emptied together with the registrations, so a later listen adds each identifier again, once.
    parameterIds.clear();
}

KivFieldBinding& KivFieldBindings::add (juce::String id, KivFieldRef field, KivFieldConversion conversion,
                                        KivFieldCatalogue::FollowUp followUp, KivFieldBinding::Owner* owner)
{
    return bindings.emplace_back (std::move (id), field, conversion, followUp, owner);
}

void KivFieldBindings::listen (KivFieldBinding& binding)
{
    auto& index = params.getIndex();

    if (! binding.entryLookedUp)
    {
        binding.entry = index.find (binding.getParameterId());
        // The flag is set even when find returns null, so an unknown identifier is searched for
        // only once; later calls stop at the null check below.
        binding.entryLookedUp = true;
    }

    if (binding.entry == nullptr)
        return;

    if (! binding.registered)
    {
        index.addBinding (*binding.entry, &binding);
        binding.registered = true;
        // The only place the list grows, once per registration, so it names each registered
        // binding once.
        parameterIds.add (binding.getParameterId());
    }

    auto& parameter = *binding.entry->parameter;
    // Runs on every call, registered before or not: getValue is normalised 0..1 and
    // convertFrom0to1 turns it back into the parameter's own units, which apply expects; a
    // follow-up may fire from here.
    binding.apply (parameter.convertFrom0to1 (parameter.getValue()));
}

KivFieldBinding* KivFieldBindings::find (const juce::String& id) const noexcept
{
    // The bindings are the set's own, in place; finding one does not change the set, applying a
    // value through it never did.
    for (const auto& binding : bindings)
        if (binding.getParameterId() == id)
            return const_cast<KivFieldBinding*> (&binding);

    return nullptr;
}
