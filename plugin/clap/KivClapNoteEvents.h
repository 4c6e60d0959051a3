#pragma once

#include "clap/abi/ClapCoreAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** CLAP note and MIDI events as the MIDI messages the processor reads. */
namespace KivClapNoteEvents
{
    /** True for the events that become MIDI: note on, note off, note choke and MIDI 1.0. */
    bool isNoteOrMidi (const clap_event_header& event);

    /** Adds the event's MIDI message at samplePosition. Notes on a wildcard or out-of-range key or
        channel, malformed events and MIDI system messages are left out. A note on keeps at least
        velocity 1, since velocity 0 would end the note; a choke ends the note like a note off. */
    void addTo (juce::MidiBuffer& midi, const clap_event_header& event, int samplePosition);
}
