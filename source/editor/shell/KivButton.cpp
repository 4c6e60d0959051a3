#include "editor/shell/KivButton.h"

#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"

KivButton::KivButton (const juce::String& buttonText, bool isMomentary)
    : juce::Button ({}), momentary (isMomentary), text (buttonText)
{
    setButtonText (buttonText);
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

KivButton::~KivButton() = default;

void KivButton::pressMomentary (juce::Button& button)
{
    button.setToggleState (true, juce::sendNotification);
    button.repaint();
}

void KivButton::releaseMomentary (juce::Button& button, bool notify)
{
    button.setToggleState (false, notify ? juce::sendNotification : juce::dontSendNotification);
    button.repaint();
}

void KivButton::mouseDown (const juce::MouseEvent& event)
{
    if (momentary)
        pressMomentary (*this);
    else
        juce::Button::mouseDown (event);
}

void KivButton::mouseUp (const juce::MouseEvent& event)
{
    if (momentary)
        releaseMomentary (*this, true);
    else
        juce::Button::mouseUp (event);
}

void KivButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto on = getToggleState();
    g.fillAll (textColour.interpolatedWith (backgroundColour, on ? 0.3f : 0.8f));
    g.setColour (on ? backgroundColour : textColour);
    g.setFont (makeFont (fontHeight, 0, KivConstants::Editor::typefaceName));
    g.drawFittedText (text, getLocalBounds(), juce::Justification::centred, 2, 0.0f);
}

void KivButton::setBackgroundColour (juce::Colour colour)
{
    backgroundColour = colour;
}
