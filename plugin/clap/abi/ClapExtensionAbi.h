/*
 * Declares, as plain C layouts, the extension tables exchanged across a CLAP plugin boundary. Each
 * section pairs an identifier string with a table of function pointers the plugin offers
 * (clap_plugin_*) and, where present, one the host offers (clap_host_*), plus the info structs
 * those functions fill in. Every function takes the plugin or host pointer first, so one table can
 * serve many instances. Flag constants are single bits OR-ed into uint32 fields. The
 * static_asserts at the end pin sizes and offsets, so a layout change stops the build.
 */
#pragma once

// The CLAP 1.2 extensions this module offers, and the host extensions it uses, as plain C tables.
// An extension is found by its identifier through get_extension on either side.

#include "clap/abi/ClapCoreAbi.h"

extern "C" {

//==================================================================================================
// Audio ports

constexpr const char* CLAP_EXT_AUDIO_PORTS = "clap.audio-ports";
// Port type strings are compared as text, so this must match the host's spelling exactly, like the
// extension identifiers.
constexpr const char* CLAP_PORT_STEREO = "stereo";

// Single-bit flags for clap_audio_port_info::flags; a port can carry both.
enum : std::uint32_t
{
    CLAP_AUDIO_PORT_IS_MAIN = 1u << 0,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1u << 1,
};

// Filled in by the plugin through clap_plugin_audio_ports::get; the host owns the storage.
struct clap_audio_port_info
{
    clap_id id;
    char name[CLAP_NAME_SIZE];
    std::uint32_t flags;
    std::uint32_t channel_count;
    const char* port_type;
    // Names the port of the other direction that may share this port's buffers.
    clap_id in_place_pair;
};

struct clap_plugin_audio_ports
{
    std::uint32_t (*count) (const clap_plugin* plugin, bool is_input);
    // Index runs from 0 to count() - 1 for the same direction; false tells the host nothing was
    // written.
    bool (*get) (const clap_plugin* plugin, std::uint32_t index, bool is_input, clap_audio_port_info* info);
};

//==================================================================================================
// Note ports

constexpr const char* CLAP_EXT_NOTE_PORTS = "clap.note-ports";

// Bits OR-ed into supported_dialects.
enum : std::uint32_t
{
    CLAP_NOTE_DIALECT_CLAP = 1u << 0,
    CLAP_NOTE_DIALECT_MIDI = 1u << 1,
};

struct clap_note_port_info
{
    clap_id id;
    std::uint32_t supported_dialects;
    // The dialect the port would rather receive, chosen from the supported bits.
    std::uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
};

struct clap_plugin_note_ports
{
    std::uint32_t (*count) (const clap_plugin* plugin, bool is_input);
    bool (*get) (const clap_plugin* plugin, std::uint32_t index, bool is_input, clap_note_port_info* info);
};

//==================================================================================================
// Parameters

constexpr const char* CLAP_EXT_PARAMS = "clap.params";

enum : std::uint32_t
{
    CLAP_PARAM_IS_STEPPED = 1u << 0,
    // Bit values are positions fixed by the ABI; renumbering to close the gap at bits 1 to 4 would
    // make the host read other flags.
    CLAP_PARAM_IS_AUTOMATABLE = 1u << 5,
};

struct clap_param_info
{
    clap_id id;
    std::uint32_t flags;
    // Returned to the plugin unchanged by the host.
    void* cookie;
    char name[CLAP_NAME_SIZE];
    char module[CLAP_PATH_SIZE];
    double min_value;
    double max_value;
    double default_value;
};

struct clap_plugin_params
{
    std::uint32_t (*count) (const clap_plugin* plugin);
    // Addressed by index, while the value and text functions below take the stable clap_id found
    // here.
    bool (*get_info) (const clap_plugin* plugin, std::uint32_t param_index, clap_param_info* param_info);
    bool (*get_value) (const clap_plugin* plugin, clap_id param_id, double* out_value);
    // Writes at most out_buffer_capacity bytes, terminator included, into the host's buffer.
    bool (*value_to_text) (const clap_plugin* plugin, clap_id param_id, double value, char* out_buffer,
                           std::uint32_t out_buffer_capacity);
    bool (*text_to_value) (const clap_plugin* plugin, clap_id param_id, const char* param_value_text,
                           double* out_value);
    // Exchanges parameter events outside of processing; request_flush on the host side asks for
    // such a call.
    void (*flush) (const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out);
};

// Flags passed to clap_host_params::rescan.
enum : std::uint32_t
{
    CLAP_PARAM_RESCAN_VALUES = 1u << 0,
};

// Host side of the params extension, called by the plugin with its clap_host pointer.
struct clap_host_params
{
    void (*rescan) (const clap_host* host, std::uint32_t flags);
    void (*clear) (const clap_host* host, clap_id param_id, std::uint32_t flags);
    void (*request_flush) (const clap_host* host);
};

//==================================================================================================
// State

constexpr const char* CLAP_EXT_STATE = "clap.state";

// Save writes the whole state to the host's stream; load reads it back; either returns false when
// the stream fails.
struct clap_plugin_state
{
    bool (*save) (const clap_plugin* plugin, const clap_ostream* stream);
    bool (*load) (const clap_plugin* plugin, const clap_istream* stream);
};

//==================================================================================================
// Latency

constexpr const char* CLAP_EXT_LATENCY = "clap.latency";

struct clap_plugin_latency
{
    // Latency in samples; the plugin calls clap_host_latency::changed so the host asks again.
    std::uint32_t (*get) (const clap_plugin* plugin);
};

struct clap_host_latency
{
    void (*changed) (const clap_host* host);
};

//==================================================================================================
// Render mode

constexpr const char* CLAP_EXT_RENDER = "clap.render";

using clap_plugin_render_mode = std::int32_t;

enum : clap_plugin_render_mode
{
    // Values 0 and 1 are part of the ABI and travel as plain int32.
    CLAP_RENDER_REALTIME = 0,
    CLAP_RENDER_OFFLINE = 1,
};

struct clap_plugin_render
{
    // Lets the host keep real-time rendering for this plugin even when exporting offline.
    bool (*has_hard_realtime_requirement) (const clap_plugin* plugin);
    bool (*set) (const clap_plugin* plugin, clap_plugin_render_mode mode);
};

//==================================================================================================
// Note names

constexpr const char* CLAP_EXT_NOTE_NAME = "clap.note-name";

// -1 in port, key or channel means every port, key or channel.
struct clap_note_name
{
    char name[CLAP_NAME_SIZE];
    std::int16_t port;
    std::int16_t key;
    std::int16_t channel;
};

struct clap_plugin_note_name
{
    std::uint32_t (*count) (const clap_plugin* plugin);
    bool (*get) (const clap_plugin* plugin, std::uint32_t index, clap_note_name* note_name);
};

struct clap_host_note_name
{
    void (*changed) (const clap_host* host);
};

//==================================================================================================
// Editor

constexpr const char* CLAP_EXT_GUI = "clap.gui";
// The only window API named here; is_api_supported compares against strings like this one.
constexpr const char* CLAP_WINDOW_API_X11 = "x11";

struct clap_window
{
    const char* api;
    unsigned long x11;    // the window's handle; on other systems a pointer in the same place
};

// When preserve_aspect_ratio is set, the two aspect fields give the ratio, e.g. 16 and 9.
struct clap_gui_resize_hints
{
    bool can_resize_horizontally;
    bool can_resize_vertically;
    bool preserve_aspect_ratio;
    std::uint32_t aspect_ratio_width;
    std::uint32_t aspect_ratio_height;
};

// Sizes are in physical pixels on X11.
struct clap_plugin_gui
{
    bool (*is_api_supported) (const clap_plugin* plugin, const char* api, bool is_floating);
    bool (*get_preferred_api) (const clap_plugin* plugin, const char** api, bool* is_floating);
    bool (*create) (const clap_plugin* plugin, const char* api, bool is_floating);
    void (*destroy) (const clap_plugin* plugin);
    bool (*set_scale) (const clap_plugin* plugin, double scale);
    bool (*get_size) (const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*can_resize) (const clap_plugin* plugin);
    bool (*get_resize_hints) (const clap_plugin* plugin, clap_gui_resize_hints* hints);
    // Takes the host's proposed size by pointer and may change it to the nearest size the editor
    // accepts.
    bool (*adjust_size) (const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*set_size) (const clap_plugin* plugin, std::uint32_t width, std::uint32_t height);
    // Embeds the editor in the host's window; set_transient instead keeps a floating editor above
    // it.
    bool (*set_parent) (const clap_plugin* plugin, const clap_window* window);
    bool (*set_transient) (const clap_plugin* plugin, const clap_window* window);
    void (*suggest_title) (const clap_plugin* plugin, const char* title);
    bool (*show) (const clap_plugin* plugin);
    bool (*hide) (const clap_plugin* plugin);
};

struct clap_host_gui
{
    void (*resize_hints_changed) (const clap_host* host);
    bool (*request_resize) (const clap_host* host, std::uint32_t width, std::uint32_t height);
    bool (*request_show) (const clap_host* host);
    bool (*request_hide) (const clap_host* host);
    // The plugin calls this when its editor window goes away on its own; was_destroyed tells
    // whether it must be created again.
    void (*closed) (const clap_host* host, bool was_destroyed);
};

//==================================================================================================
// Host-driven main-thread callbacks: timers and file descriptors

constexpr const char* CLAP_EXT_TIMER_SUPPORT = "clap.timer-support";

struct clap_plugin_timer_support
{
    void (*on_timer) (const clap_plugin* plugin, clap_id timer_id);
};

struct clap_host_timer_support
{
    // On success the host writes the new timer's id, which later arrives in
    // clap_plugin_timer_support::on_timer.
    bool (*register_timer) (const clap_host* host, std::uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer) (const clap_host* host, clap_id timer_id);
};

constexpr const char* CLAP_EXT_POSIX_FD_SUPPORT = "clap.posix-fd-support";

enum : std::uint32_t
{
    CLAP_POSIX_FD_READ = 1u << 0,
};

struct clap_plugin_posix_fd_support
{
    // flags carries the readiness bits, such as CLAP_POSIX_FD_READ, that were registered for fd.
    void (*on_fd) (const clap_plugin* plugin, int fd, std::uint32_t flags);
};

struct clap_host_posix_fd_support
{
    // modify_fd replaces the flags of a registered descriptor; unregister_fd stops the callbacks.
    bool (*register_fd) (const clap_host* host, int fd, std::uint32_t flags);
    bool (*modify_fd) (const clap_host* host, int fd, std::uint32_t flags);
    bool (*unregister_fd) (const clap_host* host, int fd);
};

} // extern "C"

// port_type at 272 means 4 bytes of id, the 256-byte name and two uint32 fields end at 268, padded
// to 8-byte pointer alignment.
static_assert (sizeof (clap_audio_port_info) == 288 && offsetof (clap_audio_port_info, port_type) == 272);
// 4 + 4 + 4 + 256 bytes, with no padding because nothing is wider than 4 bytes.
static_assert (sizeof (clap_note_port_info) == 268);
static_assert (sizeof (clap_param_info) == 1320 && offsetof (clap_param_info, min_value) == 1296);
// port at 256 means the name takes 256 bytes; three int16 fields add 6, giving 262 with 2-byte
// alignment.
static_assert (sizeof (clap_note_name) == 262 && offsetof (clap_note_name, port) == 256);
static_assert (sizeof (clap_window) == 16);
// Three bools take 3 bytes, 1 padding byte aligns the first uint32, and two uint32 fields add 8:
// 12.
static_assert (sizeof (clap_gui_resize_hints) == 12);
