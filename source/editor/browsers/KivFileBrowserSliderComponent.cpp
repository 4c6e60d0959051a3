/*
 * A 0 .. 1 slider with step 0.001 and its text box above. Its text converts between the slider
 * value and the preview gain in dB.
 */
#include "editor/browsers/KivFileBrowserSliderComponent.h"

KivFileBrowserSliderComponent::KivFileBrowserSliderComponent()
{
    setRange (0.0, 1.0, (double) 0.001f);
    setTextBoxStyle (juce::Slider::TextBoxAbove, false, 20, 80);
}

// The preview player's gain is value / 0.75, so 0.75 reads 0 dB and 1 reads 2.5 dB.
juce::String KivFileBrowserSliderComponent::getTextFromValue (double value)
{
    // 1.3333334 is 1 / unityValue. Zero gain, or anything below -100 dB, reads -100 dB.
    const auto gain = (float) value * 1.3333334f;
    auto db = gain > 0.0f ? 20.0f * std::log10 (gain) : -100.0f;
    db = juce::jmax (db, -100.0f);
    return juce::String (db, 1) + " dB";
}

double KivFileBrowserSliderComponent::getValueFromText (const juce::String& text)
{
    const auto db = (float) text.getDoubleValue();

    if (db <= -100.0f)
        return 0.0;

    // 0.1660964 is log2(10) / 20, so this is 10^(db/20) scaled. For example, 6 dB gives about 0.75
    // x 2 = 1.5.
    return unityValue * std::pow (2.0, db * 0.1660964);
}

void KivFileBrowserSliderComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (fillColour));
    g.setColour (barColour);
    g.fillRect (getBarArea());
}
