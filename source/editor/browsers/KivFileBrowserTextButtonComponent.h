#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The flat text button of the preset browser's bottom row ("-", "+", "RELOAD", "OPEN FOLDER...",
    "CLOSE"). With flash set, every click leaves it on for 200 ms, so its listeners always hear a
    click with the toggle state on. Message thread only. */
class KivFileBrowserTextButtonComponent : public juce::Button,
                                          private juce::Timer
{
public:
    KivFileBrowserTextButtonComponent();
    ~KivFileBrowserTextButtonComponent() override;

    void clicked() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    bool flash = false;
    juce::String text;
    float scale = 1.0f;   // text height 19 x scale

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivFileBrowserTextButtonComponent)
};
