/*
 * Paints a momentary switch whose caption is drawn upright, turned a quarter turn anticlockwise
 * over the base button's own fill, so it reads from bottom to top.
 */
#include "editor/shell/KivTextVerticalButton.h"

#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"

KivTextVerticalButton::KivTextVerticalButton (const juce::String& text)
    : KivTextButton ({}, true), verticalText (text)
{
}

KivTextVerticalButton::~KivTextVerticalButton() = default;

void KivTextVerticalButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    KivTextButton::paintButton (g, highlighted, down);

    g.setColour (juce::Colour (0xffbbbbbb));
    g.setFont (makeFont (15.0f, 1, KivConstants::Editor::typefaceName));

    const juce::Graphics::ScopedSaveState saved (g);
    const auto h = (float) getHeight();
    // Turning anticlockwise about the bottom-left corner maps a box H wide and W tall placed at
    // (0, H) onto the whole button, with the text running upward.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, 0.0f, h));
    g.drawFittedText (verticalText, 0, getHeight(), getHeight(), getWidth(), juce::Justification::centred, 1, 1.0f);
}
