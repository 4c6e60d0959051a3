/*
 * Provides the CLAP extension tables the plug-in offers, mapping each entry point onto the
 * instance's ports, parameter table, state, editor and event loop. Every function resolves its
 * clap_plugin through initialised and answers with zero or false, or does nothing, when that gives
 * no instance or a needed pointer argument is null. The tables are constexpr objects with static
 * storage, so find can hand out their addresses for as long as the module stays loaded. find
 * compares the requested id with each supported extension id, and offers the note name table only
 * when its caller allows it.
 */
#include "KivClapExtensions.h"

#include "KivClapAudioPorts.h"
#include "KivClapEditor.h"
#include "KivClapEventLoop.h"
#include "KivClapParameterTable.h"
#include "KivClapPlugin.h"
#include "KivClapText.h"
#include "processor/KivClapCapabilities.h"

#include <cstring>

// Each entry point finds its instance first; a table that is not an initialised instance of ours
// gets the ABI's failure answer.
namespace
{
    KivClapPlugin* initialised (const clap_plugin* plugin)
    {
        // from yields null for a table that is not ours; an instance whose isInitialised is false
        // is turned away the same way, so no entry point reaches it.
        auto* self = KivClapPlugin::from (plugin);
        return self != nullptr && self->isInitialised() ? self : nullptr;
    }

    //==============================================================================================
    std::uint32_t audioPortsCount (const clap_plugin* plugin, bool isInput)
    {
        auto* self = initialised (plugin);
        return self != nullptr ? self->getAudioPorts().count (isInput) : 0;
    }

    bool audioPortsGet (const clap_plugin* plugin, std::uint32_t index, bool isInput, clap_audio_port_info* info)
    {
        auto* self = initialised (plugin);
        // info is checked before it is dereferenced; an index past the last port is left for
        // getInfo to refuse.
        return self != nullptr && info != nullptr && self->getAudioPorts().getInfo (index, isInput, *info);
    }

    constexpr clap_plugin_audio_ports audioPorts { audioPortsCount, audioPortsGet };

    //==============================================================================================
    std::uint32_t notePortsCount (const clap_plugin* plugin, bool isInput)
    {
        auto* self = initialised (plugin);
        // There is at most one note port: an input, offered only when the processor accepts MIDI.
        // Output note ports are never offered.
        return self != nullptr && isInput && self->getProcessor().acceptsMidi() ? 1 : 0;
    }

    bool notePortsGet (const clap_plugin* plugin, std::uint32_t index, bool isInput, clap_note_port_info* info)
    {
        // Reusing the count covers an uninitialised instance, an output request and any index
        // other than 0 in a single test.
        if (info == nullptr || index >= notePortsCount (plugin, isInput))
            return false;

        *info = {};
        // The only port's id equals its index, 0.
        info->id = 0;
        info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
        // The processor reads MIDI: controllers, program changes and pitch bend as well as notes.
        info->preferred_dialect = CLAP_NOTE_DIALECT_MIDI;
        // The name is copied into the ABI's fixed-size field, bounded by CLAP_NAME_SIZE.
        KivClapText::copy ("MIDI Input", info->name, CLAP_NAME_SIZE);
        return true;
    }

    constexpr clap_plugin_note_ports notePorts { notePortsCount, notePortsGet };

    //==============================================================================================
    std::uint32_t paramsCount (const clap_plugin* plugin)
    {
        auto* self = initialised (plugin);
        return self != nullptr ? self->getParameterTable().count() : 0;
    }

    bool paramsGetInfo (const clap_plugin* plugin, std::uint32_t index, clap_param_info* info)
    {
        auto* self = initialised (plugin);
        return self != nullptr && info != nullptr && self->getParameterTable().getInfo (index, *info);
    }

    bool paramsGetValue (const clap_plugin* plugin, clap_id id, double* value)
    {
        auto* self = initialised (plugin);

        if (self == nullptr || value == nullptr)
            return false;

        const auto& table = self->getParameterTable();
        // An id unknown to the table gives a negative index and a false answer, which leaves
        // *value untouched. A known id has its current value converted to the plain range the host
        // works in.
        const auto index = table.indexOf (id);

        if (index < 0)
            return false;

        *value = table.toPlain (index, table.parameterAt (index).getValue());
        return true;
    }

    bool paramsValueToText (const clap_plugin* plugin, clap_id id, double value, char* buffer, std::uint32_t capacity)
    {
        auto* self = initialised (plugin);

        if (self == nullptr)
            return false;

        const auto& table = self->getParameterTable();
        const auto index = table.indexOf (id);
        // buffer and capacity are passed on as they are; only a known id reaches valueToText.
        return index >= 0 && table.valueToText (index, value, buffer, capacity);
    }

    bool paramsTextToValue (const clap_plugin* plugin, clap_id id, const char* text, double* value)
    {
        auto* self = initialised (plugin);

        if (self == nullptr || value == nullptr)
            return false;

        const auto& table = self->getParameterTable();
        const auto index = table.indexOf (id);
        return index >= 0 && table.textToValue (index, text, *value);
    }

    void paramsFlush (const clap_plugin* plugin, const clap_input_events* in, const clap_output_events* out)
    {
        // Parameter events the host sends outside process are handed to the instance here, whether
        // or not it is processing.
        if (auto* self = initialised (plugin))
            self->flushParameters (in, out);
    }

    // The initialisers fill the ABI struct by position: count, get_info, get_value, value_to_text,
    // text_to_value, flush.
    constexpr clap_plugin_params params { paramsCount, paramsGetInfo, paramsGetValue,
                                          paramsValueToText, paramsTextToValue, paramsFlush };

    //==============================================================================================
    bool stateSave (const clap_plugin* plugin, const clap_ostream* stream)
    {
        auto* self = initialised (plugin);
        return self != nullptr && self->saveState (stream);
    }

    bool stateLoad (const clap_plugin* plugin, const clap_istream* stream)
    {
        auto* self = initialised (plugin);
        return self != nullptr && self->loadState (stream);
    }

    constexpr clap_plugin_state state { stateSave, stateLoad };

    //==============================================================================================
    std::uint32_t latencyGet (const clap_plugin* plugin)
    {
        auto* self = initialised (plugin);
        // An uninitialised instance reports zero latency.
        return self != nullptr ? self->getLatency() : 0;
    }

    constexpr clap_plugin_latency latency { latencyGet };

    //==============================================================================================
    bool renderHasHardRealtimeRequirement (const clap_plugin*)
    {
        // False lets the host render offline, faster or slower than real time.
        return false;
    }

    bool renderSet (const clap_plugin* plugin, clap_plugin_render_mode mode)
    {
        auto* self = initialised (plugin);
        return self != nullptr && self->setRenderMode (mode);
    }

    constexpr clap_plugin_render render { renderHasHardRealtimeRequirement, renderSet };

    //==============================================================================================
    std::uint32_t noteNameCount (const clap_plugin* plugin)
    {
        auto* self = initialised (plugin);

        // A processor without capabilities offers no note names; find also hides this extension
        // unless withNoteNames is set.
        if (self == nullptr || self->getCapabilities() == nullptr)
            return 0;

        // A negative count from the processor is clamped to 0, so the cast to unsigned cannot turn
        // it into a huge count.
        return (std::uint32_t) juce::jmax (0, self->getCapabilities()->noteNameCount());
    }

    bool noteNameGet (const clap_plugin* plugin, std::uint32_t index, clap_note_name* noteName)
    {
        // Passing the count check also proves the instance is initialised and has capabilities,
        // which the dereference below depends on.
        if (noteName == nullptr || index >= noteNameCount (plugin))
            return false;

        // The processor's own record, converted both ways: the address fields keep what the host
        // passed in until the processor sets them, and the name is written only for a named record.
        KivNoteName record;
        record.key = noteName->key;
        record.port = noteName->port;
        record.channel = noteName->channel;

        const bool named = initialised (plugin)->getCapabilities()->noteNameGet ((int) index, record);

        // The record's fields are cast back to the ABI's signed 16-bit fields, so a value such as
        // -1 that the host passed in comes back unchanged unless the processor set it.
        noteName->key = (std::int16_t) record.key;
        noteName->port = (std::int16_t) record.port;
        noteName->channel = (std::int16_t) record.channel;

        // The copy is bounded by the size of the fixed name array.
        if (named)
            record.name.copyToUTF8 (noteName->name, sizeof (noteName->name));

        return named;
    }

    constexpr clap_plugin_note_name noteNames { noteNameCount, noteNameGet };

    //==============================================================================================
    bool isX11Embedded (const char* api, bool isFloating)
    {
        // Only embedding in an X11 window is supported; floating windows and every other window
        // API are refused.
        return api != nullptr && std::strcmp (api, CLAP_WINDOW_API_X11) == 0 && ! isFloating;
    }

    KivClapEditor* createdEditor (const clap_plugin* plugin)
    {
        auto* self = initialised (plugin);

        // Every later gui call goes through here, so before create, or after a failed create, it
        // answers false instead of reaching a missing editor.
        if (self == nullptr || self->getEditor() == nullptr || ! self->getEditor()->isCreated())
            return nullptr;

        return self->getEditor();
    }

    bool guiIsApiSupported (const clap_plugin* plugin, const char* api, bool isFloating)
    {
        auto* self = initialised (plugin);
        // This answers from the API alone; whether an X display exists is only found out when the
        // editor is created.
        return self != nullptr && self->getProcessor().hasEditor() && isX11Embedded (api, isFloating);
    }

    bool guiGetPreferredApi (const clap_plugin* plugin, const char** api, bool* isFloating)
    {
        // X11 embedded is named as the preferred API even for a processor without an editor;
        // guiIsApiSupported and guiCreate are where that case is refused.
        if (initialised (plugin) == nullptr || api == nullptr || isFloating == nullptr)
            return false;

        *api = CLAP_WINDOW_API_X11;
        *isFloating = false;
        return true;
    }

    bool guiCreate (const clap_plugin* plugin, const char* api, bool isFloating)
    {
        auto* self = initialised (plugin);
        // The API is checked before createEditor, so a request for an unsupported API creates
        // nothing.
        return self != nullptr && isX11Embedded (api, isFloating) && self->createEditor();
    }

    void guiDestroy (const clap_plugin* plugin)
    {
        // Without a created editor there is nothing to destroy, and the call returns quietly.
        if (createdEditor (plugin) != nullptr)
            initialised (plugin)->destroyEditor();
    }

    // On X11 the editor follows the display's own scale.
    bool guiSetScale (const clap_plugin*, double)
    {
        return false;
    }

    bool guiGetSize (const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height)
    {
        auto* editor = createdEditor (plugin);
        return editor != nullptr && width != nullptr && height != nullptr && editor->getSize (*width, *height);
    }

    bool guiCanResize (const clap_plugin* plugin)
    {
        auto* editor = createdEditor (plugin);
        return editor != nullptr && editor->canResize();
    }

    bool guiGetResizeHints (const clap_plugin* plugin, clap_gui_resize_hints* hints)
    {
        auto* editor = createdEditor (plugin);
        return editor != nullptr && hints != nullptr && editor->getResizeHints (*hints);
    }

    bool guiAdjustSize (const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height)
    {
        auto* editor = createdEditor (plugin);
        return editor != nullptr && width != nullptr && height != nullptr && editor->adjustSize (*width, *height);
    }

    bool guiSetSize (const clap_plugin* plugin, std::uint32_t width, std::uint32_t height)
    {
        auto* editor = createdEditor (plugin);
        return editor != nullptr && editor->setSize (width, height);
    }

    bool guiSetParent (const clap_plugin* plugin, const clap_window* window)
    {
        auto* editor = createdEditor (plugin);
        // The window's own API must also be X11, since its x11 handle is what setParent embeds
        // into.
        return editor != nullptr && window != nullptr && isX11Embedded (window->api, false)
            && editor->setParent (window->x11);
    }

    // Only a floating window has a transient parent or a title of its own.
    bool guiSetTransient (const clap_plugin*, const clap_window*)
    {
        return false;
    }

    // The suggested title is ignored, for the same reason as above.
    void guiSuggestTitle (const clap_plugin*, const char*) {}

    bool guiShow (const clap_plugin* plugin)
    {
        auto* editor = createdEditor (plugin);
        return editor != nullptr && editor->setVisible (true);
    }

    bool guiHide (const clap_plugin* plugin)
    {
        auto* editor = createdEditor (plugin);
        return editor != nullptr && editor->setVisible (false);
    }

    // These initialisers also fill the ABI struct by position, so their order must match its
    // member order.
    constexpr clap_plugin_gui gui { guiIsApiSupported, guiGetPreferredApi, guiCreate, guiDestroy, guiSetScale,
                                    guiGetSize, guiCanResize, guiGetResizeHints, guiAdjustSize, guiSetSize,
                                    guiSetParent, guiSetTransient, guiSuggestTitle, guiShow, guiHide };

    //==============================================================================================
    void timerOnTimer (const clap_plugin* plugin, clap_id timerId)
    {
        // The timer id is passed on as it is; the event loop ignores any id it did not register.
        if (auto* self = initialised (plugin))
            self->getEventLoop().onTimer (timerId);
    }

    constexpr clap_plugin_timer_support timers { timerOnTimer };

    void fdOnFd (const clap_plugin* plugin, int fd, std::uint32_t)
    {
        // The readiness flags are ignored: the event loop runs JUCE's callback for any descriptor
        // it registered, whatever the flags say.
        if (auto* self = initialised (plugin))
            self->getEventLoop().onFd (fd);
    }

    constexpr clap_plugin_posix_fd_support fileDescriptors { fdOnFd };

    bool is (const char* id, const char* extension)
    {
        // The id must match the full extension id exactly, case included.
        return std::strcmp (id, extension) == 0;
    }
}

const void* KivClapExtensions::find (const char* id, bool withNoteNames)
{
    // A null id matches nothing and never reaches strcmp.
    if (id == nullptr)
        return nullptr;

    if (is (id, CLAP_EXT_AUDIO_PORTS))                    return &audioPorts;
    if (is (id, CLAP_EXT_NOTE_PORTS))                     return &notePorts;
    if (is (id, CLAP_EXT_PARAMS))                         return &params;
    if (is (id, CLAP_EXT_STATE))                          return &state;
    if (is (id, CLAP_EXT_LATENCY))                        return &latency;
    if (is (id, CLAP_EXT_RENDER))                         return &render;
    if (is (id, CLAP_EXT_GUI))                            return &gui;
    if (is (id, CLAP_EXT_TIMER_SUPPORT))                  return &timers;
    if (is (id, CLAP_EXT_POSIX_FD_SUPPORT))               return &fileDescriptors;
    // Note names are offered only when the caller allows them; otherwise this id falls through to
    // null like any unknown one.
    if (withNoteNames && is (id, CLAP_EXT_NOTE_NAME))     return &noteNames;
    return nullptr;
}
