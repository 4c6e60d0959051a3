#include "editor/browsers/KivFileBrowserTextButtonComponent.h"

#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"

KivFileBrowserTextButtonComponent::KivFileBrowserTextButtonComponent()
    : juce::Button ("no name")
{
}

KivFileBrowserTextButtonComponent::~KivFileBrowserTextButtonComponent()
{
    stopTimer();
}

// Runs before the listeners hear the click: a second click within 200 ms toggled the state off,
// so turn it on again for them.
void KivFileBrowserTextButtonComponent::clicked()
{
    if (flash)
    {
        setToggleState (true, juce::dontSendNotification);
        startTimer (200);
    }
}

void KivFileBrowserTextButtonComponent::timerCallback()
{
    stopTimer();
    setToggleState (false, juce::dontSendNotification);
    repaint();
}

void KivFileBrowserTextButtonComponent::paintButton (juce::Graphics& g, bool, bool isDown)
{
    const juce::Colour light (0xffaaaaaa), dark (0xff121212);
    auto fill = isDown ? light : light.interpolatedWith (dark, 0.8f);
    auto textColour = isDown ? dark : light;

    g.setColour (fill);
    g.fillRect (1, 1, getWidth() - 1, getHeight() - 1);

    if (! isEnabled())   // false also when a parent is disabled
        textColour = juce::Colour (0xff777777);

    g.setColour (textColour);
    g.setFont (makeFont (19.0f * scale, 0, KivConstants::Editor::typefaceName));
    g.drawText (text, 4, 0, getWidth() - 8, getHeight(), juce::Justification::centred, true);
}
