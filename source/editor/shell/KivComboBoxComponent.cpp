/*
 * A combo box painted flat: the box's own label is made transparent and paint draws the text, the
 * arrow and the frame over it.
 */
#include "editor/shell/KivComboBoxComponent.h"

#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"

KivComboBoxComponent::KivComboBoxComponent()
    : juce::ComboBox (juce::String())
{
    setEditableText (false);
    // The box's own label stays in place but shows nothing: paint draws the text.
    setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
    setWantsKeyboardFocus (false);
}

KivComboBoxComponent::~KivComboBoxComponent() = default;

juce::Path KivComboBoxComponent::getArrow() const
{
    const auto w = (float) getWidth();
    // The arrow is laid out for a height of 22, where u is 1 and the triangle spans x from w-15 to
    // w-5 and y from 6 to 16.
    const auto u = (float) getHeight() / 22.0f;
    juce::Path arrow;
    arrow.addTriangle (w - 15 * u, 6 * u, w - 5 * u, 6 * u, w - 10 * u, 16 * u);
    return arrow;
}

void KivComboBoxComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The text stops short of the arrow: at height 30 it gets w-20 pixels.
    const auto textWidth = w - (int) ((float) h * 2.0f / 3.0f);

    g.fillAll (juce::Colour (0xff363636));
    g.setColour (juce::Colour (0x1a565656));
    g.drawRect (getLocalBounds(), 1);

    g.setColour (textColour);
    g.setFont (makeFont (15.0f, 0, KivConstants::Editor::typefaceName));

    // Right-aligned text gets 2000 extra pixels to its left, so a long text is not shrunk but
    // keeps its end and loses its start past the left edge.
    if (alignRight)
        g.drawFittedText (getText(), -2000, 0, textWidth + 2000, h, juce::Justification::centredRight, 1, 1.0f);
    else
        g.drawFittedText (getItemText (indexOfItemId (getSelectedId())), 4, 0, textWidth, h,
                          juce::Justification::centred, 1, 1.0f);

    g.setColour (textColour.withAlpha ((juce::uint8) 0xcc));
    g.fillPath (getArrow());

    // A 5-pixel strip inside the left border is painted over in the background colour, hiding any
    // text drawn there.
    g.setColour (juce::Colour (0xff363636));
    g.fillRect (1, 1, 5, h - 2);
}
