#include "editor/pads/LoFiComponent.h"

#include "model/KivConstants.h"

using namespace KivEffectPageParts;

LoFiComponent::LoFiComponent (Params& p, IKivSampler& s, IKivProcessor&)
    : params (p), sampler (s)
{
    sampleRateSwitch = makeSwitch();
    sampleRate = makeKnob ("SR", 0xff005f73);
    bitSwitch = makeSwitch();
    bits = makeKnob ("BITS", 0xff005f73);
    compand = makeKnob ("COMPAND", 0xff005f73);
    jitter = makeKnob ("JITTER", 0xffbb3e03);
    hiss = makeKnob ("HISS", 0xffbb3e03);
    analog = makeKnob ("ANALOG", 0xff005f73);
    timing = makeKnob ("TIMING", 0xff005f73);

    for (auto* c : std::initializer_list<juce::Component*> { sampleRateSwitch.get(), sampleRate.get(), bitSwitch.get(), bits.get(),
                                                             compand.get(), jitter.get(), hiss.get(), analog.get(), timing.get() })
        addAndMakeVisible (c);

    wireSwitch (*sampleRateSwitch, { sampleRate.get() });
    wireSwitch (*bitSwitch, { bits.get(), compand.get() });
}

LoFiComponent::~LoFiComponent()
{
    sampleRateSwitch->onStateChange = nullptr;
    bitSwitch->onStateChange = nullptr;
    hissAttachment.reset();
    jitterAttachment.reset();
    compandAttachment.reset();
    bitsAttachment.reset();
    bitSwitchAttachment.reset();
    sampleRateAttachment.reset();
    sampleRateSwitchAttachment.reset();
    timingAttachment.reset();
    analogAttachment.reset();
}

void LoFiComponent::attach (int pad)
{
    currentPad = pad;
    ParamAttachments a (params);
    using namespace KivConstants;

    bindPad (a, sampleRateSwitchAttachment, *sampleRateSwitch, PadStem::sampleRateEnabled, pad);
    bindPad (a, sampleRateAttachment, *sampleRate, PadStem::sampleRate, pad);
    bindPad (a, bitSwitchAttachment, *bitSwitch, PadStem::bitEnabled, pad);
    bindPad (a, bitsAttachment, *bits, PadStem::bit, pad);
    bindPad (a, compandAttachment, *compand, PadStem::companding, pad);
    bindPad (a, jitterAttachment, *jitter, PadStem::jitter, pad);
    bindPad (a, hissAttachment, *hiss, PadStem::hiss, pad);
    bindPad (a, analogAttachment, *analog, PadStem::analog, pad);
    bindPad (a, timingAttachment, *timing, PadStem::timing, pad);
    applySwitch (*sampleRateSwitch, { sampleRate.get() });
    applySwitch (*bitSwitch, { bits.get(), compand.get() });
    repaint();
}

void LoFiComponent::resized()
{
    analog->setBounds (4, 74, 76, 94);
    timing->setBounds (80, 74, 76, 94);
    sampleRateSwitch->setBounds (168, 108, 56, 26);
    sampleRate->setBounds (224, 74, 76, 94);
    bitSwitch->setBounds (312, 108, 56, 26);
    bits->setBounds (368, 74, 76, 94);
    compand->setBounds (444, 74, 76, 94);
    jitter->setBounds (532, 74, 76, 94);
    hiss->setBounds (608, 74, 76, 94);
}

void LoFiComponent::paint (juce::Graphics& g)
{
    drawConnector (g, sampleRateSwitch->getBounds(), sampleRate->getBounds());
    drawConnector (g, bitSwitch->getBounds(), bits->getBounds());
}
