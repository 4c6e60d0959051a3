/*
 * Connects the kit's parameters and state tree to the voice groups and the MIDI map, and drives
 * the voices on the audio thread. Every parameter change arrives in parameterChanged: pad and
 * mapping identifiers are recognised by their ending and only recorded for MIDI learning, global
 * ones are matched against a fixed table, and voice-group ones are parsed by prefix. State-tree
 * properties become sample loads or pad snapshots on the message thread. Work flagged from other
 * threads, such as tempo reloads and preset steps run through a one-shot timer, runs later on that
 * thread. On the audio thread, note events rebuild the active-voice list that renderVoices walks
 * in runs, and refreshLatency rescans the mappings only when its inputs change.
 */
#include "engine/Engine.h"

#include "engine/KivEqPrefaulter.h"
#include "engine/KivPresetFiles.h"
#include "engine/params/KivPadParamListener.h"
#include "engine/voice/KivVoiceGroupProcessor.h"
#include "engine/voice/KivVoiceLayerMaker.h"
#include "interfaces/IKivProcessor.h"
#include "interfaces/IKivProcessorInterface.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivLatencyInputs.h"
#include "model/KivPad.h"
#include "model/ViewState.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "model/samples/KivSamplePath.h"

#include <cstring>

namespace
{
    namespace GlobalStem = KivConstants::GlobalStem;

    // One action per switch case in applyGlobalParameter; several table rows may share an action
    // and tell themselves apart by slot.
    enum class GlobalAction
    {
        masterVolume,
        performanceAsIs,
        performanceBipolar,
        panelMode,
        numberOfPadsMode,
        midiLearn,
        midiLock,
        midiClear,
        presetUp,
        presetDown
    };

    struct GlobalParameter
    {
        // A reference to the constant itself rather than a copy, so isSameIdentifier can usually
        // match on the shared text pointer alone.
        const juce::String& id;
        GlobalAction action;
        int slot;   // performance value index for the performance rows
    };

    // The global parameters the engine applies, in the order they are tested.
    const GlobalParameter globalParameters[] = {
        { GlobalStem::volume,           GlobalAction::masterVolume,       0 },
        { GlobalStem::performance[0],   GlobalAction::performanceAsIs,    0 },
        { GlobalStem::performance[1],   GlobalAction::performanceAsIs,    1 },
        { GlobalStem::performance[2],   GlobalAction::performanceAsIs,    2 },
        { GlobalStem::performance[3],   GlobalAction::performanceAsIs,    3 },
        { GlobalStem::performance[4],   GlobalAction::performanceAsIs,    4 },
        { GlobalStem::performance[5],   GlobalAction::performanceAsIs,    5 },
        { GlobalStem::performance[6],   GlobalAction::performanceBipolar, 6 },
        { GlobalStem::performance[7],   GlobalAction::performanceBipolar, 7 },
        { GlobalStem::performance[8],   GlobalAction::performanceBipolar, 8 },
        { GlobalStem::performance[9],   GlobalAction::performanceBipolar, 9 },
        { GlobalStem::performance[10],  GlobalAction::performanceBipolar, 10 },
        { GlobalStem::performance[11],  GlobalAction::performanceBipolar, 11 },
        { GlobalStem::panelMode,        GlobalAction::panelMode,          0 },
        { GlobalStem::numberOfPadsMode, GlobalAction::numberOfPadsMode,   0 },
        { GlobalStem::midiLearn,        GlobalAction::midiLearn,          0 },
        { GlobalStem::midiClock,        GlobalAction::midiLock,           0 },
        { GlobalStem::midiClear,        GlobalAction::midiClear,          0 },
        { GlobalStem::presetUp,         GlobalAction::presetUp,           0 },
        { GlobalStem::presetDown,       GlobalAction::presetDown,         0 },
    };

    // The pointer test is the fast path; the full text comparison still matches an identifier
    // built from a different copy of the same text.
    bool isSameIdentifier (const juce::String& identifier, const juce::String& candidate) noexcept
    {
        // Parameters are built from these very constants, so their identifiers share the text.
        return identifier.getCharPointer() == candidate.getCharPointer() || identifier == candidate;
    }

    // Pad identifiers end in "pad" + two characters, mapping identifiers in "map" + four; no
    // global or voice-group identifier has either shape. Testing the shape first keeps the common
    // case, one of the 47000 pad and mapping parameters, down to two short byte comparisons.
    bool isPadOrMappingIdentifier (const juce::String& identifier) noexcept
    {
        // Example: a six-character identifier ending "pad07" has "pad" at index 1, so the test
        // needs length >= 6; the mapping test needs eight characters for "map" plus its four.
        const auto* text = identifier.toRawUTF8();
        const auto length = std::strlen (text);

        return (length >= 6 && std::memcmp (text + length - 5, "pad", 3) == 0)
            || (length >= 8 && std::memcmp (text + length - 7, "map", 3) == 0);
    }

    juce::StringArray identifiersOf (const Params& params)
    {
        juce::StringArray ids;
        // Reserves one entry per created parameter so the loop below does not grow the array; the
        // order of the identifiers follows createdParameters.
        ids.ensureStorageAllocated (params.createdParameters.size());

        for (const auto* parameter : params.createdParameters)
            ids.add (parameter->paramID);

        return ids;
    }

    int roundedToInt (float value) noexcept
    {
        // Rounds half up for the non-negative counts and modes it is given: 3.5 gives 4 and 3.49
        // gives 3.
        return (int) (value + 0.5f);
    }
}

//==============================================================================
Engine::Engine (IKivSampler& samplerToUse, Params& paramsToUse,
                IKivProcessorInterface& presetsToUse, IKivProcessor& processorToUse)
    : midiMap (identifiersOf (paramsToUse)),
      sampler (samplerToUse),
      params (paramsToUse),
      presets (presetsToUse),
      processor (processorToUse)
{
    performance[KivPerformanceBlock::masterGainIndex] = 0.75f;
    // Reserved for every voice of the kit so that collectActiveVoices never allocates on the audio
    // thread.
    activeVoices.ensureStorageAllocated (KivKitShape::numVoiceGroups * KivKitShape::voicesPerGroup);

    // Order matters: the prefaulter and the layer maker take the voice groups, so the groups exist
    // first. Both listener registrations come last, because they call parameterChanged at once,
    // and that touches the groups and the MIDI map.
    createPadListeners();
    createVoiceGroups();
    eqPrefaulter = std::make_unique<KivEqPrefaulter> (sampler, voiceGroups);
    layerMaker = std::make_unique<KivVoiceLayerMaker> (sampler, voiceGroups);

    // The first audio block sets the host's rate.
    sampleRate = 2000.0f;

    for (auto& group : voiceGroups)
        group->setSampleRate (sampleRate);

    params.kitState.addListener (this);
    listenToEveryParameter();
}

Engine::~Engine()
{
    // Stopping the timer first keeps a pending preset step from running on an engine being torn
    // down. The helpers that refer to the voice groups go before the groups.
    stopTimer();
    layerMaker.reset();
    eqPrefaulter.reset();

    // Waits for a change that another thread may still be handing to it.
    params.getIndex().setEveryChangeListener (nullptr);
    params.kitState.removeListener (this);

    // Groups, then pad listeners, are destroyed in reverse order of creation, after both listener
    // registrations are removed so no change reaches a destroyed object.
    for (auto group = voiceGroups.rbegin(); group != voiceGroups.rend(); ++group)
        group->reset();

    for (auto listener = padListeners.rbegin(); listener != padListeners.rend(); ++listener)
        listener->reset();
}

void Engine::createPadListeners()
{
    for (int p = 0; p < KivKitShape::numPads; ++p)
    {
        auto& listener = padListeners[(size_t) p];
        listener = std::make_unique<KivPadParamListener> (p, sampler, sampler.getPad (p), params);
        listener->addOwnParameterIds();
    }
}

void Engine::createVoiceGroups()
{
    KivVoiceGroupProcessor::PadTable pads;

    for (int p = 0; p < KivKitShape::numPads; ++p)
        pads[(size_t) p] = &sampler.getPad (p);

    // Made before the groups because every group keeps a reference to it.
    chokePlaceholder = std::make_unique<KivPad>();

    for (int g = 0; g < KivKitShape::numVoiceGroups; ++g)
        voiceGroups[(size_t) g] = std::make_unique<KivVoiceGroupProcessor> (pads, g, performance, *chokePlaceholder);
}

void Engine::listenToEveryParameter()
{
    // One registration hears every parameter of the kit: the global and voice-group ones apply
    // here, and any change is the target of MIDI learning.
    params.getIndex().setEveryChangeListener (this);

    for (auto* parameter : params.createdParameters)
    {
        // Only global and voice-group parameters set anything here; the pad and mapping values
        // reach the model through the pad listeners' bindings.
        const auto& id = parameter->paramID;

        // Pushes each current value through the normal change path, so the engine starts from the
        // same state a live change would produce. convertFrom0to1 turns the normalised value back
        // into the parameter's own units, which parameterChanged expects.
        if (! isPadOrMappingIdentifier (id))
            parameterChanged (id, parameter->convertFrom0to1 (parameter->getValue()));
    }

    // What every one of those changes would have recorded: the last parameter of the kit.
    if (! params.createdParameters.isEmpty())
        midiMap.setLastChangedParameterId (params.createdParameters.getLast()->paramID);
}

//==============================================================================
void Engine::parameterChanged (const juce::String& identifier, float value)
{
    // Pad and mapping identifiers skip both tests entirely; every identifier, whatever its kind,
    // still becomes the MIDI-learn target below.
    if (! isPadOrMappingIdentifier (identifier))
        if (! applyGlobalParameter (identifier, value))
            applyVoiceGroupParameter (identifier, value);

    midiMap.setLastChangedParameterId (identifier);
}

bool Engine::applyGlobalParameter (const juce::String& identifier, float value)
{
    // A linear scan of the 20 rows; the first matching row decides, and a match returns true even
    // for actions such as midiClear that carry no value.
    for (const auto& row : globalParameters)
    {
        if (! isSameIdentifier (identifier, row.id))
            continue;

        switch (row.action)
        {
            // Example: a volume of 0.75 gives (1.333333 * 0.75)^2, about 1.0, so three quarters of
            // the range is unity gain; 0.5 gives about 0.44.
            case GlobalAction::masterVolume:       writePerformanceSlot (KivPerformanceBlock::masterGainIndex, juce::square (1.333333f * value)); break;
            case GlobalAction::performanceAsIs:    writePerformanceSlot (row.slot, value); break;
            // Maps 0..1 onto -1..1: 0.25 becomes -0.5 and 0.5 becomes 0.
            case GlobalAction::performanceBipolar: writePerformanceSlot (row.slot, 2.0f * value - 1.0f); break;
            case GlobalAction::panelMode:          params.panelMidiMode = value >= 0.5f; break;
            case GlobalAction::numberOfPadsMode:   setNumberOfVisiblePads (value); break;
            case GlobalAction::midiLearn:          midiMap.learnEnabled = value >= 0.5f; break;
            case GlobalAction::midiLock:           midiMap.mappingLocked = value >= 0.5f; break;
            case GlobalAction::midiClear:          midiMap.clear(); break;
            case GlobalAction::presetUp:           presetTrigger (value, presetUpLatch, +1); break;
            case GlobalAction::presetDown:         presetTrigger (value, presetDownLatch, -1); break;
        }

        return true;
    }

    return false;
}

bool Engine::applyVoiceGroupParameter (const juce::String& identifier, float value)
{
    // The prefix test only filters; parseVoiceGroupParameterId finds the group number, and an
    // identifier that fails to parse or names a group outside 0..numVoiceGroups-1 is reported as
    // not handled.
    const bool isVoiceLimit = identifier.startsWith (GlobalStem::voices);

    if (! isVoiceLimit && ! identifier.startsWith (GlobalStem::robin))
        return false;

    int group = -1;

    if (! parseVoiceGroupParameterId (identifier, group) || ! juce::isPositiveAndBelow (group, KivKitShape::numVoiceGroups))
        return false;

    auto& voiceGroup = *voiceGroups[(size_t) group];

    if (isVoiceLimit)
        voiceGroup.setVoiceLimit (roundedToInt (value));
    else
        voiceGroup.setPlayMode (roundedToInt (value));

    return true;
}

void Engine::setNumberOfVisiblePads (float mode)
{
    // Truncates, so 1.9 counts as mode 1 (32 pads); mode 2 gives 64 and any other value, 0
    // included, falls back to 16.
    const auto n = (int) mode;
    sampler.getViewState().numberOfVisiblePads = n == 1 ? 32 : (n == 2 ? 64 : 16);

    // Host automation of the count arrives on the audio thread.
    sampler.deferredMessages.send (KivConstants::Message::numberOfPadsChanged);
}

void Engine::presetTrigger (float value, std::atomic<float>& latch, int step)
{
    // Dropping below 0.5 re-arms the trigger, so holding the parameter high steps once, not on
    // every repeated high value.
    if (value < 0.5f)
    {
        latch = 0.0f;
        return;
    }

    // Only a rising edge steps; the step itself runs on the message thread a moment later, in
    // the direction of the last edge.
    if (latch.load() < 0.5f)
    {
        latch = value;
        presetStep = step;
        startTimer (1);
    }
}

void Engine::writePerformanceSlot (int slot, float value) noexcept
{
    // The voices read the block on the audio thread while this runs on whichever thread moved
    // the parameter: the word is stored whole.
    __atomic_store (&performance[slot], &value, __ATOMIC_RELAXED);
}

//==============================================================================
void Engine::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    const auto& name = property.toString();

    // Two independent tests rather than an else chain: one property name could match both
    // prefixes.
    if (name.startsWith (KivConstants::StateProperty::samplePath))
        loadSamplePath (name, tree.getProperty (property));

    if (name.startsWith (KivConstants::StateProperty::padState))
        applyPadSnapshot (tree.getProperty (property));
}

void Engine::loadSamplePath (const juce::String& property, const juce::var& value)
{
    int pad = -1, mapping = -1;

    // The property name carries the pad and mapping numbers; a name that fails to parse or lies
    // outside the kit is ignored.
    if (! parseMappingParameterId (property, pad, mapping)
        || ! juce::isPositiveAndBelow (pad, KivKitShape::numPads)
        || ! juce::isPositiveAndBelow (mapping, KivKitShape::mappingsPerPad))
        return;

    // Only a KivSamplePath object triggers a load; a property holding anything else is ignored.
    const KivSamplePath::Ptr request (dynamic_cast<KivSamplePath*> (value.getObject()));

    if (request != nullptr)
        sampler.loadOrReplaceSample (request->path, pad, mapping,
                                     request->readMetaData, request->notify, request->purgeUnused);
}

void Engine::applyPadSnapshot (const juce::var& value)
{
    const KivPad::Ptr snapshot (dynamic_cast<KivPad*> (value.getObject()));

    if (snapshot == nullptr)
        return;

    // The stored snapshot stays as it is for the undo history; the processor applies a copy made
    // the way every pad copy is made (identity and routing taken, the lock and runtime state not).
    const KivPad::Ptr copy (new KivPad (*snapshot));
    // The reference-counted copy stays alive for the whole call, so the processor may read it
    // freely.
    processor.applyPad (*copy);
    sampler.sendActionMessage (KivConstants::Message::padCopied);
}

//==============================================================================
void Engine::notifyTempoChanged() noexcept
{
    tempoChangePending.store (true, std::memory_order_release);
}

void Engine::hostTempoChanged()
{
    // Cleared here as well, so a direct call also consumes a flag raised earlier.
    tempoChangePending.store (false, std::memory_order_release);

    for (auto& listener : padListeners)
        listener->hostTempoChanged();
}

void Engine::deliverPendingWork()
{
    // exchange reads and clears in one step: a flag raised between the test and the clear is not
    // lost, it waits for the next delivery.
    if (tempoChangePending.exchange (false, std::memory_order_acq_rel))
        hostTempoChanged();

    for (auto& listener : padListeners)
        listener->deliverPendingWork();

    eqPrefaulter->followMovedPads();
}

void Engine::timerCallback()
{
    stopTimer();
    // Runs once per timer start; presetStep holds the direction of the last rising edge, whichever
    // trigger raised it.
    stepPreset (presets, true, presetStep.load());
}

void Engine::collectActiveVoices() noexcept
{
    // clearQuick keeps the reserved storage, so refilling it does not allocate.
    activeVoices.clearQuick();

    for (const auto& group : voiceGroups)
        for (int i = 0; i < group->getNumActiveVoices(); ++i)
            activeVoices.add (group->getActiveVoice (i));
}

//==============================================================================
void Engine::prefaultEqBands() noexcept
{
    // Both run off the audio thread, before rendering, so the first notes find their memory
    // already resident.
    eqPrefaulter->prefaultAll();
    layerMaker->prepareLayersForLoadedSamples();
}

void Engine::setSampleRate (float rate)
{
    sampleRate = rate;

    for (auto& group : voiceGroups)
        group->setSampleRate (rate);
}

void Engine::noteOn (int note, int velocity, bool soloActive) noexcept
{
    for (auto& group : voiceGroups)
        group->applyVoiceCountChange();

    // Limits are applied before starting notes so a lowered limit frees its voices before new ones
    // are taken.
    for (auto& group : voiceGroups)
        group->noteOn (note, velocity, soloActive);

    collectActiveVoices();
}

void Engine::noteOff (int note) noexcept
{
    for (auto& group : voiceGroups)
        group->noteOff (note);

    // After a note-off the active list is rebuilt first; the voice-limit changes come after it, as
    // the header describes.
    collectActiveVoices();

    for (auto& group : voiceGroups)
        group->applyVoiceCountChange();
}

void Engine::resetVoices() noexcept
{
    for (auto& group : voiceGroups)
        group->resetVoices();

    performance[KivPerformanceBlock::pitchBendIndex] = 0.0f;
}

void Engine::setPitchBend (float bend) noexcept
{
    performance[KivPerformanceBlock::pitchBendIndex] = bend;
}

void Engine::setSongPosition (float position) noexcept
{
    performance[KivPerformanceBlock::songPositionIndex] = position;
}

void Engine::setTempo (float bpm) noexcept
{
    performance[KivPerformanceBlock::tempoIndex] = bpm;
    notifyTempoChanged();
}

void Engine::renderVoices (int start, int numSamples) noexcept
{
    // Each pass renders one run; length is always at least 1, so the loop moves forward. Example:
    // 64 samples, and one voice answers 20: the first run covers 20 samples, and the next pass
    // starts at done = 20 with 44 left.
    for (int done = 0; done < numSamples;)
    {
        // A note that starts at the run's first sample starts in voice order anyway; one that
        // starts later ends the run before it.
        int length = numSamples - done;

        for (auto* voice : activeVoices)
        {
            // Each voice is asked with the current run length; a reply of 1 or more becomes the
            // new length, and 0 or less leaves it unchanged.
            const int startsAt = voice->samplesBeforeNextStart (length);

            if (startsAt >= 1)
                length = startsAt;
        }

        for (auto* voice : activeVoices)
            voice->renderIntoPad (start + done, length);

        done += length;
    }
}

int Engine::refreshLatency() noexcept
{
    const auto generation = KivLatencyInputs::current();

    // The cached figure stays valid while neither the model's change count nor the rate has moved
    // since the last scan.
    if (latencyScanned && generation == latencyGeneration && sampleRate == latencyRate)
        return latency;

    latencyScanned = true;
    latencyGeneration = generation;
    latencyRate = sampleRate;

    float mostNegative = 0.0f;
    int padIndex = 0, mappingIndex = 0;

    for (int p = 0; p < KivKitShape::numPads; ++p)
    {
        auto& pad = sampler.getPad (p);

        for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
        {
            const auto& mapping = pad.mappings[m];

            // Mappings without a sample never set the latency, whatever their delay.
            if (mapping.loadedSample.load() == nullptr)
                continue;

            const float delay = mapping.delay.load();

            // A strict comparison keeps the first mapping found when two share the most negative
            // delay. When no delay is below zero, the latency is 0 and pad 0, mapping 0 are
            // reported.
            if (delay < mostNegative)
            {
                mostNegative = delay;
                padIndex = p;
                mappingIndex = m;
            }
        }
    }

    latency = (int) (mostNegative * mostNegative * sampleRate);
    KivPerformanceBlock::setLatencySamples (performance, latency);
    latencyPad = padIndex;
    latencyMapping = mappingIndex;
    return latency;
}
