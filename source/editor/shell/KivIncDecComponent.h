#pragma once

#include "editor/shell/KivLookAndFeelSpecial.h"

/** A number field with increment and decrement arrows; dragging vertically on the arrows changes
    the value and lands on whole numbers, a press on an arrow steps once by the interval. The owner
    sets range and interval. No keyboard focus. Message thread only. */
class KivIncDecComponent : public juce::Slider
{
public:
    KivIncDecComponent();
    ~KivIncDecComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    double snapValue (double attemptedValue, juce::Slider::DragMode) override;

private:
    KivLookAndFeelSpecial lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivIncDecComponent)
};
