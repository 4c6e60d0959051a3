#pragma once

#include "engine/params/KivParameterIdTable.h"

#include <array>
#include <atomic>

/*  The MIDI controller map: which parameter each of the 128 controller numbers moves, the learn
    and lock switches, and the parameter that changed last (the target that learning binds).

    Threads: the engine's parameter listener records the last changed identifier on whichever
    thread moves a parameter; the message thread clears the map and binds entries read from a
    kit document; the audio thread learns (binds a controller to the last changed identifier) and
    reads the entries. Entries are pointers into the map's identifier table, exchanged
    atomically: an identifier, once handed out, is never freed while the map lives, so a reader
    never meets a released text, and learning on the audio thread neither locks nor allocates. */
class KivMidiMap
{
public:
    static constexpr int numControllers = 128;

    /** Identifiers of every parameter a controller may name; they are interned once here. */
    explicit KivMidiMap (const juce::StringArray& parameterIds);
    virtual ~KivMidiMap() = default;

    //==============================================================================
    /** While learning is on and a parameter has changed, binds the controller to that parameter.
        Audio thread; neither locks nor allocates. Controller numbers outside 0..127 are ignored. */
    void learnController (int controller) noexcept;

    /** The identifier bound to the controller, or null when it is unbound (or out of range).
        The text stays valid while the map lives. */
    const juce::String* getControllerParameterId (int controller) const noexcept;

    //==============================================================================
    /** Binds a controller; an empty identifier unbinds it. Used by the kit reader on the message
        thread; a text that names no parameter is kept so that it is written back unchanged. */
    void setControllerParameterId (int controller, const juce::String& parameterId);

    /** Unbinds all 128 controllers, controller 0 first. */
    void clear() noexcept;

    //==============================================================================
    /** Records the identifier of the parameter that changed last. Called for every change of
        every parameter, on the thread that makes it; for the identifiers of the kit it neither
        locks nor allocates. */
    void setLastChangedParameterId (const juce::String& parameterId);

    /** The identifier recorded last, or null before any change. */
    const juce::String* getLastChangedParameterId() const noexcept;

    //==============================================================================
    /** "midilearn": every controller that arrives binds to the last changed parameter. */
    std::atomic<bool> learnEnabled { false };

    /** "midiclock": loading a kit document leaves the map as it is. */
    std::atomic<bool> mappingLocked { false };

private:
    static bool isController (int controller) noexcept { return controller >= 0 && controller < numControllers; }

    KivParameterIdTable identifiers;
    std::array<std::atomic<const juce::String*>, numControllers> controllerParameterIds {};
    std::atomic<const juce::String*> lastChangedParameterId { nullptr };

    JUCE_DECLARE_NON_COPYABLE (KivMidiMap)
};
