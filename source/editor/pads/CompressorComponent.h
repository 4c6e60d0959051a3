#pragma once

#include "editor/pads/KivCompressorView.h"
#include "editor/pads/KivEffectPage.h"

/** The COMPRESSOR page of the bottom panel: the selected pad's compressor with its OFF/ON switch,
    five knobs and the transfer-curve display. */
class CompressorComponent : public KivEffectPage
{
public:
    explicit CompressorComponent (Params& params);
    ~CompressorComponent() override;

    KivCompressorView display;
    std::unique_ptr<KivKnobComponent> attack, release, ratio, threshold, knee;
    std::unique_ptr<KivTextButton> onOff;

private:
    void padAttached() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorComponent)
};
