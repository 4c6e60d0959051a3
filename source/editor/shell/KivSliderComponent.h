#pragma once

#include "editor/shell/SliderLookAndFeel.h"

/** A flat bar slider whose value text lies over the bar (master volume, pad-list volume and pan,
    loop fade). A drag changes the value (right or up raises it, 100 pixels for the whole range); a
    click without a drag opens the number editor over the bar. Owners set `vertical`, `barColour`
    and `bipolar` right after construction. No keyboard focus. Message thread only. */
class KivSliderComponent : public juce::Slider
{
public:
    /** The flag is kept for the owners that pass it; every new slider is horizontal, owners that
        want a vertical bar set `vertical` afterwards. */
    explicit KivSliderComponent (bool flag = false);
    ~KivSliderComponent() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** The filled part of the bar in local coordinates for the current value. */
    juce::Rectangle<float> getBarArea() const;

    bool vertical = false;
    juce::Colour barColour { 0xff6f6f6f };
    bool bipolar = false;

    static constexpr juce::uint32 fillColour = 0xff363636;
    static constexpr juce::uint32 outlineColour = 0x1a565656;

private:
    std::unique_ptr<SliderLookAndFeel> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivSliderComponent)
};
