/*
 * Builds the event lists a test passes to a plug-in's process or flush. The input list keeps
 * ClapTestEvent values in a vector and exposes them through a clap_input_events table whose ctx
 * points back at the object. The output list copies each event the plug-in pushes into its public
 * vector until a capacity is reached, and ofType filters that record afterwards. Because both
 * tables hold the object's own address, a copied or moved object's table would still point at the
 * original.
 */
#include "clap/ClapTestEvents.h"

#include <cstring>

namespace
{
    // Every event built here is in the core event space and has flags 0.
    clap_event_header header (std::uint32_t size, std::uint32_t time, std::uint16_t type)
    {
        return { size, time, CLAP_CORE_EVENT_SPACE_ID, type, 0 };
    }
}

ClapTestInputEvents::ClapTestInputEvents()
{
    table.ctx = this;
    table.size = [] (const clap_input_events* list)
    {
        return (std::uint32_t) static_cast<const ClapTestInputEvents*> (list->ctx)->events.size();
    };
    table.get = [] (const clap_input_events* list, std::uint32_t index) -> const clap_event_header*
    {
        const auto& events = static_cast<const ClapTestInputEvents*> (list->ctx)->events;
        // An index past the end gives nullptr rather than reading outside the vector.
        return index < events.size() ? &events[index].header : nullptr;
    };
}

ClapTestInputEvents& ClapTestInputEvents::add (const ClapTestEvent& event)
{
    events.push_back (event);
    return *this;
}

ClapTestInputEvents& ClapTestInputEvents::noteOn (std::uint32_t time, int key, double velocity, int channel)
{
    ClapTestEvent event {};
    // The note id is -1 (unspecified) and the port is 0; channel and key are narrowed to 16 bits.
    event.note = { header (sizeof (clap_event_note), time, CLAP_EVENT_NOTE_ON), -1, 0, (std::int16_t) channel,
                   (std::int16_t) key, velocity };
    return add (event);
}

ClapTestInputEvents& ClapTestInputEvents::noteOff (std::uint32_t time, int key, int channel)
{
    ClapTestEvent event {};
    // A note off carries velocity 0.
    event.note = { header (sizeof (clap_event_note), time, CLAP_EVENT_NOTE_OFF), -1, 0, (std::int16_t) channel,
                   (std::int16_t) key, 0.0 };
    return add (event);
}

ClapTestInputEvents& ClapTestInputEvents::midi (std::uint32_t time, std::uint8_t status, std::uint8_t data1,
                                                std::uint8_t data2)
{
    ClapTestEvent event {};
    event.midi.header = header (sizeof (clap_event_midi), time, CLAP_EVENT_MIDI);
    event.midi.port_index = 0;
    event.midi.data[0] = status;
    event.midi.data[1] = data1;
    event.midi.data[2] = data2;
    return add (event);
}

ClapTestInputEvents& ClapTestInputEvents::paramValue (std::uint32_t time, clap_id id, double value)
{
    ClapTestEvent event {};
    // No cookie is given, and note id, port, channel and key are all -1, so the value applies to
    // the parameter as a whole.
    event.paramValue = { header (sizeof (clap_event_param_value), time, CLAP_EVENT_PARAM_VALUE), id, nullptr,
                         -1, -1, -1, -1, value };
    return add (event);
}

ClapTestOutputEvents::ClapTestOutputEvents (size_t capacityToUse) : capacity (capacityToUse)
{
    // Room up front, so taking the plug-in's events makes no heap operation on its audio thread.
    events.reserve (4096);

    table.ctx = this;
    table.try_push = [] (const clap_output_events* list, const clap_event_header* event)
    {
        auto& self = *static_cast<ClapTestOutputEvents*> (list->ctx);

        // This refuses a null event, an event larger than the union (the memcpy would overrun the
        // copy), and any push once capacity events are held. With capacity 2, the third push
        // returns false, as a full host queue would.
        if (event == nullptr || event->size > sizeof (ClapTestEvent) || self.events.size() >= self.capacity)
            return false;

        ClapTestEvent copy {};
        // Only event->size bytes are copied; the rest of the value-initialised union stays zero.
        std::memcpy (&copy, event, event->size);
        self.events.push_back (copy);
        return true;
    };
}

std::vector<ClapTestEvent> ClapTestOutputEvents::ofType (std::uint16_t type) const
{
    std::vector<ClapTestEvent> result;

    // Events keep their push order, so the filtered list keeps the order within the type.
    for (const auto& event : events)
        if (event.header.type == type)
            result.push_back (event);

    return result;
}
