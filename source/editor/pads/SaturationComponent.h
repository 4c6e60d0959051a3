#pragma once

#include "editor/pads/KivEffectPageParts.h"

class IKivSampler;
class Params;

/** The SATURATION page of the bottom panel: saturation and hard clip of the selected pad. The
    bottom panel binds it on every pad selection. Message thread only. */
class SaturationComponent : public juce::Component
{
public:
    SaturationComponent (Params& params, IKivSampler& sampler);
    ~SaturationComponent() override;

    void resized() override;

    /** None: a click on the page gives no focus to an editable value box inside it; the focus
        goes up to the content, which keeps it for its keys. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override { return nullptr; }

    /** Stores the pad and binds both knobs to it. */
    void attach (int pad);

    int currentPad = 0;

private:
    Params& params;

public:
    std::unique_ptr<KivKnobComponent> hardClip, saturation;

private:
    KivEffectPageParts::SliderAttachment hardClipAttachment, saturationAttachment;
    IKivSampler& sampler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaturationComponent)
};
