#pragma once

#include "KivClapParameterTable.h"

#include <atomic>
#include <memory>
#include <thread>

class KivClapHost;

/** Parameter traffic between host and processor.

    Host values are applied here; changes the plug-in makes itself (editor, MIDI learn, state
    loads) are collected as they happen and handed to the host as events at the next process or
    flush call. A change may come from any thread, so each parameter keeps its pending gesture
    and value in atomics; the audio thread only reads and clears them. A host value being applied
    is not echoed back: the processor reports it on the applying thread, which is recognised.
*/
class KivClapParameterFeedback : private juce::AudioProcessorListener
{
public:
    KivClapParameterFeedback (juce::AudioProcessor& processor, const KivClapParameterTable& table,
                              const KivClapHost& host);
    ~KivClapParameterFeedback() override;

    /** Applies a host's value event (audio thread while active, else main thread). Events for one
        note, key, channel or port, unknown parameters and non-finite values are ignored. */
    void apply (const clap_event_param_value& event);

    /** Pushes the pending changes as gesture and value events; what the host's list refuses stays
        pending for the next call. */
    void emitPending (const clap_output_events* out);

    /** Between the host's start and stop processing, process calls collect the pending changes;
        otherwise a change asks the host to flush. */
    void setProcessing (bool isProcessing) { processing = isProcessing; }

private:
    enum Pending : std::uint8_t
    {
        gestureBegin = 1,
        valueChanged = 2,
        gestureEnd = 4
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float newValue) override;
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void markPending (int index, Pending what);
    bool isEchoOfHostValue (int index) const;
    bool push (const clap_output_events* out, int index, Pending what) const;

    juce::AudioProcessor& processor;
    const KivClapParameterTable& table;
    const KivClapHost& host;

    std::unique_ptr<std::atomic<std::uint8_t>[]> pending;
    std::unique_ptr<std::atomic<float>[]> pendingValues;
    std::atomic<bool> anyPending { false };
    std::atomic<bool> processing { false };

    std::atomic<int> indexBeingApplied { -1 };
    std::atomic<std::thread::id> applyingThread {};
};
