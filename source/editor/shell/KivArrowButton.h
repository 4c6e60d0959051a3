#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A triangle button for previous/next steps, momentary by default (see KivButton). Made by
    KivLookAndFeelSpecial as the arrows of a number field, it points up or down and turns off on
    release without a notification, so the field steps once per press. */
class KivArrowButton : public juce::Button
{
public:
    explicit KivArrowButton (bool upOrLeft);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool, bool) override;

    /** The triangle in local coordinates for the current flags and size. */
    juce::Path getTriangle() const;

    bool momentary = true;
    bool upOrLeft;
    bool sliderButton = false;
    bool isHovered = false;
    juce::Colour toggledColour { 0xff858585 };
};
