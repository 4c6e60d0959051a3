#pragma once

#include "editor/eqmod/KivKnobModComponent.h"

class IKivSampler;

/** The modulation rings of a panel's knobs: one KivKnobModComponent laid over each knob that the
    matrix can reach, all pointed at the same mapping. The panel adds the rings after its knobs,
    so they lie on top, and calls placeOverKnobs from its resized. Message thread only. */
class KivKnobModRings
{
public:
    struct Target
    {
        juce::Component* knob;
        juce::String stem;
        int destination;
        juce::uint32 colour;
    };

    KivKnobModRings (Params& params, juce::Component& parent, std::initializer_list<Target> targets);

    /** Points every ring at (pad, mapping), in the order the targets were given. */
    void setPadAndMapping (IKivSampler& sampler, int pad, int mapping);
    void placeOverKnobs();

    /** The ring over a knob, or nullptr. */
    KivKnobModComponent* ringOver (const juce::Component& knob) const;

private:
    std::vector<Target> targets;
    juce::OwnedArray<KivKnobModComponent> rings;
};
