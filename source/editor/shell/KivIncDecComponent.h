#pragma once

#include "editor/shell/KivLookAndFeelSpecial.h"

/** A number field with increment and decrement arrows; dragging vertically on the arrows changes
    the value and lands on whole numbers, a press on an arrow steps once by the interval. The owner
    sets range and interval. No keyboard focus unless the owner makes it one stop of Tab
    (takeKeyboardFocusAsOne). Message thread only. */
class KivIncDecComponent : public juce::Slider
{
public:
    KivIncDecComponent();
    ~KivIncDecComponent() override;

    /** The field takes the keyboard as one part: Up and Right step it up by the interval, Down and
        Left down (JUCE's slider keys), Return and Escape go on to its owner, and its arrows take
        no focus of their own (a click on one gives it to the field). Outlined while it has the
        keyboard. */
    void takeKeyboardFocusAsOne();

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    double snapValue (double attemptedValue, juce::Slider::DragMode) override;

private:
    KivLookAndFeelSpecial lookAndFeel;
    bool focusedAsOne = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivIncDecComponent)
};
