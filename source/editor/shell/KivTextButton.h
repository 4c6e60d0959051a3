#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The flat switch with a caption used for most switches of the editor; momentary or toggling
    (see KivButton). Painted into a cached image. No keyboard focus unless its owner gives it one
    (the buttons of a box in front): then it is outlined while it has the keyboard, and Return
    presses it as a click does (a momentary one is pressed and let go). Message thread only. */
class KivTextButton : public juce::ToggleButton
{
public:
    KivTextButton (const juce::String& text, bool momentary);
    ~KivTextButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool, bool) override;
    bool keyPressed (const juce::KeyPress&) override;

    /** The fill of the current state: off, or on while enabled; brighter while hovered. */
    juce::Colour getFillColour() const;
    /** 0xffbbbbbb while customTextColour is transparent; else it, at alpha 0xcc while off. */
    juce::Colour getCaptionColour() const;

    bool momentary;
    bool isHovered = false;
    juce::Colour offColour { 0xff363636 };
    juce::Colour onColour { 0xff5e5e5e };
    juce::Colour customTextColour { 0x00000000 };

    static constexpr juce::uint32 outlineColour = 0x1a565656;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivTextButton)
};
