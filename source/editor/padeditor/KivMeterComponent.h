#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The record page's input meter: two bars (upper and lower level, 0..1) and the trigger
    threshold, a line the user drags up and down. Message thread only. */
class KivMeterComponent : public juce::Component
{
public:
    KivMeterComponent() = default;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    int margin = 20;
    float upperLevel = 0.0f, lowerLevel = 0.0f;
    float threshold = 0.0f;
    bool dragging = false;

    /** The threshold line's x; the line is grabbed within 4 pixels of it. */
    float thresholdX() const;
    bool isOnThreshold (float x) const;

private:

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivMeterComponent)
};
