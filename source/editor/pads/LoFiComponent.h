#pragma once

#include "editor/pads/KivEffectPageParts.h"

class IKivProcessor;
class IKivSampler;
class Params;

/** The LO-FI page of the bottom panel: sample-rate and bit reduction (each with its OFF/ON
    switch), companding, jitter, hiss, analog inaccuracy and timing of the selected pad. The
    bottom panel binds it on every pad selection. Message thread only. */
class LoFiComponent : public juce::Component
{
public:
    LoFiComponent (Params& params, IKivSampler& sampler, IKivProcessor& processor);
    ~LoFiComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** None: a click on the page gives no focus to an editable value box inside it; the focus
        goes up to the content, which keeps it for its keys. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override { return nullptr; }

    /** Stores the pad and binds every control to it. */
    void attach (int pad);

    int currentPad = 0;

private:
    Params& params;

public:
    std::unique_ptr<KivKnobComponent> analog, timing;
    std::unique_ptr<KivTextButton> sampleRateSwitch;
    std::unique_ptr<KivKnobComponent> sampleRate;
    std::unique_ptr<KivTextButton> bitSwitch;
    std::unique_ptr<KivKnobComponent> bits, compand, jitter, hiss;

private:
    KivEffectPageParts::SliderAttachment analogAttachment, timingAttachment;
    KivEffectPageParts::ButtonAttachment sampleRateSwitchAttachment;
    KivEffectPageParts::SliderAttachment sampleRateAttachment;
    KivEffectPageParts::ButtonAttachment bitSwitchAttachment;
    KivEffectPageParts::SliderAttachment bitsAttachment, compandAttachment, jitterAttachment, hissAttachment;
    IKivSampler& sampler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoFiComponent)
};
