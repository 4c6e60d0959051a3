#pragma once

// The preset services of a processor for tests of code that lists, steps and loads presets:
// the folder and the current path are set by the test, every load is recorded.

#include "support/NullKivProcessor.h"

class FakePresetProcessor : public NullKivProcessor
{
public:
    void loadPreset (const juce::String& path) override        { loadedPaths.add (path); }
    juce::String getPresetPath() override                      { return presetPath; }
    void setPresetPath (const juce::String& path) override     { presetPath = path; }
    juce::String getPresetFolder() override                    { return presetFolder; }

    juce::String presetFolder;
    juce::String presetPath;
    juce::StringArray loadedPaths;
};
