#pragma once

#include "editor/shell/KivLookAndFeelBase.h"

/** The look-and-feel of the number field (KivIncDecComponent): arrow buttons that step once per
    press and a centred value text. */
class KivLookAndFeelSpecial : public KivLookAndFeelBase
{
public:
    juce::Button* createSliderButton (juce::Slider&, bool isIncrement) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
};
