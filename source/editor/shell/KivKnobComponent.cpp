/*
 * Draws a rotary slider as a value arc, a layered disc and a pointer line, with a caption label
 * along its bottom edge. The pointer angle comes from the slider's value as a proportion of its
 * range, and both the arc and the pointer in paint use it. resized lets Slider place its text box
 * first, then puts the caption over the bottom 23 pixels.
 */
#include "editor/shell/KivKnobComponent.h"

#include <cmath>

KivKnobComponent::KivKnobComponent (const juce::String& caption)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxAbove),
      captionLabel (std::make_unique<juce::Label> (caption, caption))
{
    setTextBoxIsEditable (true);
    captionLabel->setJustificationType (juce::Justification::centred);

    // The label is always created, but an empty caption is never added as a child, so nothing
    // shows there.
    if (caption.isNotEmpty())
        addAndMakeVisible (*captionLabel);

    setBufferedToImage (true);
}

KivKnobComponent::~KivKnobComponent() = default;

float KivKnobComponent::getPointerAngle()
{
    // Maps the value to 0..1 along the range; for example 0.5 gives 0.5 * 4.71 - 2.355 = 0, the 12
    // o'clock position.
    const auto p = (float) valueToProportionOfLength (getValue());
    return p * sweep + startAngle;
}

void KivKnobComponent::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto cx = w / 2;
    const auto cy = h / 2;
    const auto r = 0.3f * juce::jmin (w, h);
    const auto a = getPointerAngle();
    const juce::Rectangle<float> ring (cx - r, cy - r, 2 * r, 2 * r);

    juce::Path track;
    // The faint track covers the whole sweep, from startAngle to its mirror +2.355; 0.88 keeps the
    // inner 88% of the radius open, so it draws as a ring.
    track.addPieSegment (ring, startAngle, -startAngle, 0.88f);
    g.setColour (arcColour.withAlpha ((juce::uint8) 0x4c));
    g.fillPath (track);

    juce::Path value;
    // A bipolar knob fills from 12 o'clock towards the pointer, either side; otherwise the fill
    // runs from the start of the sweep.
    value.addPieSegment (ring, bipolar ? 0.0f : startAngle, a, 0.88f);
    g.setColour (arcColour);
    g.fillPath (value);

    const auto disc = [&] (float radius) { return juce::Rectangle<float> (cx - radius, cy - radius, 2 * radius, 2 * radius); };
    const auto rim = r - 6;

    g.setColour (juce::Colour (0xff121212));
    g.fillEllipse (disc (r - 5));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6f6d6d), cx - rim, cy - rim,
                                             juce::Colour (0xff434141), cx + rim, cy + rim, true));
    g.fillEllipse (disc (rim));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffaaaaaa), cx - rim, cy - rim,
                                             juce::Colour (0xff989898), cx + rim, cy + rim, true));
    g.fillEllipse (disc (r - 7));

    const auto reach = r - 7;
    g.setColour (juce::Colour (0xff0c0c0c));
    // The angle is measured clockwise from 12 o'clock, so x grows with sin and y falls with cos;
    // the line starts at 30% of the reach, leaving the centre bare.
    g.drawLine (cx + 0.3f * reach * std::sin (a), cy - 0.3f * reach * std::cos (a),
                cx + reach * std::sin (a), cy - reach * std::cos (a), 3.0f);
}

void KivKnobComponent::resized()
{
    juce::Slider::resized();
    // Runs after Slider::resized so the caption is laid over the bottom strip whatever bounds the
    // text box was given.
    captionLabel->setBounds (0, getHeight() - 23, getWidth(), 23);
}
