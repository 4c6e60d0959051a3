#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A flat combo box that draws its own text and arrow; the list is JUCE's pop-up with the
    look-and-feel's options. Owners set `textColour` and `alignRight` after construction. No
    keyboard focus. Message thread only. */
class KivComboBoxComponent : public juce::ComboBox
{
public:
    KivComboBoxComponent();
    ~KivComboBoxComponent() override;

    void paint (juce::Graphics&) override;

    /** The down-pointing arrow at the right edge for the current size. */
    juce::Path getArrow() const;

    juce::Colour textColour { 0xffbbbbbb };
    bool alignRight = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivComboBoxComponent)
};
