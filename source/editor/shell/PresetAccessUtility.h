#pragma once

#include "editor/shell/KivProblemReport.h"
#include "editor/shell/platform/KivFileChooser.h"

class IKivProcessorInterface;
class KivPropertiesBase;

/** The save flow of the toolbar's save button: a "Save preset." chooser that starts in the
    current preset's folder (else the folder of the last save, else the preset folder), the
    preset extension appended by the chooser when the chosen name lacks it (Linux dialogs do not
    add it; the chooser's question before overwriting is asked about the name with it), the
    kit written through the processor and, only when that worked, the folder remembered. A failed
    write is reported and changes nothing else. Message thread only. */
class PresetAccessUtility
{
public:
    PresetAccessUtility (IKivProcessorInterface& processor, juce::Component& parent, KivPropertiesBase& settings,
                         const juce::String& defaultFolder, KivProblemReport report);

    /** Returns at once; the save finishes when the chooser answers. */
    void savePreset();

    static inline const juce::String settingsKey { "PreviousSampleSavePathKey" };
    static inline const juce::String failedTitle { "KIV-Beat: Preset not saved" };

private:
    void saveTo (const juce::String& path);

    std::unique_ptr<IKivFileChooser> chooser;
    IKivProcessorInterface& processor;
    juce::Component& parent;
    KivPropertiesBase& settings;
    const juce::String defaultFolder;
    KivProblemReport report;
};
