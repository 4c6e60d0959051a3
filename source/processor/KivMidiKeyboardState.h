#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>

/*  The note state that the editor's pads and the audio thread share.

    Notes played in the editor wait in a pending buffer until the next audio block takes them
    into its MIDI input, so they sound like host notes. After the block has been rendered its
    note events are mirrored back into the state, and the listeners (the editor's pads) light
    up for host notes too.

    Threads: every operation may run on any thread and holds `lock` for its whole run; the
    message thread plays notes and registers listeners, the audio thread merges and mirrors
    once per block each. Listener calls therefore happen with the lock held, on the audio
    thread for mirrored notes: listeners only store values and post work elsewhere. */
class KivMidiKeyboardState
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void handleNoteOn (KivMidiKeyboardState&, int /*midiChannel*/, int /*note*/, float /*velocity*/) {}
        virtual void handleNoteOff (KivMidiKeyboardState&, int /*midiChannel*/, int /*note*/, float /*velocity*/) {}
    };

    /** Pending editor notes older than this, measured from the newest one, are dropped: a
        stopped host collects none of them. */
    static constexpr juce::uint32 pendingLifetimeMs = 500;

    using MillisecondClock = std::function<juce::uint32()>;

    /** The clock stamps the editor's notes; it may wrap around like the system's counter. */
    explicit KivMidiKeyboardState (MillisecondClock clock = juce::Time::getMillisecondCounter);

    /** Editor note-on on MIDI channel 1 for the next block; notes outside 0..127 are ignored.
        The message carries round(127 × velocity) limited to 0..127, the listeners the
        velocity as given. */
    void noteOn (int note, float velocity);

    /** Editor note-off on MIDI channel 1, only while the note is on there. The message
        carries velocity 0, the listeners the velocity as given. */
    void noteOff (int note, float velocity);

    /** Sets the note's bit for the channel (1..16) and tells the listeners; other notes and
        channels are ignored. */
    void noteOnInternal (int midiChannel, int note, float velocity);

    /** Clears the note's bit for the channel and tells the listeners, only when it was set. */
    void noteOffInternal (int midiChannel, int note, float velocity);

    bool isNoteOn (int midiChannel, int note) const noexcept;

    void addListener (Listener* listener);
    /** A listener removed while the listeners are being called is skipped from then on. */
    void removeListener (Listener* listener);

    /** Audio thread, before the block is walked: spreads the pending editor notes over the
        block, keeping their relative timing, and empties the pending buffer. A block without
        samples leaves them pending for the next one, since nothing would play them. */
    void mergePendingEvents (juce::MidiBuffer& block, int numSamples);

    /** Audio thread, after the block has been rendered: note-ons, note-offs and "all notes
        off" (controller 123) of the block update the note states and the listeners. */
    void mirrorEvents (const juce::MidiBuffer& block);

private:
    void addPendingEvent (const juce::MidiMessage& message);

    static constexpr int numNotes = 128;
    static constexpr int numChannels = 16;

    juce::CriticalSection lock;

    // For note n, bit c - 1 is set while n is on on MIDI channel c.
    std::array<std::atomic<juce::uint16>, numNotes> noteStates {};

    // Positions are milliseconds after pendingBase, the stamp of the oldest retained event, so
    // they stay small and ordered even when the clock wraps around.
    juce::MidiBuffer pendingEvents;
    juce::uint32 pendingBase = 0;

    juce::ListenerList<Listener> listeners;
    MillisecondClock clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivMidiKeyboardState)
};
