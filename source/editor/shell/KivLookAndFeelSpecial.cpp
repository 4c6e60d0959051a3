/*
 * Supplies the number field's arrow buttons and its value label, with a lighter text colour than
 * the knob's.
 */
#include "editor/shell/KivLookAndFeelSpecial.h"

#include "editor/shell/KivArrowButton.h"

juce::Button* KivLookAndFeelSpecial::createSliderButton (juce::Slider&, bool isIncrement)
{
    auto* button = new KivArrowButton (isIncrement);
    // Drawn slightly transparent.
    button->setAlpha (0.8f);
    button->sliderButton = true;
    return button;
}

juce::Label* KivLookAndFeelSpecial::createSliderTextBox (juce::Slider&)
{
    auto* label = new juce::Label();
    label->setColour (juce::Label::textColourId, juce::Colour (0xffbbbbbb));
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setJustificationType (juce::Justification::centred);
    return label;
}
