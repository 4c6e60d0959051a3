/*
 * Icon toggle buttons for the band editor. makeIconPath builds each icon as a stroke path in a 10
 * x 10 box, and paintButton scales it into the button and colours it. The mouse overrides keep a
 * hover flag, and for momentary buttons they bypass ToggleButton's click handling, so the state is
 * set on press and cleared on release.
 */
#include "editor/eqmod/EqButton.h"

#include <cmath>

EqButton::EqButton (int iconType, bool isMomentary)
    : juce::ToggleButton ("Button"), type (iconType), momentary (isMomentary)
{
    // Clicking the button does not take keyboard focus from whatever holds it.
    setWantsKeyboardFocus (false);
}

void EqButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void EqButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void EqButton::mouseDown (const juce::MouseEvent& e)
{
    // A momentary button skips the base press handling, so it never toggles; it turns on and
    // notifies at once.
    if (momentary)
        setToggleState (true, juce::sendNotification); // click and state notifications
    else
        juce::ToggleButton::mouseDown (e);
}

void EqButton::mouseUp (const juce::MouseEvent& e)
{
    // The hover highlight is dropped on every release and comes back only with the next
    // mouseEnter.
    hovered = false;

    if (momentary)
        setToggleState (false, juce::dontSendNotification);
    else
        juce::ToggleButton::mouseUp (e);

    repaint();
}

juce::Path EqButton::makeIconPath (int iconType)
{
    juce::Path p;
    // Gives the point at angle a (radians, 0 at the top, growing clockwise) on the radius-5 circle
    // centred in the box; for example, a = pi/2 gives (10, 5).
    const auto arcPoint = [] (float a) { return juce::Point<float> (5.0f + 5.0f * std::sin (a), 5.0f - 5.0f * std::cos (a)); };

    switch (iconType)
    {
        case cross:
            p.startNewSubPath (0, 0);
            p.lineTo (10, 10);
            p.startNewSubPath (10, 0);
            p.lineTo (0, 10);
            break;

        case power:
            // A circle open at the bottom, and the stroke down from its centre.
            p.startNewSubPath (2.494256f, 9.326805f);
            for (float a = -2.5666668f; a < 2.6166668f; a += 0.05f)
                p.lineTo (arcPoint (a));
            p.lineTo (7.505744f, 9.326805f);
            p.startNewSubPath (5, 5);
            p.lineTo (5, 10);
            break;

        case headphones:
            p.startNewSubPath (1.4305115e-6f, 4.9960184f);
            for (float a = -1.52f; a < 1.57f; a += 0.05f)
                p.lineTo (arcPoint (a));
            p.lineTo (9.999998f, 4.9960184f);
            p.addRectangle (0, 5, 2, 3);
            p.addRectangle (8, 5, 2, 3);
            break;

        case upDown:
            p.startNewSubPath (5, 0);
            p.lineTo (7, 2);
            p.lineTo (3, 2);
            p.closeSubPath();
            p.startNewSubPath (5, 0);
            p.lineTo (5, 10);
            p.startNewSubPath (5, 10);
            p.lineTo (7, 8);
            p.lineTo (3, 8);
            p.closeSubPath();
            break;

        // An unknown icon type gives an empty path, so only the hover background is drawn.
        default:
            break;
    }

    return p;
}

void EqButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto c = findColour (juce::Label::textColourId);
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (hovered ? c.brighter (0.1f).withAlpha ((juce::uint8) 0x33) : c.withAlpha ((juce::uint8) 0));
    g.fillRoundedRectangle (bounds, 4.0f);

    auto path = makeIconPath (type);
    const auto area = bounds.reduced (iconMargin);

    // The icon is scaled, keeping its proportions, into the button less iconMargin on each side; a
    // zero-size area or path is stroked unscaled.
    if (! area.isEmpty() && ! path.getBounds().isEmpty())
        path.applyTransform (path.getTransformToScaleToFit (area, true));

    // Momentary buttons and buttons that are on draw at full opacity; buttons that are off draw at
    // alpha 0x66.
    g.setColour (getToggleState() || momentary ? c : c.withAlpha ((juce::uint8) 0x66));
    g.strokePath (path, juce::PathStrokeType (2.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
