#include "processor/KivCore.h"

#include "engine/Engine.h"
#include "engine/voice/KivVoiceGroupProcessor.h"
#include "model/KivKitShape.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "model/samples/KivSampleMetaDataReader.h"
#include "processor/KivBlockRenderer.h"
#include "processor/KivCoreFrontEnd.h"
#include "processor/KivMidiProcessorBase.h"
#include "processor/KivOfflineKitWait.h"
#include "processor/KivPadApplier.h"
#include "processor/KivPadDisplayName.h"
#include "processor/KivProgramChanges.h"
#include "processor/KivProperties.h"
#include "processor/document/KivPresetLoader.h"
#include "processor/samples/KivInputRecorder.h"
#include "processor/samples/KivSamplePreview.h"
#include "processor/sfz/SfzImporter.h"

namespace
{
    constexpr int numOutputBuses = 16;
    constexpr int processorTimerPeriodMs = 500;

    bool isProTools()
    {
        return juce::PluginHostType().isProTools();
    }

    // Channel names are the one-based channel number; inputs and outputs share the rule.
    juce::String channelName (int channelIndex)
    {
        return juce::String (channelIndex + 1);
    }
}

// Hosts build and delete the processor on their main thread. In a VST3 on Linux that is not
// JUCE's message thread, which runs timers of every instance in the process meanwhile: a
// value-tree state starts its timer before it has its parameters, the engine and the MIDI
// processor register listeners and timers on trees still being built. The message thread is
// held still until the processor is whole (and again while it is taken apart), so nothing runs
// on a tree or calls into the processor halfway. It is JUCE's own thread there, which never
// waits for the host; on the message thread itself the lock is the thread's own.
KivCore::KivCore (KivCoreFrontEnd* frontEndToUse)
    : juce::AudioProcessor (createBusesProperties()),
      frontEnd (frontEndToUse)
{
    const juce::MessageManagerLock messageThreadHeldStill;

    properties = std::make_unique<KivProperties>();
    params = std::make_unique<Params> (*this);
    metaDataReader = std::make_unique<KivSampleMetaDataReader> (*params);
    sampler = std::make_unique<KivSampler> (*this, properties->getScrambledSampleKey());
    sfzImporter = std::make_unique<SfzImporter> (*params, *sampler);
    engine = std::make_unique<Engine> (*sampler, *params, *this, *this);
    padApplier = std::make_unique<KivPadApplier> (*params, *sampler);
    presetLoader = std::make_unique<KivPresetLoader> (*params, *sampler, stateLock,
                                                      [this] (bool loading) { announceKitLoad (loading); });
    samplePreview = std::make_unique<KivSamplePreview> (properties->getScrambledSampleKey());
    inputRecorder = std::make_unique<KivInputRecorder>();
    programChanges = std::make_unique<KivProgramChanges> ([this] (const juce::String& path) { loadPreset (path); },
                                                          [this] { return params->presetPath.get(); },
                                                          [this] (const juce::String& path, std::unique_ptr<juce::XmlElement> document)
                                                          {
                                                              // All pads at once: an offline render goes on meanwhile, and should
                                                              // meet the whole new kit after the block, not half of it.
                                                              applyPresetDocument (juce::File (path), std::move (document), false);
                                                          });
    offlineWait = std::make_unique<KivOfflineKitWait> ([this]
    {
        return ! kitBusy.load (std::memory_order_acquire) && ! sampler->hasLoadingJobs();
    });
    programChanges->loadAtOnce = [this] (int index) { return loadProgramAtOnce (index); };
    midiProcessor = std::make_unique<KivMidiProcessorBase> (*params, programChanges.get(),
                                                            [this] { deliverAudioThreadRequests(); });
    blockRenderer = std::make_unique<KivBlockRenderer> (*this, *params, *sampler, *engine, keyboardState,
                                                        *midiProcessor, *samplePreview, *inputRecorder);

    // A damaged settings file was dealt with while the store was built; the user learns of it now
    // that the message path exists.
    for (const auto& [title, text] : properties->takeProblems())
        reportProblem (title, text);

    // Only now may the message thread's timers reach the model.
    params->startRecording();
    startTimer (processorTimerPeriodMs);
}

KivCore::~KivCore()
{
    const juce::MessageManagerLock messageThreadHeldStill;

    stopTimer();
    midiProcessor->stopTimer();

    // The read-ahead worker stops first: it reads files, and nothing else must wait for it.
    programChanges.reset();
    presetLoader.reset();

    // The engine and everything that renders with it go first: they listen to the parameters
    // and play the sampler's pads.
    blockRenderer.reset();
    inputRecorder.reset();
    samplePreview.reset();
    padApplier.reset();
    engine.reset();
    midiProcessor.reset();
    sfzImporter.reset();
    sampler.reset();
    metaDataReader.reset();
    params.reset();
}

juce::AudioProcessor::BusesProperties KivCore::createBusesProperties()
{
    BusesProperties buses;

    for (int i = 1; i <= numOutputBuses; ++i)
        buses = buses.withOutput ("Output " + juce::String (i), juce::AudioChannelSet::stereo(), i == 1);

    buses = buses.withInput ("Input", juce::AudioChannelSet::stereo(), true);

    if (! isProTools())
        buses = buses.withInput ("Sidechain", juce::AudioChannelSet::stereo(), false);

    return buses;
}

const juce::String KivCore::getName() const { return "KIV-Beat"; }

// Everything a sample rate needs is set up here, so that the host's first block at that rate
// allocates nothing. Hosts prepare while they are not rendering; the callback lock makes the
// block that follows see every write.
void KivCore::prepareToPlay (double sampleRate, int)
{
    // Outside the callback lock: making the EQ memory of a large kit resident takes a while, and
    // it changes nothing a block reads.
    engine->prefaultEqBands();

    const juce::ScopedLock sl (getCallbackLock());
    blockRenderer->prepare (sampleRate);
}

void KivCore::releaseResources()
{
    blockRenderer->resetVoices();
}

void KivCore::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Offline, a block never plays a kit half loaded: it waits for the load in progress and for
    // the samples still loading (a state the host has just restored, a pad dropped meanwhile).
    if (isNonRealtime())
        offlineWait->waitUntilSettled();

    if (kitBusy.load (std::memory_order_acquire))
        blockRenderer->processWhileBusy (buffer, midi);
    else
        blockRenderer->process (buffer, midi);
}

double KivCore::getTailLengthSeconds() const { return 0.0; }

bool KivCore::acceptsMidi() const { return true; }

// Declared for hosts that route MIDI through instruments; the block processing empties the buffer,
// so nothing is ever sent.
bool KivCore::producesMidi() const { return true; }

juce::AudioProcessorEditor* KivCore::createEditor() { return frontEnd != nullptr ? frontEnd->createEditor (*this) : nullptr; }

bool KivCore::hasEditor() const { return frontEnd != nullptr; }

int KivCore::getNumPrograms() { return 1; }
int KivCore::getCurrentProgram() { return 0; }
void KivCore::setCurrentProgram (int) {}
const juce::String KivCore::getProgramName (int) { return "default"; }
void KivCore::changeProgramName (int, const juce::String&) {}

// Outputs are stereo or switched off, and the main output is on whenever any output is (pads on a
// switched-off bus play through the main output). Inputs are stereo; the "Sidechain" input may be
// switched off (that is its default), but "Input" must stay stereo. Pro Tools hosts get no
// sidechain bus at all.
bool KivCore::isBusesLayoutSupported (const BusesLayout& layout) const
{
    bool anyOutputEnabled = false;

    for (const auto& set : layout.outputBuses)
    {
        if (set != juce::AudioChannelSet::stereo() && ! set.isDisabled())
            return false;

        anyOutputEnabled = anyOutputEnabled || ! set.isDisabled();
    }

    if (anyOutputEnabled && layout.outputBuses.getReference (0).isDisabled())
        return false;

    for (int i = 0; i < layout.inputBuses.size(); ++i)
    {
        const auto& set = layout.inputBuses.getReference (i);
        const bool isSidechain = i == 1;

        if (set == juce::AudioChannelSet::stereo() || (isSidechain && set.isDisabled()))
            continue;

        return false;
    }

    return layout.inputBuses.size() >= 2 || isProTools();
}

const juce::String KivCore::getInputChannelName (int channelIndex) const { return channelName (channelIndex); }
const juce::String KivCore::getOutputChannelName (int channelIndex) const { return channelName (channelIndex); }
bool KivCore::isInputChannelStereoPair (int) const { return true; }
bool KivCore::isOutputChannelStereoPair (int) const { return true; }

std::optional<juce::String> KivCore::getNameForMidiNoteNumber (int note, int)
{
    if (note < 0 || note > 127)
        return std::nullopt;

    for (int p = 0; p < KivKitShape::numPads; ++p)
    {
        auto& pad = sampler->getPad (p);

        if (pad.midikey.load() == note)
            return pad.name.isNotEmpty() ? pad.name : getPadDisplayName (pad.mappings[0]);
    }

    return std::nullopt;
}

bool KivCore::supportsNoteName() { return true; }
int KivCore::noteNameCount() { return KivKitShape::numPads; }

bool KivCore::noteNameGet (int index, KivNoteName& noteName)
{
    if (index < 0 || index >= KivKitShape::numPads)
        return false;

    auto& pad = sampler->getPad (index);
    const int key = pad.midikey.load();

    noteName.key = key;
    noteName.port = -1;
    noteName.channel = -1;

    for (int lower = 0; lower < index; ++lower)
        if (sampler->getPad (lower).midikey.load() == key)
            return false;

    noteName.name = pad.name.isNotEmpty() ? pad.name : getPadDisplayName (pad.mappings[0]);
    return true;
}

// Message thread, every 20 ms (the MIDI processor's timer): what the audio thread and the host's
// automation threads have flagged for the message thread.
void KivCore::deliverAudioThreadRequests()
{
    // Taken before the flagged work is delivered: a kit load that ended on another thread flagged
    // its work before it ended, so that work is written before the history forgets the load.
    const bool kitLoadEnded = params->takeEndedKitLoad();
    engine->deliverPendingWork();

    if (kitLoadEnded)
        params->forgetKitLoads();

    sampler->deferredMessages.deliver();
    programChanges->refresh();
}

// Message thread, every 500 ms: tells a CLAP host (when one listens) that note names changed.
void KivCore::timerCallback()
{
    if (! noteNamesChanged)
        return;

    noteNamesChanged = false;

    if (onNoteNamesChanged)
        onNoteNamesChanged();
}

