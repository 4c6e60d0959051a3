/*
 * Makes a slider's text box cover the whole slider in grey and let clicks through, and remembers
 * the last one made.
 */
#include "editor/shell/SliderLookAndFeel.h"

juce::Label* SliderLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = KivLookAndFeel::createSliderTextBox (slider);
    label->setColour (juce::Label::textColourId, juce::Colour (0xffaaaaaa));
    label->setInterceptsMouseClicks (false, true);
    textBox = label;
    return label;
}

juce::Slider::SliderLayout SliderLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    juce::Slider::SliderLayout layout;
    // The slider and its text box share the full bounds, so the value text lies over the bar.
    layout.sliderBounds = slider.getLocalBounds();
    layout.textBoxBounds = slider.getLocalBounds();
    return layout;
}
