#pragma once

#include "editor/shell/KivComboBoxComponent.h"
#include "editor/shell/KivTextButton.h"
#include "editor/shell/platform/KivFileChooser.h"

class IKivProcessor;

/** "Global Settings": the octave number of middle C ("octave") and the sample root folder that
    kit paths are made relative to ("sampledirectory"), both user settings shared by every
    instance; a link to the factory presets and the credit of the stretching library. The values
    are read once, when it is built. It removes itself from its parent when closed. Message
    thread only. */
class KivSettingsComponent : public juce::Component
{
public:
    KivSettingsComponent (IKivProcessor& processor, juce::Component& parent);
    ~KivSettingsComponent() override;

    /** Adds the dialog to its parent, visible and on top; showing it again changes nothing. */
    void show();
    void close();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The download address: fixed here, never read from anywhere. */
    static inline const juce::String downloadAddress { "https://www.kivora-soundworks.com/downloads/presets/kiv-beat-presets.zip" };
    static inline const juce::String title { "Global Settings" };

    /** Opens its fixed https address through the desktop opener (no shell). */
    struct DownloadLink : public juce::HyperlinkButton
    {
        DownloadLink();
        void clicked() override;
    };

private:
    void chooseFolder();

    IKivProcessor& processor;
    juce::Component& parent;

public:
    KivTextButton closeButton { "X", true };
    juce::Label middleCLabel;
    KivComboBoxComponent octaveBox;
    juce::Label sampleFolderLabel;
    juce::TextEditor sampleFolderEditor;
    KivTextButton browseButton { "...", true };
    DownloadLink downloadLink;
    juce::Label creditLabel;

private:
    std::unique_ptr<IKivFileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivSettingsComponent)
};
