#pragma once

// Event lists as a host builds them for process and flush: an input list the plug-in reads and an
// output list that records what the plug-in pushes (with an optional limit, as a full host queue).
#include "clap/abi/ClapCoreAbi.h"

#include <vector>

union ClapTestEvent
{
    clap_event_header header;
    clap_event_note note;
    clap_event_param_value paramValue;
    clap_event_param_gesture paramGesture;
    clap_event_midi midi;
    clap_event_transport transport;
};

class ClapTestInputEvents
{
public:
    ClapTestInputEvents();

    ClapTestInputEvents& noteOn (std::uint32_t time, int key, double velocity, int channel = 0);
    ClapTestInputEvents& noteOff (std::uint32_t time, int key, int channel = 0);
    ClapTestInputEvents& midi (std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    ClapTestInputEvents& paramValue (std::uint32_t time, clap_id id, double value);
    ClapTestInputEvents& add (const ClapTestEvent& event);

    const clap_input_events* list() const { return &table; }

private:
    std::vector<ClapTestEvent> events;
    clap_input_events table;
};

class ClapTestOutputEvents
{
public:
    explicit ClapTestOutputEvents (size_t capacity = 1u << 20);

    const clap_output_events* list() const { return &table; }

    std::vector<ClapTestEvent> events;

    /** The events of one type, in the order they came. */
    std::vector<ClapTestEvent> ofType (std::uint16_t type) const;

private:
    size_t capacity;
    clap_output_events table;
};
