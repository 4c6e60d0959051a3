#pragma once

// The preset services of a processor for tests of code that lists, steps and loads presets:
// the folder and the current path are set by the test, every load is recorded.

#include "interfaces/IKivProcessorInterface.h"

class FakePresetProcessor : public IKivProcessorInterface
{
public:
    void loadPreset (const juce::String& path) override        { loadedPaths.add (path); }
    juce::String getPresetPath() override                      { return presetPath; }
    juce::String getPresetName() override                      { return {}; }
    juce::Result savePreset (const juce::String&) override     { return juce::Result::ok(); }
    void setPresetPath (const juce::String& path) override     { presetPath = path; }
    void setPresetName (const juce::String&) override          {}
    juce::String getPresetFolder() override                    { return presetFolder; }
    void undo() override                                       {}
    void redo() override                                       {}

    juce::String presetFolder;
    juce::String presetPath;
    juce::StringArray loadedPaths;
};
