#pragma once

#include "editor/shell/IKivPresetPopupMenu.h"
#include "editor/shell/KivProblemReport.h"
#include "editor/shell/platform/KivFileChooser.h"

class IKivProcessor;
class IKivProcessorInterface;
class IKivSampler;
class KivPropertiesBase;
class Params;

/** The options menu of the preset bar: kit-wide commands, rebuilt at each opening so its
    enabled and ticked states follow the kit. Failures of the commands that report them (the
    copies of the samples, the default preset) are shown to the user. Message thread only. */
class KivPopupMenu : public IKivPresetPopupMenu
{
public:
    enum ItemId
    {
        loadInit = 2, reloadSamples = 3, copyToPresetFolder = 4, setDefault = 5, loadDefault = 6,
        copyToFolder = 7, generalMidiNames = 8, lockNotes = 9, lockNames = 10, sequencedOutputs = 11,
        randomSamples = 12, lockOutputs = 13
    };

    KivPopupMenu (IKivProcessor& core, IKivProcessorInterface& processor, Params& params,
                  KivPropertiesBase& settings, IKivSampler& sampler, KivProblemReport report);
    ~KivPopupMenu() override;

    /** The component the folder chooser of "Copy Samples to Directory..." opens inside. */
    void setDialogParent (juce::Component& parent) { dialogParent = &parent; }

    juce::PopupMenu showMenu() override;
    void optionsMenuCallback (int result) override;

    static inline const juce::String copyFailedTitle { "KIV-Beat: Samples not copied" };
    static inline const juce::String defaultFailedTitle { "KIV-Beat: Default preset not saved" };

private:
    void copySamplesToChosenFolder();
    void assignSequencedOutputs();
    void randomiseSamples();
    void reportIfFailed (const juce::String& title, const juce::Result& result);

    IKivProcessor& core;
    IKivProcessorInterface& processor;
    Params& params;
    KivPropertiesBase& settings;
    IKivSampler& sampler;
    KivProblemReport report;
    std::unique_ptr<IKivFileChooser> chooser;
    juce::Component* dialogParent = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivPopupMenu)
};
