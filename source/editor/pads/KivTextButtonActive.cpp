#include "editor/pads/KivTextButtonActive.h"

KivTextButtonActive::KivTextButtonActive (const juce::String& text)
    : KivTextButton (text, false)
{
    blinkTimer.setAllowed (getToggleState());
}

KivTextButtonActive::~KivTextButtonActive() = default;

// The button calls this for every change of its toggle state, notified or not.
void KivTextButtonActive::buttonStateChanged()
{
    KivTextButton::buttonStateChanged();
    blinkTimer.setAllowed (getToggleState());
}

void KivTextButtonActive::step()
{
    if (! getToggleState())
        return;

    blink = ! blink;
    repaint();
}

// While on: no hover brightening, and the dark half of the blink multiplies the on colour's
// red, green and blue by 10/13. The public colours are restored afterwards.
void KivTextButtonActive::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    if (! getToggleState())
    {
        KivTextButton::paintButton (g, highlighted, down);
        return;
    }

    const auto savedOn = onColour;
    const auto savedHover = isHovered;
    isHovered = false;

    if (! blink)
    {
        constexpr float factor = 10.0f / 13.0f;
        onColour = juce::Colour ((juce::uint8) (savedOn.getRed() * factor), (juce::uint8) (savedOn.getGreen() * factor),
                                 (juce::uint8) (savedOn.getBlue() * factor), savedOn.getAlpha());
    }

    KivTextButton::paintButton (g, highlighted, down);
    onColour = savedOn;
    isHovered = savedHover;
}
