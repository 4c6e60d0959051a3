#pragma once

#include "KivClapAudioPorts.h"
#include "KivClapParameterFeedback.h"
#include "KivClapPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Runs the processor for one CLAP process call.

    The block is split at every parameter event, so a value applies from its own sample on; the
    note and MIDI events of each part reach processBlock at their position within it. Each part is
    rendered in a buffer of the instance's own, laid out as the processor expects (inputs first,
    every output bus after the other), and copied to the host's ports; that buffer is sized when
    the instance is activated, so the audio thread allocates nothing. While the processor is
    suspended the outputs are silent and its notes are dropped.

    prepare and release run on the main thread while the host is not processing; process and flush
    run on the audio thread (flush on the main thread while the instance is inactive).
*/
class KivClapBlockRenderer
{
public:
    KivClapBlockRenderer (juce::AudioProcessor& processor, const KivClapAudioPorts& ports,
                          KivClapParameterFeedback& parameters);
    ~KivClapBlockRenderer();

    void prepare (double sampleRate, std::uint32_t maxFrames);

    clap_process_status process (const clap_process& process);

    /** Applies parameter events outside processing and hands the plug-in's own changes over. */
    void flush (const clap_input_events* in, const clap_output_events* out);

private:
    bool buffersMatchPorts (const clap_process& process) const;
    void renderPart (const clap_process& process, std::uint32_t start, std::uint32_t end, bool suspended);
    void applyParameterEvent (const clap_event_header& event);
    static bool isParameterValue (const clap_event_header& event);

    juce::AudioProcessor& processor;
    const KivClapAudioPorts& ports;
    KivClapParameterFeedback& parameters;

    KivClapPlayHead playHead;
    juce::AudioBuffer<float> work;
    juce::MidiBuffer midi;
    double sampleRate = 0.0;
    std::uint32_t maxFrames = 0;
    int bufferChannels = 0;
};
