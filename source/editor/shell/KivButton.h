#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A text button with an inverting two-colour look: dark with a light caption while off, light
    with a dark caption while on.

    Momentary mode: the button is on exactly while the mouse button is held on it. The press
    turns it on and the release off, each with click and state notifications, so a listener,
    onClick or an attachment sees a press and a release; an owner that acts once per press acts
    only while getToggleState() is true. Otherwise every click toggles it. No keyboard focus.
    Message thread only. */
class KivButton : public juce::Button
{
public:
    KivButton (const juce::String& text, bool momentary);
    ~KivButton() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** Stores the dark colour (also the fill behind an icon button's icon); does not repaint. */
    virtual void setBackgroundColour (juce::Colour colour);

    bool momentary;
    juce::String text;
    float fontHeight = 13.0f;
    juce::Colour backgroundColour { 0xff1c1c1e };
    juce::Colour textColour { 0xffa0a0a0 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivButton)
};
