#pragma once

#include "editor/shell/KivLookAndFeel.h"

/** The look-and-feel of a bar slider: the value text lies over the whole bar, in 0xffaaaaaa, and
    lets clicks through to the slider. The slider asks for the last text box made, to open its
    editor on a click (KivSliderComponent). */
class SliderLookAndFeel : public KivLookAndFeel
{
public:
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    /** The text box made last; not owned (its slider owns it); null before the first. */
    juce::Label* textBox = nullptr;
};

/** The sample browser's bar slider: the same look under its own name. */
class FileBrowserSliderLookAndFeel : public SliderLookAndFeel
{
};
