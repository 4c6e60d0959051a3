#pragma once

#include "editor/pads/KivEffectPage.h"

/** The SATURATION page of the bottom panel: saturation and hard clip of the selected pad. */
class SaturationComponent : public KivEffectPage
{
public:
    explicit SaturationComponent (Params& params);
    ~SaturationComponent() override;

    std::unique_ptr<KivKnobComponent> hardClip, saturation;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaturationComponent)
};
