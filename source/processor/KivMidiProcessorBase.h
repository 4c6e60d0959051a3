#pragma once

#include "processor/KivSpscQueue.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

class IProgramSelector;
class ITreeStateWrapper;

/*  Carries the MIDI of one block from the audio thread onwards.

    The event cursor walks the block's MIDI events sample by sample for the block processing.
    Values of MIDI-mapped controllers and program changes cannot be applied on the audio thread
    in real time (parameter listeners and preset loading may allocate, lock and read files), so
    they travel through two lock-free single-producer queues to the message thread, where a
    20 ms timer applies them: parameter values first, then programs. While the host renders
    offline nothing has to keep up with real time, and both are applied at once instead.

    Threads: the cursor, the handle and queue functions belong to the audio thread (the one
    producer); timerCallback runs on the message thread (the one consumer). */
class KivMidiProcessorBase : public juce::Timer
{
public:
    static constexpr int timerIntervalMs = 20;

    /** Far more controller values than MIDI can deliver in one timer period; when a host
        floods the queue anyway, the newest values are dropped until the timer catches up. */
    static constexpr int parameterQueueCapacity = 4096;

    /** Each program change loads a preset, so a deep queue would only pile up loads. */
    static constexpr int programQueueCapacity = 128;

    /** The program selector (the engine) may be null: program changes are then ignored. The
        timer starts here and runs until destruction, also while no editor is open; onTimer is
        in place before it starts, since the message thread may run the first turn at once. */
    KivMidiProcessorBase (ITreeStateWrapper& params, IProgramSelector* programSelector,
                          std::function<void()> onTimer = {});
    ~KivMidiProcessorBase() override;

    //==============================================================================
    /** Points the cursor at the first event of the block. The block must stay unchanged until
        its walk is over. */
    void startBlock (const juce::MidiBuffer& block) noexcept;

    /** Hands out the next event whose position is at or before sampleIndex, and advances.
        Call it until it returns false before rendering that sample. The event's bytes belong
        to the block; nothing is copied. */
    bool popEventDueAt (int sampleIndex, juce::MidiMessageMetadata& event) noexcept;

    /** The sample position of the next event not handed out yet; INT_MAX when none is left. The
        samples before it render as one run. */
    int getNextEventPosition() const noexcept;

    //==============================================================================
    /** A MIDI-mapped controller's normalised value for the parameter with that identifier:
        set at once while renderingOffline, else queued for the timer. An identifier that names
        no parameter, and a value that is not a number, are ignored; others are limited to 0..1. */
    void handleControllerValue (const juce::String& parameterId, float value, bool renderingOffline);

    /** A program change: while renderingOffline the selector is asked to select it at once
        (selectProgramAtOnce); when it cannot, and always in real time, it is queued for the
        timer. While earlier program changes wait in the queue, later ones queue behind them,
        so that programs are always selected in the order they were sent. Ignored without a
        program selector. */
    void handleProgramChange (int program, bool renderingOffline);

    /** Audio thread only; never waits or allocates. False, and nothing queued, when the
        queue is full or the value is not a number. */
    bool queueParameterValue (const juce::String& parameterId, float value) noexcept;
    bool queueProgramChange (int program) noexcept;

    //==============================================================================
    /** Message thread: runs onTimer, sets every queued value on its parameter (which reaches
        the parameter listeners and the host), then selects the newest queued program (the
        older ones would only be replaced by it). */
    void timerCallback() override;

    /** Called first in every timer turn (message thread): the processor delivers there what the
        audio thread has flagged for the message thread. Fixed at construction. */
    const std::function<void()> onTimer;

private:
    struct QueuedParameterValue
    {
        juce::String parameterId;
        float value = 0.0f;
    };

    // Audio thread only.
    bool hasNextEvent = false;
    juce::MidiMessageMetadata nextEvent;
    juce::MidiBufferIterator eventIterator;
    juce::MidiBufferIterator blockEnd;

    ITreeStateWrapper& params;
    KivSpscQueue<QueuedParameterValue, parameterQueueCapacity> parameterQueue;
    KivSpscQueue<int, programQueueCapacity> programQueue;

    // Queued program changes not yet selected (raised by the audio thread, lowered by the timer
    // once each is loaded).
    std::atomic<int> programsWaiting { 0 };
    IProgramSelector* const programSelector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivMidiProcessorBase)
};
