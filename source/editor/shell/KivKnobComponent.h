#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The arc knob with its value above and a caption below, used for nearly every continuous pad
    and mapping parameter. Owners set `bipolar` (the arc starts at 12 o'clock) and `arcColour`
    after construction. Painted into a cached image. Message thread only. */
class KivKnobComponent : public juce::Slider
{
public:
    explicit KivKnobComponent (const juce::String& caption);
    ~KivKnobComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Pointer angle in radians, clockwise from 12 o'clock: -2.355 at the start, 2.355 at the end. */
    float getPointerAngle();

    bool bipolar = false;
    juce::Colour arcColour { 0xffae2012 };
    std::unique_ptr<juce::Label> captionLabel;

    static constexpr float startAngle = -2.355f;
    static constexpr float sweep = 4.71f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivKnobComponent)
};
