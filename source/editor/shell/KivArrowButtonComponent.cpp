/*
 * A preset-bar arrow that, while momentary, sets its toggle state on press and clears it on
 * release, both with synchronous notification. When not momentary, it falls back to the Button's
 * own click toggling. It takes its fill colour from the look-and-feel's text colour.
 */
#include "editor/shell/KivArrowButtonComponent.h"

#include "editor/shell/IKivLookAndFeel.h"

KivArrowButtonComponent::KivArrowButtonComponent (IKivLookAndFeel& l, int left)
    : juce::Button ("no name"), lookAndFeel (l), pointsLeft (left)
{
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

void KivArrowButtonComponent::mouseDown (const juce::MouseEvent& e)
{
    if (! momentary)
    {
        juce::Button::mouseDown (e);
        return;
    }

    // A synchronous notification means listeners see the on state before the press returns.
    setToggleState (true, juce::sendNotificationSync);
    repaint();
}

void KivArrowButtonComponent::mouseUp (const juce::MouseEvent& e)
{
    if (! momentary)
    {
        juce::Button::mouseUp (e);
        return;
    }

    setToggleState (false, juce::sendNotificationSync);
    repaint();
}

void KivArrowButtonComponent::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Off draws the plain text colour (contrast 0); on draws it moved 0.3 toward contrast.
    g.setColour (lookAndFeel.getTextColour().contrasting (getToggleState() ? 0.3f : 0.0f));

    juce::Path triangle;

    // Only 1 gives a left-pointing arrow; any other value points right.
    if (pointsLeft == 1)
        triangle.addTriangle (5.0f, h / 2.0f, w - 5.0f, 5.0f, w - 5.0f, h - 5.0f);
    else
        triangle.addTriangle (w - 5.0f, h / 2.0f, 5.0f, 5.0f, 5.0f, h - 5.0f);

    g.fillPath (triangle);
}
