#pragma once

// The processor as the sampler, the engine and the preset code see it, answering every call with
// nothing: empty texts, ok results, no files. Fakes derive from it and override only what their
// tests watch, so a new processor call costs one line here instead of one in every fake.
#include "interfaces/IKivProcessor.h"
#include "interfaces/IKivProcessorInterface.h"

#include <stdexcept>

class NullKivProcessor : public IKivProcessor,
                         public IKivProcessorInterface
{
public:
    // IKivProcessor
    void suspendProcessing (bool) override {}
    void waitForAudioBlockEnd() override {}
    // These two hand out objects that belong to a real processor: a fake that needs one owns it.
    KivMidiKeyboardState& getMidiKeyboardState() override { throw std::logic_error ("no keyboard state here"); }
    KivInputRecorder& getInputRecorder() override { throw std::logic_error ("no input recorder here"); }
    void commitPad (const KivPad&) override {}
    void commitChangedPads (juce::OwnedArray<KivPad>&) override {}
    void applyPad (const KivPad&) override {}
    juce::Result saveDefaultPreset() override { return juce::Result::ok(); }
    void loadDefaultPreset() override {}
    void setGeneralMidiDrumNames() override {}
    void notifyNoteNamesChanged() override {}
    void loadInitPreset (bool) override {}
    void reloadSamples() override {}
    juce::Result copySamplesToPresetDirectory() override { return juce::Result::ok(); }
    juce::Result copySamplesToDirectory (const juce::String&) override { return juce::Result::ok(); }
    float getBpm() override { return 120.0f; }
    float getCurrentSampleRate() override { return 44100.0f; }
    std::unique_ptr<juce::XmlElement> createPadXml (int, const juce::String&) override { return {}; }
    void loadPad (std::unique_ptr<juce::XmlElement>, int, const juce::String&) override {}
    void readMetaData (const juce::File&, int, int) override {}

    // IKivSampleBrowser
    void setProperty (const juce::String&, const juce::String&) override {}
    juce::String getProperty (const juce::String&) override { return {}; }
    void saveKitFavourites (const juce::StringArray&) override {}
    juce::StringArray loadKitFavourites() override { return {}; }
    void saveSampleFavourites (const juce::StringArray&) override {}
    juce::StringArray loadSampleFavourites() override { return {}; }
    juce::String getSamplePath (int, int) override { return {}; }
    void stopSamplePreview() override {}
    bool isSamplePreviewPlaying() override { return false; }
    void loadFile (const juce::String&, int, int, bool) override {}
    void playSamplePreview (const juce::File&, int, float, int, int) override {}
    void targetSampleRemembered (int, int) override {}
    void targetSampleRestored (int, int) override {}

    // IKivProcessorInterface
    void loadPreset (const juce::String&) override {}
    juce::String getPresetPath() override { return {}; }
    juce::String getPresetName() override { return {}; }
    juce::Result savePreset (const juce::String&) override { return juce::Result::ok(); }
    void setPresetPath (const juce::String&) override {}
    void setPresetName (const juce::String&) override {}
    juce::String getPresetFolder() override { return {}; }
    void undo() override {}
    void redo() override {}
};
