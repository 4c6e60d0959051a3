#pragma once

#include "interfaces/IKivSampleBrowser.h"
#include "interfaces/KivUserMessage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

class KivPad;
class KivMidiKeyboardState;
class KivInputRecorder;

/*  The processor as the sampler and the editor's panels see it.
    Most operations run on the message thread; suspendProcessing, waitForAudioBlockEnd and getBpm
    are also called from the sampler's worker threads. */
class IKivProcessor : public IKivSampleBrowser
{
public:
    ~IKivProcessor() override = default;

    /** Suspends the audio callback while true; returns once the current block is done. */
    virtual void suspendProcessing (bool shouldSuspend) = 0;

    /** Returns once the audio block in progress, if any, has ended, and changes nothing: the
        blocks that follow play as usual. For freeing what a block may still be reading. */
    virtual void waitForAudioBlockEnd() = 0;

    virtual KivMidiKeyboardState& getMidiKeyboardState() = 0;

    /** Stores a snapshot of an edited copy in the pad's state property. */
    virtual void commitPad (const KivPad& pad) = 0;
    virtual void commitChangedPads (juce::OwnedArray<KivPad>& pads) = 0;

    /** Writes the values of a snapshot into the pad whose index the snapshot carries. */
    virtual void applyPad (const KivPad& source) = 0;

    virtual juce::Result saveDefaultPreset() = 0;
    virtual void loadDefaultPreset() = 0;

    virtual void setGeneralMidiDrumNames() = 0;
    virtual void notifyNoteNamesChanged() = 0;

    virtual void loadInitPreset (bool respectLock) = 0;

    virtual void reloadSamples() = 0;
    /** Copies the kit's samples into a folder and points the mappings at the copies; the
        result names the samples that could not be copied. */
    virtual juce::Result copySamplesToPresetDirectory() = 0;
    virtual juce::Result copySamplesToDirectory (const juce::String& folder) = 0;

    virtual KivInputRecorder& getInputRecorder() = 0;

    virtual float getBpm() = 0;
    virtual float getCurrentSampleRate() = 0;

    virtual std::unique_ptr<juce::XmlElement> createPadXml (int pad, const juce::String& targetFile) = 0;
    virtual void loadPad (std::unique_ptr<juce::XmlElement> padXml, int pad, const juce::String& filePath) = 0;

    virtual void readMetaData (const juce::File& file, int pad, int mapping) = 0;

    /** One hit of the pad at velocity 127, rendered on the calling thread (the message thread)
        as the engine plays it now (its master gain, performance values and tempo) at the
        processor's rate, at most ten seconds; empty before the audio was prepared. */
    virtual juce::AudioBuffer<float> renderPadHit (int /*pad*/) { return {}; }

    /** Tells the user about refused or damaged input (a title and a text), the way every such
        message is told. Any thread. */
    virtual void reportProblem (const juce::String& /*title*/, const juce::String& /*text*/) {}

    /** The messages about refused or damaged input (a state, preset, pad, SFZ, settings or
        favourites file, a sample) the user was told since the last call, oldest first; the list is
        then empty (the editor shows them from its own list of alert notices).
        Each new one is announced by the sampler's action message "Alert waiting". */
    virtual std::vector<KivUserMessage> takeUserMessages() { return {}; }
};
