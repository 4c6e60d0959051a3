#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class IKivLookAndFeel;

/** A triangle arrow of the preset bar, on exactly while the mouse button is held on it, so a
    parameter attached to it is 1 while pressed and 0 again at the release. Message thread. */
class KivArrowButtonComponent : public juce::Button
{
public:
    KivArrowButtonComponent (IKivLookAndFeel& lookAndFeel, int pointsLeft);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool, bool) override;

    IKivLookAndFeel& lookAndFeel;
    const int pointsLeft;
    bool momentary = true;
};
