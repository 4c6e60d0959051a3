#pragma once

#include "engine/KivPerformanceBlock.h"
#include "engine/params/KivMidiMap.h"
#include "engine/voice/KivVoiceGroups.h"
#include "model/KivKitShape.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <memory>

class IKivProcessor;
class IKivProcessorInterface;
class IKivSampler;
class KivEqPrefaulter;
class KivPad;
class KivPadParamListener;
class KivVoice;
class KivVoiceGroupProcessor;
class KivVoiceLayerMaker;
class Params;

/*  The sound side of the kit: the 64 voice groups of 16 voices each, the listeners that keep the
    pad model in step with the parameters, the global and voice-group parameters, the MIDI
    controller map, preset stepping and the offline stretch after a tempo change.

    What the block processing uses (audio thread):
      - on a sample-rate change: setSampleRate;
      - per block: setTempo when the host tempo changed (a flag the message thread's delivery
        picks up), setSongPosition;
      - per block: refreshLatency, which scans the mappings only when a pre-delay, a loaded
        sample or the rate has changed;
      - per note event: noteOn / noteOff / resetVoices; between events: renderVoices over the
        run of samples up to the next event;
      - per controller: midiMap.learnController (cc), then midiMap.getControllerParameterId (cc);
      - pitch bend: setPitchBend; the pad and mapping that set the latency: latencyPad and
        latencyMapping.

    Threads: parameterChanged runs on whichever thread changes a parameter (message thread, the
    host's automation thread, the audio thread for controller values applied at once while the
    host renders offline); the values it writes are single-word stores the audio thread reads at
    its next note or sample, and the controller map is lock-free (KivMidiMap). Work a change on
    another thread asks of the message thread (a tempo change's reload, a listener's message, a
    resubmitted sample path) is a flag that deliverPendingWork picks up there. The state-tree
    listener and the timer run on the message thread. The engine takes no lock of its own. */
class Engine : public juce::AudioProcessorValueTreeState::Listener,
               public juce::ValueTree::Listener,
               private juce::Timer
{
public:
    /** Builds the listeners of every pad and mapping and the voice groups, then listens to every
        parameter of both trees and to the kit state, taking each parameter's current value.
        Message thread, inside the processor's construction, after Params and the sampler.
        The processor is passed as both of its interfaces: presets, and pad snapshots. */
    Engine (IKivSampler& sampler, Params& params, IKivProcessorInterface& presets, IKivProcessor& processor);
    ~Engine() override;

    //==============================================================================
    /** Applies the global and voice-group parameters and records every identifier as the
        target of MIDI learning. value is in the parameter's own units. */
    void parameterChanged (const juce::String& identifier, float value) override;

    /** Sample paths ("path" + mapping) become sample loads, pad snapshots ("padstate" + pad)
        are applied to the live pad. Message thread. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** Any thread (the block processing, when the host tempo changes): only raises a flag, so
        the audio thread neither allocates nor posts; changes before the next delivery collapse
        into one reload. */
    void notifyTempoChanged() noexcept;

    /** Message thread: every mapping whose stretch is on reloads its sample once, for the new
        tempo, outside the undo history. */
    void hostTempoChanged();

    /** Message thread (the processor's 20 ms timer): does what other threads have flagged since
        the last call: a tempo change's reloads, the listeners' resubmitted sample paths and
        window corrections; and makes the EQ filter memory resident for pads moved to another
        voice group. */
    void deliverPendingWork();

    /** True from a rising edge of "presetup"/"presetdown" until its step has run on the timer.
        Message thread; tests wait on it before they check that nothing stepped a second time. */
    bool isPresetStepPending() const { return isTimerRunning(); }

    /** Rebuilds activeVoices from the voice groups' lists, group 0 first. Audio thread; the
        list's storage is reserved for every voice of the kit, so this never allocates. */
    void collectActiveVoices() noexcept;

    //==============================================================================
    /** The host's rate for every voice. Audio thread, between blocks. */
    void setSampleRate (float rate);

    /** Makes resident the voices' EQ filter memory for every band the kit's mappings use, so that
        the notes that first use them take no page fault on the audio thread (edits of the bands
        do the same for their mapping as they end), and makes the voices' layers for every mapping
        slot that holds a sample (loads ask for theirs as they start). Any thread but the audio
        thread: the host's prepare, before it renders. */
    void prefaultEqBands() noexcept;

    /** A note-on at velocity 1..127: voice limits that changed release their voices first, then
        every voice group starts the pads of the note (soloActive: some pad of the kit is soloed). */
    void noteOn (int note, int velocity, bool soloActive) noexcept;

    /** A note-off: releases the note in every group, then applies changed voice limits. */
    void noteOff (int note) noexcept;

    /** Releases every voice at once (transport stop, controllers 120 and 123) and resets the
        pitch bend. */
    void resetVoices() noexcept;

    /** The per-block values the voices read (through the performance block): pitch bend -0.5..0.5,
        song position in bars (-1 while the transport stands). */
    void setPitchBend (float bend) noexcept;
    void setSongPosition (float position) noexcept;

    /** A new host tempo: the voices read it from the next note on, and the stretched samples are
        made again for it on the message thread (deliverPendingWork picks up the flag). */
    void setTempo (float bpm) noexcept;

    /** Renders samples start .. start + numSamples - 1 of the block: every sounding voice, in the
        order of activeVoices, adds into its pad's output bus. Each voice renders a whole run
        before the next one; a run ends where a queued note starts, so the notes of different
        voices start in voice order and every output sample sums the same terms in the same order
        as when every voice renders one sample after the other. */
    void renderVoices (int start, int numSamples) noexcept;

    /** The latency the pre-delays ask for, in samples: a negative pre-delay plays a mapping
        early, and the most negative one among the mappings that hold a sample sets it. Scans the
        512 mappings only when a pre-delay or a mapping's sample changed, or the rate did;
        otherwise returns the figure found last. Also writes it into the performance block and
        latencyPad / latencyMapping. Audio thread. */
    int refreshLatency() noexcept;

    //==============================================================================
    /** 44100 while constructing, 2000 until the first block, then the host's rate. Written and
        read by the audio thread. */
    float sampleRate = 44100.0f;

    /** The block every voice reads (layout in KivPerformanceBlock.h). */
    float performance[KivPerformanceBlock::size] {};

    std::atomic<int> latencyMapping { 0 };
    std::atomic<int> latencyPad { 0 };

    /** The pad every group hands a choked voice (see KivVoiceGroupProcessor); before the groups,
        which refer to it. */
    std::unique_ptr<KivPad> chokePlaceholder;

    KivVoiceGroups voiceGroups;

    /** The sounding voices of all groups; audio thread only. */
    juce::Array<KivVoice*> activeVoices;

    KivMidiMap midiMap;

private:
    void timerCallback() override;

    void createPadListeners();
    void createVoiceGroups();
    void listenToEveryParameter();

    bool applyGlobalParameter (const juce::String& identifier, float value);
    bool applyVoiceGroupParameter (const juce::String& identifier, float value);
    void setNumberOfVisiblePads (float mode);
    void presetTrigger (float value, std::atomic<float>& latch, int step);
    void writePerformanceSlot (int slot, float value) noexcept;

    void loadSamplePath (const juce::String& property, const juce::var& value);
    void applyPadSnapshot (const juce::var& value);

    IKivSampler& sampler;
    Params& params;
    IKivProcessorInterface& presets;
    IKivProcessor& processor;

    std::array<std::unique_ptr<KivPadParamListener>, KivKitShape::numPads> padListeners;

    // Made after the voice groups, dropped before them.
    std::unique_ptr<KivEqPrefaulter> eqPrefaulter;
    std::unique_ptr<KivVoiceLayerMaker> layerMaker;

    // What the last latency scan saw: the model's change count and the rate.
    uint32_t latencyGeneration = 0;
    float latencyRate = 0.0f;
    int latency = 0;
    bool latencyScanned = false;

    // Written by the preset-step triggers on whichever thread moves them, read by the timer.
    std::atomic<int> presetStep { 0 };
    std::atomic<float> presetDownLatch { 0.0f };
    std::atomic<float> presetUpLatch { 0.0f };

    std::atomic<bool> tempoChangePending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Engine)
};
