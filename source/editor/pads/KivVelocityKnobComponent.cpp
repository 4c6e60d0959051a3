/*
 * Draws the velocity knob as the curve its value selects. The curve helper maps a value and a
 * position to a height, and paint traces it across a square-ish box and fills the area under it.
 */
#include "editor/pads/KivVelocityKnobComponent.h"

KivVelocityKnobComponent::KivVelocityKnobComponent (const juce::String& caption)
    : KivKnobComponent (caption)
{
}

float KivVelocityKnobComponent::curve (float v, float t)
{
    // Both branches give 0 at t = 0 and 0.5 at t = 1 (for v > 0.5: (v - 0.5) + (1 - v)), so each
    // curve ends in the box's top corner; v = 0.5 takes the lower branch and gives 0.5 t, the
    // diagonal.
    if (v > 0.5f)
    {
        const auto r = 1.0f - t;
        return (v - 0.5f) * (1.0f - r * r * r) + t * (1.0f - v);
    }

    return t * (t * t * (0.5f - v) + v);
}

void KivVelocityKnobComponent::paint (juce::Graphics& g)
{
    // Worked example at the MAIN page's 76 x 114: m = 76, b = 30.4, x0 = 7, w = 62, ch = 54, top =
    // 26, bottom = 80.
    const auto W = getWidth(), H = getHeight();
    const auto m = juce::jmin (W, H);
    const auto b = (float) m * 0.4f;
    const auto x0 = (int) ((float) (W - 2 * b) * 0.5f);
    const auto w = W - 2 * x0;
    const auto ch = (int) ((float) w * 0.88f);
    const auto top = (int) ((float) (H - 2 * b) * 0.5f);
    const auto bottom = ch + top;

    g.setColour (juce::Colour (0xff363636));
    g.fillRect (x0 - 1, top - 1, w + 2, ch + 2);

    const auto v = juce::jlimit (0.0f, 1.0f, (float) valueToProportionOfLength (getValue()));
    juce::Path path;
    path.startNewSubPath ((float) x0, (float) bottom);

    // The height is doubled because the curve peaks at 0.5, so its top point lands on ch above the
    // bottom.
    for (int i = 0; i < w; ++i)
        path.lineTo ((float) (x0 + i), (float) bottom - curve (v, (float) i / (float) w) * 2.0f * (float) ch);

    g.setColour (juce::Colour (0xff858585));
    g.strokePath (path, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    path.lineTo ((float) (x0 - 1 + w), (float) bottom);
    path.closeSubPath();
    g.setColour (juce::Colour (0x1abbbbbb));
    g.fillPath (path);

    g.setColour (juce::Colour (0x1a565656));
    g.drawRect (getLocalBounds(), 1);
}
