/*
 * Translates CLAP core note events and MIDI 1.0 events into juce::MidiBuffer messages at a given
 * sample position. addTo filters with isNoteOrMidi, then checks that the event's declared size
 * covers the struct it is about to be read as. Note events then go to addNote and raw MIDI goes to
 * addMidi.
 */
#include "KivClapNoteEvents.h"

#include <cmath>

namespace
{
    bool isCore (const clap_event_header& event)
    {
        return event.space_id == CLAP_CORE_EVENT_SPACE_ID;
    }

    void addNote (juce::MidiBuffer& midi, const clap_event_note& note, int samplePosition)
    {
        // CLAP marks a wildcard key or channel with -1; wildcards and anything outside MIDI's keys
        // 0..127 and channels 0..15 are dropped.
        if (note.key < 0 || note.key > 127 || note.channel < 0 || note.channel > 15)
            return;

        // JUCE numbers channels from 1 and CLAP from 0.
        const int channel = note.channel + 1;
        // A non-finite velocity counts as 0; the value is then clamped to 0..1 and scaled, so 0.25
        // gives round(31.75) = 32.
        const double velocity = juce::jlimit (0.0, 1.0, std::isfinite (note.velocity) ? note.velocity : 0.0);
        const auto midiVelocity = (juce::uint8) juce::roundToInt (velocity * 127.0);

        // Note off and choke both reach the else branch and become a note off.
        if (note.header.type == CLAP_EVENT_NOTE_ON)
            midi.addEvent (juce::MidiMessage::noteOn (channel, note.key, (juce::uint8) juce::jmax (1, (int) midiVelocity)),
                           samplePosition);
        else
            midi.addEvent (juce::MidiMessage::noteOff (channel, note.key, midiVelocity), samplePosition);
    }

    void addMidi (juce::MidiBuffer& midi, const clap_event_midi& event, int samplePosition)
    {
        const auto status = event.data[0];

        // Running status cannot be resumed across events, and system messages mean nothing here.
        if (status < 0x80 || status >= 0xf0)
            return;

        // The length comes from the status byte alone: 0xC0 (program change) takes 2 bytes and
        // 0x90 (note on) takes 3.
        const auto length = juce::MidiMessage::getMessageLengthFromFirstByte (status);
        midi.addEvent (event.data, length, samplePosition);
    }
}

bool KivClapNoteEvents::isNoteOrMidi (const clap_event_header& event)
{
    if (! isCore (event))
        return false;

    switch (event.type)
    {
        case CLAP_EVENT_NOTE_ON:
        case CLAP_EVENT_NOTE_OFF:
        case CLAP_EVENT_NOTE_CHOKE:
        case CLAP_EVENT_MIDI:
            return true;
        default:
            return false;
    }
}

void KivClapNoteEvents::addTo (juce::MidiBuffer& midi, const clap_event_header& event, int samplePosition)
{
    if (! isNoteOrMidi (event))
        return;

    if (event.type == CLAP_EVENT_MIDI)
    {
        // A struct shorter than its type implies is skipped.
        if (event.size >= sizeof (clap_event_midi))
            addMidi (midi, reinterpret_cast<const clap_event_midi&> (event), samplePosition);
    }
    else if (event.size >= sizeof (clap_event_note))
    {
        addNote (midi, reinterpret_cast<const clap_event_note&> (event), samplePosition);
    }
}
