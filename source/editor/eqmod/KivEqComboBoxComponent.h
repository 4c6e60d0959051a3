#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The slope choice of the band editor: only its text and a small triangle are drawn; it takes no
    keys and no keyboard focus. */
class KivEqComboBoxComponent : public juce::ComboBox
{
public:
    KivEqComboBoxComponent();

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    juce::Font font { 14.0f };
};
