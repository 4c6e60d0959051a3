/*
 * A text button whose momentary mode hands press and release to KivMomentaryPress, and which
 * otherwise uses the Button's click toggling. It paints by mixing its two colours according to its
 * toggle state.
 */
#include "editor/shell/KivButton.h"

#include "editor/shell/KivFonts.h"
#include "editor/shell/KivMomentaryPress.h"
#include "model/KivConstants.h"

KivButton::KivButton (const juce::String& buttonText, bool isMomentary)
    : juce::Button ({}), momentary (isMomentary), text (buttonText)
{
    setButtonText (buttonText);
    // Needed for non-momentary mode, where each click flips the state.
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

KivButton::~KivButton() = default;

void KivButton::mouseDown (const juce::MouseEvent& event)
{
    if (momentary)
        KivMomentaryPress::press (*this);
    else
        juce::Button::mouseDown (event);
}

void KivButton::mouseUp (const juce::MouseEvent& event)
{
    // In momentary mode the Button's own mouseUp is skipped, so no ordinary click toggle happens
    // on release.
    if (momentary)
        KivMomentaryPress::release (*this);
    else
        juce::Button::mouseUp (event);
}

void KivButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto on = getToggleState();
    // The fill leans toward the text colour when on (mix 0.3) and toward the background when off
    // (mix 0.8), and the caption takes the opposite colour.
    g.fillAll (textColour.interpolatedWith (backgroundColour, on ? 0.3f : 0.8f));
    g.setColour (on ? backgroundColour : textColour);
    g.setFont (makeFont (fontHeight, 0, KivConstants::Editor::typefaceName));
    // The caption may wrap onto two lines to fit the bounds.
    g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 2, 0.0f);
}

void KivButton::setBackgroundColour (juce::Colour colour)
{
    backgroundColour = colour;
}
