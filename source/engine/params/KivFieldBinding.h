#pragma once

#include "model/catalogue/KivFieldCatalogue.h"
#include "model/params/KivParameterIndex.h"

#include <juce_audio_processors/juce_audio_processors.h>

/*  One parameter bound to one model field. The parameter tree calls it for that parameter only,
    and it stores through the field its row found when the binding was made, so a change costs
    one conversion and one atomic store: no identifier is looked at. A mapping field whose
    change sets off more (a window check, a sample reload) tells its owner.

    Threads: parameterChanged runs on whichever thread changes the parameter; it allocates
    nothing. Registration and removal belong to the owner, on the message thread. */
class KivFieldBinding : public juce::AudioProcessorValueTreeState::Listener
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void fieldFollowUp (KivFieldCatalogue::FollowUp followUp) = 0;
    };

    KivFieldBinding (juce::String parameterId, KivFieldRef field, KivFieldConversion conversion,
                     KivFieldCatalogue::FollowUp followUp, Owner* owner) noexcept
        : id (std::move (parameterId)), target (field), conversion (conversion), followUp (followUp), owner (owner)
    {
    }

    void parameterChanged (const juce::String&, float value) override { apply (value); }

    /** value is in the parameter's own units. */
    void apply (float value)
    {
        target.store (value, conversion);

        if (followUp != KivFieldCatalogue::FollowUp::none && owner != nullptr)
            owner->fieldFollowUp (followUp);
    }

    const juce::String& getParameterId() const noexcept { return id; }

    /** The parameter's entry in the store's index, found once when the binding first listens
        (null until then, or when the identifier names no parameter): registering, taking the
        value and unregistering then read no identifier. */
    const KivParameterIndex::Entry* entry = nullptr;
    // Side by side, after the pointer: a kit holds 47 000 bindings.
    bool registered = false;
    bool entryLookedUp = false;

private:
    const juce::String id;
    const KivFieldRef target;
    const KivFieldConversion conversion;
    const KivFieldCatalogue::FollowUp followUp;
    Owner* const owner;

    JUCE_DECLARE_NON_COPYABLE (KivFieldBinding)
};
