#include "editor/pads/CompressorComponent.h"

#include "model/KivConstants.h"

using namespace KivEffectPageParts;

namespace
{
    float position (juce::Slider& knob)
    {
        return juce::jlimit (0.0f, 1.0f, (float) knob.valueToProportionOfLength (knob.getValue()));
    }
}

CompressorComponent::CompressorComponent (Params& p, IKivSampler& s, IKivProcessor&)
    : params (p), sampler (s)
{
    attack = makeKnob ("ATTACK", 0xffbb3e03);
    release = makeKnob ("RELEASE", 0xffbb3e03);
    ratio = makeKnob ("RATIO", 0xffbb3e03);
    threshold = makeKnob ("THRESH", 0xffbb3e03);
    knee = makeKnob ("KNEE", 0xffbb3e03);
    onOff = makeSwitch();

    for (auto* c : std::initializer_list<juce::Component*> { attack.get(), release.get(), ratio.get(), threshold.get(),
                                                             knee.get(), onOff.get(), &display })
        addAndMakeVisible (c);

    // The knobs show the parameters' own units; the curve works on their 0..1 positions.
    threshold->onValueChange = [this] {
        display.threshold = position (*threshold) * 60.0f - 60.0f;
        display.repaint();
    };
    ratio->onValueChange = [this] {
        const auto v = position (*ratio);
        display.setRatio (v * v * 11.0f + 1.0f);
        display.repaint();
    };
    knee->onValueChange = [this] {
        display.kneeWidth = position (*knee) * 10.0f;
        display.repaint();
        repaint();
    };
    attack->onValueChange = [this] { display.repaint(); repaint(); };
    release->onValueChange = [this] { display.repaint(); repaint(); };

    wireSwitch (*onOff, { attack.get(), release.get(), ratio.get(), threshold.get(), knee.get(), &display }, [this] { repaint(); });
}

CompressorComponent::~CompressorComponent()
{
    onOff->onStateChange = nullptr;

    for (auto* knob : { attack.get(), release.get(), ratio.get(), threshold.get(), knee.get() })
        knob->onValueChange = nullptr;

    onOffAttachment.reset();
    kneeAttachment.reset();
    thresholdAttachment.reset();
    ratioAttachment.reset();
    releaseAttachment.reset();
    attackAttachment.reset();
}

void CompressorComponent::attach (int pad)
{
    currentPad = pad;
    ParamAttachments a (params);
    using namespace KivConstants;

    bindPad (a, attackAttachment, *attack, PadStem::compressorAttack, pad);
    bindPad (a, releaseAttachment, *release, PadStem::compressorRelease, pad);
    bindPad (a, ratioAttachment, *ratio, PadStem::compressorRatio, pad);
    bindPad (a, thresholdAttachment, *threshold, PadStem::compressorThreshold, pad);
    bindPad (a, kneeAttachment, *knee, PadStem::compressorKnee, pad);
    bindPad (a, onOffAttachment, *onOff, PadStem::compressorEnabled, pad);

    // A knob whose new pad has the value it already showed tells nobody: take the curve from the
    // knobs as they stand now.
    threshold->onValueChange();
    ratio->onValueChange();
    knee->onValueChange();
    applySwitch (*onOff, { attack.get(), release.get(), ratio.get(), threshold.get(), knee.get(), &display });
    repaint();
}

void CompressorComponent::resized()
{
    onOff->setBounds (4, 108, 56, 26);
    threshold->setBounds (66, 74, 76, 94);
    ratio->setBounds (148, 74, 76, 94);
    attack->setBounds (248, 74, 76, 94);
    release->setBounds (330, 74, 76, 94);
    knee->setBounds (430, 74, 76, 94);
    display.setBounds (536, 84, 80, 80);
}

void CompressorComponent::paint (juce::Graphics& g)
{
    drawConnector (g, onOff->getBounds(), threshold->getBounds());
}
