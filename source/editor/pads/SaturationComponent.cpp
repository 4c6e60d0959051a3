#include "editor/pads/SaturationComponent.h"

#include "model/KivConstants.h"

using namespace KivEffectPageParts;

SaturationComponent::SaturationComponent (Params& p, IKivSampler& s)
    : params (p), sampler (s)
{
    hardClip = makeKnob ("HARD CLIP", 0xffee9b00);
    saturation = makeKnob ("SAT", 0xffee9b00);
    addAndMakeVisible (*hardClip);
    addAndMakeVisible (*saturation);
}

SaturationComponent::~SaturationComponent()
{
    saturationAttachment.reset();
    hardClipAttachment.reset();
}

void SaturationComponent::attach (int pad)
{
    currentPad = pad;
    ParamAttachments a (params);
    bindPad (a, saturationAttachment, *saturation, KivConstants::PadStem::saturation, pad);
    bindPad (a, hardClipAttachment, *hardClip, KivConstants::PadStem::hardClip, pad);
    repaint();
}

void SaturationComponent::resized()
{
    saturation->setBounds (4, 74, 76, 94);
    hardClip->setBounds (86, 74, 76, 94);
}
