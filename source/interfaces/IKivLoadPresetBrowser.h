#pragma once

#include <juce_core/juce_core.h>

/*  What the preset browser may ask of the processor: load a preset and name the
    current one. Message thread only. */
class IKivLoadPresetBrowser
{
public:
    virtual ~IKivLoadPresetBrowser() = default;

    virtual void loadPreset (const juce::String& path) = 0;
    virtual juce::String getPresetPath() = 0;
    virtual juce::String getPresetName() = 0;
};
