#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The browser's folder combo: it paints the shown path itself, right-aligned so that a long
    path shows its end, and a small arrow. No keyboard focus. Message thread. */
class KivFileBrowserComboBoxComponent : public juce::ComboBox
{
public:
    KivFileBrowserComboBoxComponent();

    void paint (juce::Graphics&) override;

    juce::Colour textColour { 0xffbbbbbb };
    bool alignRight = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivFileBrowserComboBoxComponent)
};
