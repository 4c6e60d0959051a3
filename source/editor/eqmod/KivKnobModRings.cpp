/*
 * Keeps one KivKnobModComponent per target, created in the constructor in the order given, so ring
 * i always belongs to target i. setPadAndMapping points every ring at one mapping, each with its
 * own knob parameter and destination. placeOverKnobs copies each knob's bounds onto its ring.
 */
#include "editor/eqmod/KivKnobModRings.h"

#include "interfaces/IKivSampler.h"
#include "model/params/KivParamIds.h"

KivKnobModRings::KivKnobModRings (Params& params, juce::Component& parent, std::initializer_list<Target> list)
    : targets (list)
{
    for (const auto& target : targets)
    {
        auto* ring = rings.add (new KivKnobModComponent (params));
        ring->colour = juce::Colour (target.colour);
        // The parent shows the ring, and this object owns it.
        parent.addAndMakeVisible (ring);
    }
}

void KivKnobModRings::setPadAndMapping (IKivSampler& sampler, int pad, int mapping)
{
    // Each ring's parameter id comes from its own target's stem for the same pad and mapping.
    for (size_t i = 0; i < targets.size(); ++i)
        rings[(int) i]->setModulationTarget (&sampler.getMapping (pad, mapping), makeMappingParameterId (targets[i].stem, pad, mapping),
                                            pad, mapping, targets[i].destination);
}

void KivKnobModRings::placeOverKnobs()
{
    for (size_t i = 0; i < targets.size(); ++i)
        rings[(int) i]->setBounds (targets[i].knob->getBounds());
}

KivKnobModComponent* KivKnobModRings::ringOver (const juce::Component& knob) const
{
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].knob == &knob)
            return rings[(int) i];
    return nullptr;
}
