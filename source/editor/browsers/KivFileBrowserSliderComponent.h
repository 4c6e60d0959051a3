#pragma once

#include "editor/shell/KivSliderComponent.h"

/** The preview volume: a bar slider 0 .. 1 whose text shows and takes the preview gain in dB
    (0.75 is 0 dB). A click without a drag opens the text for typing. Message thread.
    Its tooltip is juce::Slider's own: a second SettableTooltipClient base made it unreachable. */
class KivFileBrowserSliderComponent : public KivSliderComponent
{
public:
    KivFileBrowserSliderComponent();

    juce::String getTextFromValue (double value) override;
    double getValueFromText (const juce::String& text) override;
    /** The bar alone, without the frame of the editor's other bars. */
    void paint (juce::Graphics&) override;

    /** The slider value the preview player plays at unity gain. */
    static constexpr double unityValue = 0.75;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivFileBrowserSliderComponent)
};
