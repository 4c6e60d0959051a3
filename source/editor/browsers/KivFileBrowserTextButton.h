#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The browser's flat text toggle (tabs, "PREVIEW"). A momentary one is on while held and
    notifies at press and release. No keyboard focus; painted into a cached image. Message thread.
    Its tooltip is juce::Button's own: a second SettableTooltipClient base made it unreachable. */
class KivFileBrowserTextButton : public juce::ToggleButton
{
public:
    KivFileBrowserTextButton (const juce::String& text, bool momentary);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool, bool) override;

    /** The fill of the current state (on colour when on and enabled), a sixth brighter hovered. */
    juce::Colour getFillColour() const;

    juce::String text;
    bool momentary;
    bool isPressed = false;
    bool isHovered = false;
    juce::Colour offColour { 0xff363636 };
    juce::Colour onColour { 0xff5e5e5e };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivFileBrowserTextButton)
};
