#pragma once

#include "editor/pads/KivEffectPage.h"

/** The LO-FI page of the bottom panel: sample-rate and bit reduction (each with its OFF/ON
    switch), companding, jitter, hiss, analog inaccuracy and timing of the selected pad. */
class LoFiComponent : public KivEffectPage
{
public:
    explicit LoFiComponent (Params& params);
    ~LoFiComponent() override;

    std::unique_ptr<KivKnobComponent> analog, timing;
    std::unique_ptr<KivTextButton> sampleRateSwitch;
    std::unique_ptr<KivKnobComponent> sampleRate;
    std::unique_ptr<KivTextButton> bitSwitch;
    std::unique_ptr<KivKnobComponent> bits, compand, jitter, hiss;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoFiComponent)
};
