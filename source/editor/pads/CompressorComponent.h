#pragma once

#include "editor/pads/KivCompressorView.h"
#include "editor/pads/KivEffectPageParts.h"

class IKivProcessor;
class IKivSampler;
class Params;

/** The COMPRESSOR page of the bottom panel: the selected pad's compressor with its OFF/ON switch,
    five knobs and the transfer-curve display. The bottom panel binds it on every pad selection.
    Message thread only. */
class CompressorComponent : public juce::Component
{
public:
    CompressorComponent (Params& params, IKivSampler& sampler, IKivProcessor& processor);
    ~CompressorComponent() override;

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
    KivCompressorView display;
    std::unique_ptr<KivKnobComponent> attack, release, ratio, threshold, knee;
    std::unique_ptr<KivTextButton> onOff;

private:
    KivEffectPageParts::SliderAttachment attackAttachment, releaseAttachment, ratioAttachment, thresholdAttachment, kneeAttachment;
    KivEffectPageParts::ButtonAttachment onOffAttachment;
    IKivSampler& sampler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorComponent)
};
