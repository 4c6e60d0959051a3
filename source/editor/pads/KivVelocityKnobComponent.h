#pragma once

#include "editor/shell/KivKnobComponent.h"

/** A knob drawn as the velocity curve it sets (0.5 the straight diagonal, lower values bend it
    down, higher up); dragging works as on any knob. Message thread only. */
class KivVelocityKnobComponent : public KivKnobComponent
{
public:
    explicit KivVelocityKnobComponent (const juce::String& caption);

    void paint (juce::Graphics&) override;

    /** Height of the curve (0 .. 0.5) at t in 0 .. 1 for the curve value v. */
    static float curve (float v, float t);
};
