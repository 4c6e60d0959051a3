/*
 * Paints a combo box whose own label is hidden. It draws a rounded dark fill, the current text in
 * the file-name font, and a small downward triangle at the right end.
 */
#include "editor/browsers/KivFileBrowserComboBoxComponent.h"

#include "editor/browsers/KivFileNameFont.h"
#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"

KivFileBrowserComboBoxComponent::KivFileBrowserComboBoxComponent()
{
    // The combo's own label stays invisible: this component draws the text.
    setColour (juce::ComboBox::textColourId, juce::Colours::transparentBlack);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    setWantsKeyboardFocus (false);
}

void KivFileBrowserComboBoxComponent::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    g.setColour (juce::Colour (0xff363636));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.0f);

    const auto text = getText();
    g.setColour (textColour);
    g.setFont (KivFileNameFont::forName (text, makeFont (15.0f, 0, KivConstants::Editor::typefaceName)));
    // The text stops two thirds of the height before the right edge, clear of the arrow. Its box
    // starts at x -2000, so long right-aligned text runs off the left and shows its end. For
    // example, with w 300 and h 24, right is 284.
    const auto right = w - (int) (h * 2.0f / 3.0f);
    g.drawText (text, juce::Rectangle<int> (-2000, 0, right + 2000, h),
                alignRight ? juce::Justification::centredRight : juce::Justification::centredLeft, false);

    juce::Path arrow;
    arrow.addTriangle ((float) w - (float) h / 2.0f, (float) h / 3.0f,
                       (float) w - (float) h / 6.0f, (float) h / 3.0f,
                       (float) w - (float) h / 3.0f, (float) h * 2.0f / 3.0f);
    g.fillPath (arrow);
}
