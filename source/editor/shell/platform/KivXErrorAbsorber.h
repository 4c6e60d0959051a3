#pragma once

// Xlib's own declaration, without Xlib's macros (None, Bool, KeyPress...), which clash with JUCE's
// names in the files that include this.
typedef struct _XDisplay Display;

/*  Keeps X errors of the plug-in's own X connections from ending the host.

    A request on a window that another client has just destroyed fails all the time (a window
    manager drops a frame while JUCE climbs the window tree after a focus change), and JUCE traps
    no error in a plug-in. Xlib has one error handler per process, shared by the host and every
    plug-in, and a host's own (GTK's, or Xlib's default) ends the program. So this module puts a
    handler of its own in front: errors of a registered connection stop there, every other error
    goes on to the handler that was there before, unchanged.

    The handler is installed once per loaded module and never again: another plug-in's handler
    installed after it may call it, and installing ours over that one would make a loop. It stays
    valid for the life of the process (the modules are linked to stay mapped after dlclose), and it
    touches nothing of JUCE, whose objects go when its last instance does. A connection is
    forgotten inside XCloseDisplay, so a later connection that Xlib places at the same address
    (one of the host's, say) keeps the host's handling.

    The functions of Xlib come from the libX11 the process has already loaded (JUCE loads it when
    its windowing starts): the module still loads and runs without X. */
class KivXErrorAbsorber
{
public:
    /** Absorbs the errors of this module's JUCE connection; opens JUCE's windowing if it has not
        started yet. Nothing without X. Message thread, when an editor is made. */
    static void absorbJuceDisplayErrors();

    /** From now on, absorbs every X error on this connection until it is closed. Call it on the
        thread that uses the connection. False when it cannot: no connection, no libX11 in the
        process, or too many connections registered. */
    static bool absorbErrorsOf (::Display* display);

    /** Whether errors on this connection are absorbed now. Any thread. */
    static bool absorbs (const ::Display* display) noexcept;

    /** How many connections can be registered at once: JUCE keeps one per module. */
    static constexpr int maximumConnections = 8;
};
