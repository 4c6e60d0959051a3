/*
 * Draws the chosen text centred and a small down-pointing triangle near the right edge, in place
 * of the usual combo box face.
 */
#include "editor/eqmod/KivEqComboBoxComponent.h"

KivEqComboBoxComponent::KivEqComboBoxComponent()
{
    setEditableText (false);
    setWantsKeyboardFocus (false);
}

void KivEqComboBoxComponent::paint (juce::Graphics& g)
{
    const auto colour = findColour (juce::ComboBox::textColourId);
    g.setFont (font);
    g.setColour (colour);
    g.drawFittedText (getText(), getLocalBounds(), juce::Justification::centred, 2, 0.0f);

    const float h = (float) getHeight();
    // With h = 24 and width 100, e = 72, so the triangle spans x 75 to 81 at y 9 and has its tip
    // at (78, 15).
    const float e = (float) getWidth() - 0.5f * h - 16.0f;
    juce::Path triangle;
    triangle.addTriangle (e + 0.125f * h, 0.375f * h, e + 0.375f * h, 0.375f * h, e + 0.25f * h, 0.625f * h);
    g.fillPath (triangle);
}

void KivEqComboBoxComponent::resized()
{
    // The inner label keeps no bounds: paint draws the only visible text.
    setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
}
