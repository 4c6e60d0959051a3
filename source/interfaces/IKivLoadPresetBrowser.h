#pragma once

#include <juce_core/juce_core.h>

/*  What the preset browser may ask of the processor: load a preset and read or replace the
    current preset's path and name. Message thread only. */
class IKivLoadPresetBrowser
{
public:
    virtual ~IKivLoadPresetBrowser() = default;

    virtual void loadPreset (const juce::String& path) = 0;
    virtual juce::String getPresetPath() = 0;
    virtual juce::String getPresetName() = 0;

    /** Replace the stored current preset path or name; nothing is loaded or announced. */
    virtual void setPresetPath (const juce::String& path) = 0;
    virtual void setPresetName (const juce::String& name) = 0;
};
