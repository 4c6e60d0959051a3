#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preview's play toggle: a triangle pointing right with 5 px margins. Message thread.
    Its tooltip is juce::Button's own: a second SettableTooltipClient base made it unreachable. */
class KivFileBrowserArrowButton : public juce::Button
{
public:
    KivFileBrowserArrowButton();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool, bool) override;

    /** The triangle's colour in the current state. */
    juce::Colour getArrowColour() const;

    bool momentary = false;
    bool isPressed = false;
    bool isHovered = false;
    juce::Colour toggledColour { 0xff858585 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivFileBrowserArrowButton)
};
