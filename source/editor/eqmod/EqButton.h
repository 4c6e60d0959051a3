#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The band editor's icon buttons: 0 cross (remove), 1 power (band on), 2 headphones (listen),
    3 up-down arrows (invert gain). Drawn in the button's juce::Label::textColourId.
    A momentary button is on only while pressed and notifies once per press, on the press. */
class EqButton : public juce::ToggleButton
{
public:
    enum Icon : int { cross = 0, power = 1, headphones = 2, upDown = 3 };

    EqButton (int iconType, bool isMomentary);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    /** The icon in its 10 x 10 design box. */
    static juce::Path makeIconPath (int iconType);

    const int type;
    bool hovered = false;
    const bool momentary;
    float iconMargin = 3.0f;
};
