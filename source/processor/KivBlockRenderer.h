#pragma once

#include "engine/KivPanelRetarget.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Engine;
class KivInputRecorder;
class KivMidiKeyboardState;
class KivMidiProcessorBase;
class KivSamplePreview;
class KivSampler;
class Params;

/*  One host block: follows the host's rate and tempo, reports the latency, merges the editor's
    pad notes, routes every pad to its output bus, handles the MIDI events at their samples (notes,
    controllers through the MIDI map, program changes, pitch bend), and between events consumes the
    input and has the engine render every active voice into its pad's bus, run by run. At the end the block's
    notes light the editor's pads and the MIDI buffer is emptied, so no MIDI leaves the plug-in.

    Audio thread only, but for prepare. In real time nothing here allocates, locks (beyond the
    keyboard state's lock around the editor notes) or touches files: controller values and
    program changes go to the message thread through lock-free queues (offline both apply at
    their sample, a program change loading its kit here), a tempo change is a flag
    the engine's delivery picks up there, and a controller retargeted in panel mode is found in a
    table built with the processor. What a sample rate needs (voices, preview, the recorder's
    take) is set up in prepare, before the host's first block at that rate. */
class KivBlockRenderer
{
public:
    KivBlockRenderer (juce::AudioProcessor& processor, Params& params, KivSampler& sampler, Engine& engine,
                      KivMidiKeyboardState& keyboardState, KivMidiProcessorBase& midiProcessor,
                      KivSamplePreview& preview, KivInputRecorder& recorder);

    void process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    /** A block while a kit is loading: silence, notes dropped, but program changes queued for
        the message thread, so that none is lost while a load runs. */
    void processWhileBusy (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    /** Sets the voices, the preview and the recorder up for the host's rate (the rule of the
        block's rate check: 44100 for a rate of 100 or less), so that the blocks at that rate
        allocate nothing. Called by prepareToPlay while the host is not rendering. */
    void prepare (double hostRate);

    /** Silences every voice and resets the pitch bend (transport stop, controllers 120 and 123). */
    void resetVoices() noexcept;

    /** The channels of one output bus; a bus with fewer than two channels falls back to the
        first output bus that has two (the layout test makes that the main output). */
    static juce::AudioBuffer<float> getOutputBusBuffer (juce::AudioProcessor& processor,
                                                        juce::AudioBuffer<float>& buffer, int busIndex);

private:
    void followSampleRate();
    void setSampleRate (float hostRate);
    void followTempo();
    void reportLatency();
    void routePads (juce::AudioBuffer<float>& buffer);
    /** True for a program change (which, offline, has loaded its kit on return). */
    bool handleEvent (const juce::MidiMessage& message);
    void noteOn (int note, int velocity);
    void noteOff (int note);
    void controller (int number, int value);
    juce::RangedAudioParameter* retarget (juce::RangedAudioParameter* parameter);

    juce::AudioProcessor& processor;
    Params& params;
    KivSampler& sampler;
    Engine& engine;
    KivMidiKeyboardState& keyboardState;
    KivMidiProcessorBase& midiProcessor;
    KivSamplePreview& preview;
    KivInputRecorder& recorder;

    // The rate last pushed to the engine; 100 at first, so the first block always pushes the
    // host's rate (unless the host runs at exactly 100 Hz).
    float lastSampleRate = 100.0f;

    // The sample index of the block; every pad's blockPosition points here.
    int samplePosition = 0;

    // The same stem's parameter of any pad and mapping, for controllers in panel mode.
    KivPanelRetarget retargetTable;
};
