#pragma once

#include "KivClapParameterTable.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class KivClapHost;

/** Parameter traffic between host and processor.

    Host values are applied here; changes the plug-in makes itself (editor, MIDI learn, values of
    MIDI-mapped controllers) are collected as they happen and handed to the host as events at the
    next process or flush call. A change may come from any thread, so each parameter keeps its
    pending gesture and value in atomics; the audio thread only reads and clears them. A host
    value being applied is not echoed back: the processor reports it on the applying thread, which
    is recognised.

    A state, preset or pad load is no move of the user's: what it sets on its thread between
    loadBegan and loadEnded becomes no event (a host writing automation would record a whole kit
    of moves); the host is asked instead to read every value again once the load is over.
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

    /** A load begins or ends on the calling thread (any thread); calls pair up and may nest. */
    void loadBegan();
    void loadEnded();

    /** True once after a load has ended on some thread: the host is then to rescan the values on
        its main thread. onLoadEnded is called (on the loading thread) when a load's last bracket
        closes, so the plug-in can ask for a main-thread callback. */
    bool takeRescanRequest() { return rescanWanted.exchange (false); }
    std::function<void()> onLoadEnded;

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
    bool isLoadingOnThisThread() const;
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

    // The threads inside a load, with their nesting depth, under loadLock. loadsRunning lets the
    // far more frequent changes outside any load (the audio thread's among them) pass without
    // the lock.
    struct LoadingThread
    {
        std::thread::id thread;
        int depth = 0;
    };

    mutable std::mutex loadLock;
    std::vector<LoadingThread> loadingThreads;
    std::atomic<int> loadsRunning { 0 };
    std::atomic<bool> rescanWanted { false };
};
