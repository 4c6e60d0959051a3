/*
 * A triangle step button that either toggles on each click or, in momentary mode, hands its press
 * and release to KivMomentaryPress. Its shape depends on two flags: sliderButton arrows point up
 * or down, and the others point left or right, with upOrLeft choosing the direction. While off, it
 * draws lighter under the mouse.
 */
#include "editor/shell/KivArrowButton.h"

#include "editor/shell/KivMomentaryPress.h"

KivArrowButton::KivArrowButton (bool pointsUpOrLeft)
    : juce::Button ({}), upOrLeft (pointsUpOrLeft)
{
    setClickingTogglesState (true);
}

void KivArrowButton::mouseEnter (const juce::MouseEvent& event)
{
    isHovered = true;
    repaint();
    juce::Button::mouseEnter (event);
}

void KivArrowButton::mouseExit (const juce::MouseEvent& event)
{
    isHovered = false;
    repaint();
    juce::Button::mouseExit (event);
}

void KivArrowButton::mouseDown (const juce::MouseEvent& event)
{
    // Hover is cleared on press and release, so the off colour stays the plain one until the next
    // mouseEnter.
    isHovered = false;

    if (momentary)
        KivMomentaryPress::press (*this);
    else
        juce::Button::mouseDown (event);
}

void KivArrowButton::mouseUp (const juce::MouseEvent& event)
{
    isHovered = false;

    // For a number field's arrows (sliderButton), false is passed as the second argument to the
    // release.
    if (momentary)
        KivMomentaryPress::release (*this, ! sliderButton);
    else
        juce::Button::mouseUp (event);
}

juce::Path KivArrowButton::getTriangle() const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    juce::Path triangle;

    // Slider arrows are inset 7 px at the top and bottom and 5 px at the sides. For a 20x20 up
    // arrow, that gives the apex (10,7) and the base (5,13)-(15,13).
    if (sliderButton && upOrLeft)
        triangle.addTriangle (w / 2, 7, 5, h - 7, w - 5, h - 7);
    else if (sliderButton)
        triangle.addTriangle (w / 2, h - 7, 5, 7, w - 5, 7);
    else if (upOrLeft)
        triangle.addTriangle (5, h / 2, w - 5, 5, w - 5, h - 5);
    else
        triangle.addTriangle (w - 5, h / 2, 5, 5, 5, h - 5);

    return triangle;
}

void KivArrowButton::paintButton (juce::Graphics& g, bool, bool)
{
    if (getToggleState())
        g.setColour (toggledColour);
    else
        g.setColour (juce::Colour (isHovered ? 0xffcecece : 0xffbbbbbb));

    g.fillPath (getTriangle());
}
