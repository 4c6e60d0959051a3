/*
 * Draws the preview's play toggle as a right-pointing triangle that changes colour with hover and
 * toggle state. The mouse overrides keep the hover flag current and then pass the event on to
 * juce::Button, which does the clicking and toggling.
 */
#include "editor/browsers/KivFileBrowserArrowButton.h"

KivFileBrowserArrowButton::KivFileBrowserArrowButton() : juce::Button ({})
{
    // Each click flips the toggle state, which getArrowColour reads.
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

void KivFileBrowserArrowButton::mouseEnter (const juce::MouseEvent& e)
{
    isHovered = true;
    juce::Button::mouseEnter (e);
    repaint();
}

void KivFileBrowserArrowButton::mouseExit (const juce::MouseEvent& e)
{
    isHovered = false;
    juce::Button::mouseExit (e);
    repaint();
}

void KivFileBrowserArrowButton::mouseDown (const juce::MouseEvent& e)
{
    isPressed = true;
    // Hover is cleared on press so the hover colour is not left on after the click.
    isHovered = false;
    juce::Button::mouseDown (e);
}

void KivFileBrowserArrowButton::mouseUp (const juce::MouseEvent& e)
{
    isPressed = false;
    isHovered = false;
    juce::Button::mouseUp (e);
}

juce::Colour KivFileBrowserArrowButton::getArrowColour() const
{
    // The toggled colour takes precedence over hover.
    if (getToggleState())
        return toggledColour;

    return juce::Colour (isHovered ? 0xffcecece : 0xffbbbbbb);
}

void KivFileBrowserArrowButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    juce::Path triangle;
    // The apex is 5 px from the right edge at mid-height: a 30 x 20 button gives (25, 10), (5, 5)
    // and (5, 15).
    triangle.addTriangle (w - 5.0f, h / 2.0f, 5.0f, 5.0f, 5.0f, h - 5.0f);
    g.setColour (getArrowColour());
    g.fillPath (triangle);
}
