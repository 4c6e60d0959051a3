#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The type choice's own look: its menu is a dark translucent panel. */
class CustomComboBoxLookAndFeel : public juce::LookAndFeel_V4
{
public:
    CustomComboBoxLookAndFeel();

    void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height, const juce::PopupMenu::Options&) override;
};
