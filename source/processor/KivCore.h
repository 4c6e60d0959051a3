#pragma once

#include "interfaces/IKivProcessor.h"
#include "interfaces/IKivProcessorInterface.h"
#include "processor/KivClapCapabilities.h"
#include "processor/document/KivKitDocumentReader.h"
#include "processor/KivMidiKeyboardState.h"
#include "processor/KivPendingAlerts.h"
#include "processor/KivWaitingList.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

class Engine;
class KivBlockRenderer;
class KivCoreFrontEnd;
class KivInputRecorder;
class KivKitDocumentReader;
class KivSamplePreview;
class KivMidiProcessorBase;
class KivOfflineKitWait;
class KivPadApplier;
class KivPresetLoader;
class KivProgramChanges;
class KivPropertiesBase;
class KivSampleMetaDataReader;
class KivSampler;
class Params;
class SfzImporter;

/*  The plug-in's audio processor: every module's client layer creates it through
    createPluginFilter. It owns the whole model and engine for its lifetime, declares the bus
    layout, answers the host's questions about programs, channels and note names, and serves the
    editor and the model through IKivProcessor and IKivProcessorInterface.

    Threads: construction and destruction run on the host's main thread, which in a VST3 is
    not JUCE's message thread: they hold that thread still meanwhile (see the constructor), so
    no timer runs on a half-built tree. The services and the timers run on the message thread;
    processBlock on the host's audio thread; get/setStateInformation on any thread the host
    likes. A host call never waits for the message thread: a VST2 host may hold a lock of its
    own around the call that its GUI thread, which runs this plug-in's message loop, waits for.
    State calls are serialised with the message thread's kit loads by stateLock alone.

    Lock order (a thread holding one of these may only take those after it):
      1. stateLock - a kit document being written or read (state calls, preset loads, the pad
         steps of a preset load, program changes);
      2. the callback lock - taken briefly by suspendProcessing (kit loads, the sampler's busy
         count), and held by the client layer around every processBlock;
      3. the sample container's lock, then the sampler's lock - loading jobs, panels, the kit
         reader setting a mapping's path;
      4. leaves: the keyboard state's lock, the program changes' read-ahead locks, the settings
         store's lock.
    The audio thread holds 2 for the whole block and never waits for anything before it; it
    takes nothing but the keyboard state's lock. In real time it never loads a kit itself:
    program changes are handed to the message thread, which loads them right after the block
    (from the presets read ahead when it can). While the host renders offline a program change
    takes effect at its sample: the audio thread parks (KivOfflineKitWait), holds the message
    thread still (KivMessageThreadHold), loads the kit and waits for its samples; parked, it
    lets the loads take the busy count without the callback lock, which it still holds. A
    message thread that does not answer within programWaitMs (a host that blocks it for its
    render) gets the program queued as in real time. */
class KivCore : public juce::AudioProcessor,
                public IKivProcessorInterface,
                public IKivProcessor,
                public KivClapCapabilities,
                private juce::Timer
{
public:
    /** frontEnd: the editor side (its window) or nullptr for none; it must outlive the processor. */
    explicit KivCore (KivCoreFrontEnd* frontEnd = nullptr);
    ~KivCore() override;

    static BusesProperties createBusesProperties();

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;

    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layout) const override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;

    /** The name a host shows for a MIDI note: the first pad (in pad order) that answers it gives
        its name, or its sample's display name; no pad, no name. The channel is ignored. */
    std::optional<juce::String> getNameForMidiNoteNumber (int note, int midiChannel);

    // Note names for CLAP hosts: one record per pad; a key is named once, by its lowest pad.
    bool supportsNoteName() override;
    int noteNameCount() override;
    bool noteNameGet (int index, KivNoteName& noteName) override;

    //==============================================================================
    // Preset services (message thread).
    void loadPreset (const juce::String& path) override;
    juce::String getPresetPath() override;
    juce::String getPresetName() override;
    juce::Result savePreset (const juce::String& path) override;
    void setPresetPath (const juce::String& path) override;
    void setPresetName (const juce::String& name) override;
    juce::String getPresetFolder() override;
    void undo() override;
    void redo() override;

    //==============================================================================
    // Services of the editor and the model.
    void setProperty (const juce::String& key, const juce::String& value) override;
    juce::String getProperty (const juce::String& key) override;
    void saveKitFavourites (const juce::StringArray& entries) override;
    juce::StringArray loadKitFavourites() override;
    void saveSampleFavourites (const juce::StringArray& entries) override;
    juce::StringArray loadSampleFavourites() override;
    juce::String getSamplePath (int pad, int mapping) override;
    void stopSamplePreview() override;
    bool isSamplePreviewPlaying() override;
    void loadFile (const juce::String& path, int pad, int mapping, bool readMetaData) override;
    bool acceptSampleFile (const juce::String& path) override;
    void playSamplePreview (const juce::File& file, int pad, float volume, int startSample, int endSample) override;
    void targetSampleRemembered (int pad, int mapping) override;
    void targetSampleRestored (int pad, int mapping) override;

    void suspendProcessing (bool shouldSuspend) override;
    void waitForAudioBlockEnd() override;

    /** True between suspendProcessing (true) and suspendProcessing (false): blocks render
        silence meanwhile, and only program changes of their MIDI are kept. Any thread. */
    bool isKitBusy() const noexcept;
    KivMidiKeyboardState& getMidiKeyboardState() override;
    void commitPad (const KivPad& pad) override;
    void commitChangedPads (juce::OwnedArray<KivPad>& pads) override;
    void applyPad (const KivPad& source) override;
    juce::Result saveDefaultPreset() override;
    void loadDefaultPreset() override;
    void setGeneralMidiDrumNames() override;
    void notifyNoteNamesChanged() override;
    void loadInitPreset (bool respectLock) override;
    void reloadSamples() override;
    juce::Result copySamplesToPresetDirectory() override;
    juce::Result copySamplesToDirectory (const juce::String& folder) override;
    KivInputRecorder& getInputRecorder() override;
    float getBpm() override;
    float getCurrentSampleRate() override;
    juce::AudioBuffer<float> renderPadHit (int pad) override;
    std::unique_ptr<juce::XmlElement> createPadXml (int pad, const juce::String& targetFile) override;
    void loadPad (std::unique_ptr<juce::XmlElement> padXml, int pad, const juce::String& filePath) override;
    void readMetaData (const juce::File& file, int pad, int mapping) override;
    std::vector<KivUserMessage> takeUserMessages() override;

    /** Keeps a message about refused or damaged input (takeUserMessages) and an alert notice for
        the editor, and announces the notice ("Alert waiting"). Opens no window: the editor shows
        the alert, at once when it is open, else when it opens. Any thread. */
    void reportProblem (const juce::String& title, const juce::String& text) override;

    /** The alert notices that wait for the editor, oldest first; the list is then empty. New ones
        are announced by the sampler's action message "Alert waiting".
        Message thread (the editor). */
    std::vector<KivAlertNotice> takePendingAlerts();

    /** Alert notices an editor took but the user never read (oldest first), from an editor that
        goes: they wait again for the next editor, ahead of those posted since. Leaves the
        messages of takeUserMessages alone. Message thread (the editor). */
    void giveBackAlerts (std::vector<KivAlertNotice> unread);

    static inline const juce::String presetRefusedTitle { "KIV-Beat: Preset not loaded" };
    static inline const juce::String& padFileRefusedTitle = KivKitDocumentReader::padFileRefusedTitle;
    static inline const juce::String sfzRefusedTitle { "KIV-Beat: SFZ file not loaded" };

    //==============================================================================
    Params& getParams() { return *params; }
    KivPropertiesBase& getProperties() { return *properties; }
    KivSampler& getSampler() { return *sampler; }
    Engine& getEngine() { return *engine; }
    KivProgramChanges& getProgramChanges() { return *programChanges; }

    /** True while pads of a loaded kit wait to be read, one per message-loop turn (tests and
        pictures wait until the kit is whole). */
    bool hasPadsToRead() const;

private:
    void timerCallback() override;
    juce::StringArray getControllerParameterIds() const;
    void deliverAudioThreadRequests();
    void applyPresetDocument (const juce::File& file, std::unique_ptr<juce::XmlElement> document, bool asynchronous);
    bool loadProgramAtOnce (int index);
    std::unique_ptr<juce::XmlElement> createStateXml (const juce::String& targetFile);
    KivKitDocumentReader makeKitReader (bool alertMissingSamples);

    // Runs a store once no block is being rendered (see suspendProcessing).
    template <typename Store>
    void runBetweenBlocks (Store&& store);

    // The editor side, fixed for the processor's life.
    KivCoreFrontEnd* const frontEnd;

    // Built in the constructor in the order the model needs them (settings before parameters,
    // the sampler before the engine); destroyed in reverse declaration order, so the parameters
    // outlive everything listening to them.
    std::unique_ptr<Params> params;
    std::unique_ptr<KivPropertiesBase> properties;
    // Outlives the sampler, whose loading jobs ask it to read a file's loop points and tempo.
    std::unique_ptr<KivSampleMetaDataReader> metaDataReader;
    std::unique_ptr<KivSampler> sampler;
    std::unique_ptr<SfzImporter> sfzImporter;
    bool noteNamesChanged = false;
    std::unique_ptr<KivPresetLoader> presetLoader;
    KivMidiKeyboardState keyboardState;
    std::unique_ptr<KivMidiProcessorBase> midiProcessor;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<KivProgramChanges> programChanges;
    std::unique_ptr<KivPadApplier> padApplier;
    std::unique_ptr<KivSamplePreview> samplePreview;
    std::unique_ptr<KivInputRecorder> inputRecorder;
    std::unique_ptr<KivBlockRenderer> blockRenderer;
    std::unique_ptr<KivOfflineKitWait> offlineWait;

    // How long an offline program change waits for the message thread to answer: it answers
    // within milliseconds unless the host blocks it.
    static constexpr int programWaitMs = 3000;
    juce::CriticalSection stateLock;
    // What the user was told, for whoever reads it (takeUserMessages); the editor shows the same
    // through pendingAlerts, which it empties, so reading one never hides the other.
    KivWaitingList<KivUserMessage> userMessages;
    KivPendingAlerts pendingAlerts;

    // Raised while a kit is being loaded or samples replaced (suspendProcessing); read by the
    // audio thread at the start of each block. Not JUCE's own suspension: while suspended, the
    // client layers skip processBlock and throw the block's MIDI away, which would lose a
    // program change the host sends meanwhile for good.
    std::atomic<bool> kitBusy { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivCore)
};
