#include "editor/shell/KivTextButton.h"

#include "editor/shell/KivDrawingUtilities.h"
#include "editor/shell/KivFonts.h"
#include "editor/shell/KivMomentaryPress.h"
#include "model/KivConstants.h"

KivTextButton::KivTextButton (const juce::String& text, bool isMomentary)
    : juce::ToggleButton (text), momentary (isMomentary)
{
    setName (text);
    setClickingTogglesState (true);
    setSize (600, 400);
    setWantsKeyboardFocus (false);
    setBufferedToImage (true);
}

KivTextButton::~KivTextButton() = default;

void KivTextButton::mouseEnter (const juce::MouseEvent& event)
{
    isHovered = true;
    repaint();
    juce::ToggleButton::mouseEnter (event);
}

void KivTextButton::mouseExit (const juce::MouseEvent& event)
{
    isHovered = false;
    repaint();
    juce::ToggleButton::mouseExit (event);
}

void KivTextButton::mouseDown (const juce::MouseEvent& event)
{
    if (momentary)
        KivMomentaryPress::press (*this);
    else
        juce::ToggleButton::mouseDown (event);
}

void KivTextButton::mouseUp (const juce::MouseEvent& event)
{
    isHovered = false;

    if (momentary)
        KivMomentaryPress::release (*this);
    else
        juce::ToggleButton::mouseUp (event);
}

juce::Colour KivTextButton::getFillColour() const
{
    auto fill = (getToggleState() && isEnabled()) ? onColour : offColour;
    return isHovered ? fill.brighter (0.2f) : fill;
}

juce::Colour KivTextButton::getCaptionColour() const
{
    if (customTextColour.getAlpha() == 0)
        return juce::Colour (0xffbbbbbb);

    return getToggleState() ? customTextColour : customTextColour.withAlpha ((juce::uint8) 0xcc);
}

void KivTextButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.fillAll (getFillColour());
    g.setColour (juce::Colour (outlineColour));
    g.drawRect (getLocalBounds(), 1);
    g.setFont (makeFont (15.0f, 0, KivConstants::Editor::typefaceName));
    g.setColour (getCaptionColour());
    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 2, 0.0f);

    // JUCE's button repaints itself when it gains or loses the keyboard.
    if (hasKeyboardFocus (false))
        drawKeyboardFocusOutline (g, getLocalBounds());
}

// JUCE's button answers Return with a click one message later, which turns a momentary button on
// and leaves it so: pressed and let go at once instead, its owner hears a press and a release as
// from the mouse.
bool KivTextButton::keyPressed (const juce::KeyPress& key)
{
    if (! momentary || ! isEnabled() || ! key.isKeyCode (juce::KeyPress::returnKey))
        return juce::ToggleButton::keyPressed (key);

    // The press may close the box that holds it (CANCEL).
    const juce::Component::SafePointer<KivTextButton> safeThis (this);
    KivMomentaryPress::press (*this);

    if (safeThis != nullptr)
        KivMomentaryPress::release (*this);

    return true;
}
