#pragma once

#include "interfaces/IKivLoadPresetBrowser.h"

/*  The preset services of the processor, used by the engine for program changes and
    preset stepping and by the preset bar and toolbar. Message thread only. */
class IKivProcessorInterface : public IKivLoadPresetBrowser
{
public:
    ~IKivProcessorInterface() override = default;

    /** Saves the kit as a preset file and makes it the current preset. A failed save changes
        neither the preset's name and path nor the file, and says why. */
    virtual juce::Result savePreset (const juce::String& path) = 0;

    /** The folder of the current preset, or the user's music folder. */
    virtual juce::String getPresetFolder() = 0;

    /** A second preset folder tree for the preset menus; none unless overridden. */
    virtual juce::String getSecondaryPresetsDirectory() { return {}; }

    virtual void undo() = 0;
    virtual void redo() = 0;
};
