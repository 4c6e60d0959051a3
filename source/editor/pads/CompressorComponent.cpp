#include "editor/pads/CompressorComponent.h"

#include "model/KivConstants.h"

namespace
{
    float position (juce::Slider& knob)
    {
        return juce::jlimit (0.0f, 1.0f, (float) knob.valueToProportionOfLength (knob.getValue()));
    }
}

CompressorComponent::CompressorComponent (Params& p)
    : KivEffectPage (p),
      attack (makeKnob ("ATTACK", 0xffbb3e03)),
      release (makeKnob ("RELEASE", 0xffbb3e03)),
      ratio (makeKnob ("RATIO", 0xffbb3e03)),
      threshold (makeKnob ("THRESH", 0xffbb3e03)),
      knee (makeKnob ("KNEE", 0xffbb3e03)),
      onOff (makeSwitch())
{
    using namespace KivConstants;

    addRows ({
        { *attack, PadStem::compressorAttack, { 248, 74, 76, 94 } },
        { *release, PadStem::compressorRelease, { 330, 74, 76, 94 } },
        { *ratio, PadStem::compressorRatio, { 148, 74, 76, 94 } },
        { *threshold, PadStem::compressorThreshold, { 66, 74, 76, 94 } },
        { *knee, PadStem::compressorKnee, { 430, 74, 76, 94 } },
        { *onOff, PadStem::compressorEnabled, { 4, 108, 56, 26 } },
        { display, {}, { 536, 84, 80, 80 } },
    });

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

    // The threshold first: the switch's line leads to it.
    addSwitch (*onOff, { threshold.get(), attack.get(), release.get(), ratio.get(), knee.get(), &display }, [this] { repaint(); });
}

CompressorComponent::~CompressorComponent()
{
    for (auto* knob : { attack.get(), release.get(), ratio.get(), threshold.get(), knee.get() })
        knob->onValueChange = nullptr;

    detachAll();
}

// A knob whose new pad has the value it already showed tells nobody: take the curve from the
// knobs as they stand now.
void CompressorComponent::padAttached()
{
    threshold->onValueChange();
    ratio->onValueChange();
    knee->onValueChange();
}
