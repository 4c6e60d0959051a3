/*
 * A toggle button drawn as a flat rounded rectangle with centred text, brightened while hovered. A
 * momentary one skips the toggle's own press handling: it turns on at press and off at release,
 * notifying each time.
 */
#include "editor/browsers/KivFileBrowserTextButton.h"

#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"

KivFileBrowserTextButton::KivFileBrowserTextButton (const juce::String& t, bool isMomentary)
    : text (t), momentary (isMomentary)
{
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
    setSize (600, 400);
    setBufferedToImage (true);
}

void KivFileBrowserTextButton::mouseEnter (const juce::MouseEvent& e)
{
    isHovered = true;
    juce::ToggleButton::mouseEnter (e);
    repaint();
}

void KivFileBrowserTextButton::mouseExit (const juce::MouseEvent& e)
{
    isHovered = false;
    juce::ToggleButton::mouseExit (e);
    repaint();
}

void KivFileBrowserTextButton::mouseDown (const juce::MouseEvent& e)
{
    isPressed = true;

    if (momentary)
        setToggleState (true, juce::sendNotification);
    else
        juce::ToggleButton::mouseDown (e);
}

void KivFileBrowserTextButton::mouseUp (const juce::MouseEvent& e)
{
    // Release also clears the hover, so the fill returns to its plain colour until the mouse
    // enters again.
    isHovered = false;
    isPressed = false;

    if (momentary)
        setToggleState (false, juce::sendNotification);
    else
        juce::ToggleButton::mouseUp (e);

    repaint();
}

juce::Colour KivFileBrowserTextButton::getFillColour() const
{
    const auto base = getToggleState() && isEnabled() ? onColour : offColour;

    if (! isHovered)
        return base;

    // Moves each channel a sixth of the way to white: 255 - (255 - c) x 5/6. The off colour's 0x36
    // (54) becomes 87.
    const auto lift = [] (juce::uint8 c) { return (juce::uint8) (255.0f - (float) (255 - c) * 0.8333333f); };
    return juce::Colour (lift (base.getRed()), lift (base.getGreen()), lift (base.getBlue()), base.getAlpha());
}

void KivFileBrowserTextButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (getFillColour());
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.0f);

    // The text of the on state is a little lighter than that of the off state.
    g.setColour (juce::Colour (getToggleState() ? 0xffbbbbbb : 0xffaaaaaa));
    g.setFont (makeFont (15.0f, 0, KivConstants::Editor::typefaceName));
    g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 2);
}
