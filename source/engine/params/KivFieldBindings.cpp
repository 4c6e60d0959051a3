#include "engine/params/KivFieldBindings.h"

#include "model/params/Params.h"

KivFieldBindings::KivFieldBindings (Params& paramsToUse)
    : params (paramsToUse)
{
}

KivFieldBindings::~KivFieldBindings()
{
    stopListening();
}

void KivFieldBindings::listenToAll()
{
    for (auto& binding : bindings)
        listen (*binding);
}

void KivFieldBindings::stopListening()
{
    for (auto& binding : bindings)
    {
        if (binding->registered)
            params.removeParameterListener (binding->getParameterId(), binding.get());

        binding->registered = false;
    }

    parameterIds.clear();
}

KivFieldBinding& KivFieldBindings::add (juce::String id, KivFieldRef field, KivFieldConversion conversion,
                                        KivFieldCatalogue::FollowUp followUp, KivFieldBinding::Owner* owner)
{
    bindings.push_back (std::make_unique<KivFieldBinding> (std::move (id), field, conversion, followUp, owner));
    return *bindings.back();
}

void KivFieldBindings::listen (KivFieldBinding& binding)
{
    const auto& id = binding.getParameterId();

    if (params.getParameter (id) == nullptr)
        return;

    if (! binding.registered)
    {
        params.addParameterListener (id, &binding);
        binding.registered = true;
        parameterIds.add (id);
    }

    binding.apply (params.getParameterRealValue (id));
}

KivFieldBinding* KivFieldBindings::find (const juce::String& id) const noexcept
{
    for (const auto& binding : bindings)
        if (binding->getParameterId() == id)
            return binding.get();

    return nullptr;
}
