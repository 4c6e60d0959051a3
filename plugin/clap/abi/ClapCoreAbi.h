#pragma once

// The core of the CLAP 1.2 binary interface as this module and its test host use it: the entry,
// the plug-in factory, the host and plug-in tables, the process call, events and byte streams.
// Only the layout matters to a host, so every table is a plain C structure of data and function
// pointers; the size checks at the end pin the layouts to the 64-bit ABI.

#include <cstddef>
#include <cstdint>

extern "C" {

using clap_id = std::uint32_t;
constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;

// Fixed buffer sizes of names and paths in the ABI's records, terminating zero included.
constexpr std::size_t CLAP_NAME_SIZE = 256;
constexpr std::size_t CLAP_PATH_SIZE = 1024;

struct clap_version_t
{
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};

constexpr clap_version_t CLAP_VERSION_1_2 { 1, 2, 0 };

// Every 1.x version shares this layout; a 0.x host predates it.
constexpr bool clap_version_is_compatible (clap_version_t v) { return v.major >= 1; }

struct clap_host
{
    clap_version_t clap_version;
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    const void* (*get_extension) (const clap_host* host, const char* extension_id);
    void (*request_restart) (const clap_host* host);
    void (*request_process) (const clap_host* host);
    void (*request_callback) (const clap_host* host);
};

struct clap_plugin_descriptor
{
    clap_version_t clap_version;
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features;    // ends with a null pointer
};

//==================================================================================================
// Events

constexpr std::uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

struct clap_event_header
{
    std::uint32_t size;      // of the whole event, header included
    std::uint32_t time;      // sample offset within the block
    std::uint16_t space_id;
    std::uint16_t type;
    std::uint32_t flags;
};

// The event types of the core space that the plug-in reads or writes; the others (note end and
// expressions, modulation, transport, system exclusive and MIDI 2) pass unread.
enum : std::uint16_t
{
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_MIDI = 10,
};

// Note events; -1 in note_id, port_index, channel or key is a wildcard.
struct clap_event_note
{
    clap_event_header header;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double velocity;    // 0..1
};

struct clap_event_param_value
{
    clap_event_header header;
    clap_id param_id;
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double value;
};

struct clap_event_param_gesture
{
    clap_event_header header;
    clap_id param_id;
};

using clap_beattime = std::int64_t;
using clap_sectime = std::int64_t;
constexpr std::int64_t CLAP_BEATTIME_FACTOR = std::int64_t (1) << 31;
constexpr std::int64_t CLAP_SECTIME_FACTOR = std::int64_t (1) << 31;

enum : std::uint32_t
{
    CLAP_TRANSPORT_HAS_TEMPO = 1u << 0,
    CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1u << 1,
    CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1u << 2,
    CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1u << 3,
    CLAP_TRANSPORT_IS_PLAYING = 1u << 4,
    CLAP_TRANSPORT_IS_RECORDING = 1u << 5,
    CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1u << 6,
};

struct clap_event_transport
{
    clap_event_header header;
    std::uint32_t flags;
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo;          // beats per minute
    double tempo_inc;      // per sample
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    clap_beattime bar_start;
    std::int32_t bar_number;
    std::uint16_t tsig_num;
    std::uint16_t tsig_denom;
};

struct clap_event_midi
{
    clap_event_header header;
    std::uint16_t port_index;
    std::uint8_t data[3];
};

struct clap_input_events
{
    void* ctx;
    std::uint32_t (*size) (const clap_input_events* list);
    const clap_event_header* (*get) (const clap_input_events* list, std::uint32_t index);
};

struct clap_output_events
{
    void* ctx;
    bool (*try_push) (const clap_output_events* list, const clap_event_header* event);
};

//==================================================================================================
// Processing

struct clap_audio_buffer
{
    float** data32;
    double** data64;
    std::uint32_t channel_count;
    std::uint32_t latency;
    std::uint64_t constant_mask;
};

struct clap_process
{
    std::int64_t steady_time;    // -1 when the host has no steady clock
    std::uint32_t frames_count;
    const clap_event_transport* transport;    // null while the host has no transport
    const clap_audio_buffer* audio_inputs;
    clap_audio_buffer* audio_outputs;
    std::uint32_t audio_inputs_count;
    std::uint32_t audio_outputs_count;
    const clap_input_events* in_events;
    const clap_output_events* out_events;
};

using clap_process_status = std::int32_t;

// An instrument keeps running: the plug-in answers nothing but these two.
enum : clap_process_status
{
    CLAP_PROCESS_ERROR = 0,
    CLAP_PROCESS_CONTINUE = 1,
};

//==================================================================================================
// Plug-in, factory and entry

struct clap_plugin
{
    const clap_plugin_descriptor* desc;
    void* plugin_data;
    bool (*init) (const clap_plugin* plugin);
    void (*destroy) (const clap_plugin* plugin);
    bool (*activate) (const clap_plugin* plugin, double sample_rate, std::uint32_t min_frames_count,
                      std::uint32_t max_frames_count);
    void (*deactivate) (const clap_plugin* plugin);
    bool (*start_processing) (const clap_plugin* plugin);
    void (*stop_processing) (const clap_plugin* plugin);
    void (*reset) (const clap_plugin* plugin);
    clap_process_status (*process) (const clap_plugin* plugin, const clap_process* process);
    const void* (*get_extension) (const clap_plugin* plugin, const char* id);
    void (*on_main_thread) (const clap_plugin* plugin);
};

constexpr const char* CLAP_PLUGIN_FACTORY_ID = "clap.plugin-factory";

struct clap_plugin_factory
{
    std::uint32_t (*get_plugin_count) (const clap_plugin_factory* factory);
    const clap_plugin_descriptor* (*get_plugin_descriptor) (const clap_plugin_factory* factory, std::uint32_t index);
    const clap_plugin* (*create_plugin) (const clap_plugin_factory* factory, const clap_host* host,
                                         const char* plugin_id);
};

struct clap_plugin_entry
{
    clap_version_t clap_version;
    bool (*init) (const char* plugin_path);
    void (*deinit)();
    const void* (*get_factory) (const char* factory_id);
};

//==================================================================================================
// Byte streams of the state extension

// read: bytes read, 0 at the end of the stream, -1 on error.
struct clap_istream
{
    void* ctx;
    std::int64_t (*read) (const clap_istream* stream, void* buffer, std::uint64_t size);
};

// write: bytes written (possibly fewer than asked), -1 on error.
struct clap_ostream
{
    void* ctx;
    std::int64_t (*write) (const clap_ostream* stream, const void* buffer, std::uint64_t size);
};

} // extern "C"

static_assert (sizeof (void*) == 8, "the layouts below are those of the 64-bit ABI");
static_assert (sizeof (clap_host) == 88);
static_assert (sizeof (clap_plugin_descriptor) == 88 && offsetof (clap_plugin_descriptor, features) == 80);
static_assert (sizeof (clap_event_header) == 16);
static_assert (sizeof (clap_event_note) == 40 && offsetof (clap_event_note, velocity) == 32);
static_assert (sizeof (clap_event_param_value) == 56 && offsetof (clap_event_param_value, value) == 48);
static_assert (sizeof (clap_event_param_gesture) == 20);
static_assert (sizeof (clap_event_transport) == 104 && offsetof (clap_event_transport, tsig_denom) == 102);
static_assert (sizeof (clap_event_midi) == 24 && offsetof (clap_event_midi, data) == 18);
static_assert (sizeof (clap_audio_buffer) == 32);
static_assert (sizeof (clap_process) == 64 && offsetof (clap_process, in_events) == 48);
static_assert (sizeof (clap_plugin) == 96);
static_assert (sizeof (clap_plugin_entry) == 40 && offsetof (clap_plugin_entry, init) == 16);
