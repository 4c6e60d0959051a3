/*
 * Keeps, for each of the 128 notes, a mask of the MIDI channels that hold it down, fed both by
 * editor notes and by the notes mirrored from each rendered block. noteOn and noteOff update the
 * mask at once and stamp a message into the pending buffer. The audio thread later spreads that
 * buffer across a block in mergePendingEvents and feeds the block's note events back through
 * mirrorEvents. Every method that changes state takes the one reentrant critical section, so the
 * internal calls may take it again.
 */
#include "processor/KivMidiKeyboardState.h"

#include <cmath>

namespace
{
    // 1/127 as float: turns a MIDI velocity byte into the 0..1 velocity the listeners get.
    constexpr float velocityScale = 0.007874016f;

    // Ties go to the even neighbour (63.5 -> 64, 16.5 -> 16), independent of the rounding mode a
    // host may have left on the calling thread.
    double roundHalfToEven (double value)
    {
        // Negative values work too: -2.5 gives lower -3 and fraction 0.5, and fmod (-3, 2) is -1,
        // so the result is -2.
        const auto lower = std::floor (value);
        const auto fraction = value - lower;

        if (fraction > 0.5)
            return lower + 1.0;

        if (fraction < 0.5)
            return lower;

        // Exactly half keeps an even floor: 16.5 has lower 16 and stays 16, while 63.5 has lower
        // 63 and becomes 64.
        return std::fmod (lower, 2.0) == 0.0 ? lower : lower + 1.0;
    }

    juce::uint8 velocityByte (float velocity)
    {
        // A velocity of 0.5 gives 63.5, which rounds to 64.
        const auto scaled = 127.0f * velocity;

        if (! (scaled > 0.0f)) // also catches NaN
            return 0;

        // Limited before the cast, so large values and infinity never overflow the byte.
        if (scaled >= 127.0f)
            return 127;

        return (juce::uint8) roundHalfToEven (scaled);
    }

    bool isValidNote (int note)            { return note >= 0 && note < 128; }
    bool isValidChannel (int midiChannel)  { return midiChannel >= 1 && midiChannel <= 16; }

    juce::uint16 channelBit (int midiChannel)
    {
        // Channel 1 is bit 0 and channel 16 is bit 15, which fills the 16-bit mask; every caller
        // checks the channel first, so the shift never goes out of range.
        return (juce::uint16) (1u << (midiChannel - 1));
    }
}

KivMidiKeyboardState::KivMidiKeyboardState (MillisecondClock clockToUse)
    : clock (std::move (clockToUse))
{
}

void KivMidiKeyboardState::noteOn (int note, float velocity)
{
    const juce::ScopedLock sl (lock);

    if (! isValidNote (note))
        return;

    addPendingEvent (juce::MidiMessage::noteOn (1, note, velocityByte (velocity)));
    noteOnInternal (1, note, velocity);
}

void KivMidiKeyboardState::noteOff (int note, float velocity)
{
    const juce::ScopedLock sl (lock);

    // A note not held on channel 1 queues no note-off, so a note that only the host holds on
    // another channel is left alone.
    if (! isValidNote (note) || ! isNoteOn (1, note))
        return;

    addPendingEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0));
    noteOffInternal (1, note, velocity);
}

void KivMidiKeyboardState::noteOnInternal (int midiChannel, int note, float velocity)
{
    const juce::ScopedLock sl (lock);

    if (! isValidNote (note) || ! isValidChannel (midiChannel))
        return;

    // Atomic, so isNoteOn can read the mask without taking the lock.
    noteStates[(size_t) note].fetch_or (channelBit (midiChannel));
    // Told even when the bit was already set, so a mirrored repeat of an editor note-on reaches
    // the listeners a second time.
    listeners.call ([&] (Listener& l) { l.handleNoteOn (*this, midiChannel, note, velocity); });
}

void KivMidiKeyboardState::noteOffInternal (int midiChannel, int note, float velocity)
{
    const juce::ScopedLock sl (lock);

    if (! isValidNote (note) || ! isValidChannel (midiChannel))
        return;

    const auto bit = channelBit (midiChannel);
    // fetch_and returns the mask as it was, which shows whether this channel's bit was set.
    const auto before = noteStates[(size_t) note].fetch_and ((juce::uint16) ~bit);

    // Once an editor note-off has cleared the bit, its mirrored copy finds it clear and stays
    // silent.
    if ((before & bit) != 0)
        listeners.call ([&] (Listener& l) { l.handleNoteOff (*this, midiChannel, note, velocity); });
}

bool KivMidiKeyboardState::isNoteOn (int midiChannel, int note) const noexcept
{
    if (! isValidNote (note) || ! isValidChannel (midiChannel))
        return false;

    return (noteStates[(size_t) note].load() & channelBit (midiChannel)) != 0;
}

void KivMidiKeyboardState::addListener (Listener* listener)
{
    const juce::ScopedLock sl (lock);

    if (listener != nullptr)
        listeners.add (listener);
}

void KivMidiKeyboardState::removeListener (Listener* listener)
{
    const juce::ScopedLock sl (lock);

    if (listener != nullptr)
        listeners.remove (listener);
}

void KivMidiKeyboardState::mergePendingEvents (juce::MidiBuffer& block, int numSamples)
{
    const juce::ScopedLock sl (lock);

    if (numSamples <= 0 || pendingEvents.isEmpty())
        return;

    const auto first = pendingEvents.getFirstEventTime();
    // Milliseconds counted inclusively, so a lone event gives a span of 1 and lands at position 0.
    const auto span = (double) (pendingEvents.getLastEventTime() - first + 1);

    for (const auto event : pendingEvents)
    {
        // With 512 samples and events 0, 100 and 250 ms after the first (span 251), the positions
        // are 0, 204 (203.98) and 510 (509.96).
        const auto exact = (double) numSamples * (double) (event.samplePosition - first) / span;
        const auto position = juce::jlimit (0, numSamples - 1, (int) roundHalfToEven (exact));
        block.addEvent (event.data, event.numBytes, position);
    }

    // clear() keeps the storage, so the audio thread frees nothing here.
    pendingEvents.clear();
}

void KivMidiKeyboardState::mirrorEvents (const juce::MidiBuffer& block)
{
    const juce::ScopedLock sl (lock);

    // Raw bytes rather than juce::MidiMessage copies: a long system-exclusive message in the
    // block would otherwise make the audio thread allocate.
    for (const auto event : block)
    {
        // Note and controller messages need three bytes; shorter ones are skipped.
        if (event.numBytes < 3)
            continue;

        const auto type = event.data[0] & 0xf0;
        // Data bytes above 127 are rejected later by isValidNote.
        const auto midiChannel = (event.data[0] & 0x0f) + 1;
        const int data1 = event.data[1];
        const int data2 = event.data[2];

        // A note-on with velocity 0 falls through to the third branch and counts as a note-off.
        if (type == 0x90 && data2 > 0)
            noteOnInternal (midiChannel, data1, (float) data2 * velocityScale);
        else if (type == 0x80)
            noteOffInternal (midiChannel, data1, (float) data2 * velocityScale);
        else if (type == 0x90)
            noteOffInternal (midiChannel, data1, 0.0f);
        else if (type == 0xb0 && data1 == 123)
            for (int note = 0; note < numNotes; ++note)
                noteOffInternal (midiChannel, note, 0.0f);
    }
}

void KivMidiKeyboardState::addPendingEvent (const juce::MidiMessage& message)
{
    // Message thread, under the lock. The buffer is rebuilt relative to its oldest retained event,
    // which keeps every position within the lifetime window; the ages are unsigned differences,
    // so a clock that wraps around still orders and prunes correctly.
    const auto now = clock();

    juce::MidiBuffer retained;
    auto retainedBase = now;

    for (const auto event : pendingEvents)
    {
        const auto stampedAt = pendingBase + (juce::uint32) event.samplePosition;

        // Unsigned ages survive a wrap: a base of 4294967000 plus 200 wraps the stamp to
        // 4294967200, and at now 300 the age is 396, so the event is kept.
        if (now - stampedAt > pendingLifetimeMs)
            continue;

        // The oldest surviving event becomes the new base, so its position is 0.
        if (retained.isEmpty())
            retainedBase = stampedAt;

        retained.addEvent (event.data, event.numBytes, (int) (stampedAt - retainedBase));
    }

    // The new message goes last; every kept event is at most 500 ms old, so its position is at
    // most 500.
    retained.addEvent (message, (int) (now - retainedBase));

    pendingEvents.swapWith (retained);
    pendingBase = retainedBase;
}
