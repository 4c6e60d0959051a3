#pragma once

#include "engine/params/KivFieldBinding.h"

#include <deque>

class Params;

/*  The bindings of one pad or one mapping: made once from the catalogue rows, registered with
    the parameter tree one by one, each taking its parameter's current value when it starts
    listening. Destroying the set unregisters every binding first.

    Message thread, apart from the bindings' own changes. */
class KivFieldBindings
{
public:
    explicit KivFieldBindings (Params& params);
    ~KivFieldBindings();

    KivFieldBinding& add (juce::String id, KivFieldRef field, KivFieldConversion conversion,
                          KivFieldCatalogue::FollowUp followUp, KivFieldBinding::Owner* owner);

    /** Starts listening (once, whatever the number of calls) and takes the current value. An
        identifier that names no parameter is ignored. */
    void listen (KivFieldBinding& binding);

    /** listen() for every binding, in the order they were added. */
    void listenToAll();

    /** Unregisters every binding; they may listen again later. */
    void stopListening();

    /** The binding of that identifier, or nullptr. Looks through the set: for callers that hold
        an identifier, not for the tree's notifications. */
    KivFieldBinding* find (const juce::String& id) const noexcept;

    const juce::StringArray& getParameterIds() const noexcept { return parameterIds; }

private:
    Params& params;
    // A deque: made in place, never moved (the tree holds each binding's address), and a kit's
    // 47 000 bindings come in a few thousand blocks instead of one allocation apiece.
    std::deque<KivFieldBinding> bindings;
    juce::StringArray parameterIds;

    JUCE_DECLARE_NON_COPYABLE (KivFieldBindings)
};
