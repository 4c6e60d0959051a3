#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One band type of the type choice's menu, drawn as its picture. */
class FilterTypeComboBoxItem : public juce::PopupMenu::CustomComponent
{
public:
    FilterTypeComboBoxItem (int bandType, int size);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void getIdealSize (int& width, int& height) override;

    const int type;
    bool hovered = false;
    int idealWidth, idealHeight;
};
