#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The compressor page's transfer curve: output level over input level from -60 to 0 dB for the
    threshold, knee width and ratio the knobs set (attack and release do not change it). 80 x 80.
    Message thread only. */
class KivCompressorView : public juce::Component
{
public:
    void paint (juce::Graphics&) override;

    /** Output level in dB for an input level in dB. */
    float outputLevel (float inputDb) const;

    void setRatio (float newRatio)
    {
        ratio = newRatio;
        slope = 1.0f / ratio - 1.0f;
    }

    float threshold = -10.0f;
    float kneeWidth = 0.0f;
    float ratio = 1.0f;
    float slope = 0.0f;
};
