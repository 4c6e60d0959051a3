#pragma once

/*  Where the X server's keyboard focus lies, as this module's JUCE cannot tell by itself.

    Each plug-in module a host loads carries a JUCE of its own, with its own X connection, its own
    windows and its own idea of what is focused: once its windows lost the focus, it never hears
    that a window of another module's JUCE (a second plug-in's editor in the same host), or of the
    host, took it later. The server knows which window holds it. Message thread only. */
class KivXKeyboardFocus
{
public:
    /** True when the X server's keyboard focus lies in a window of this module's JUCE (one of its
        peers' windows, or a window inside one), in a window that holds one of its peers' windows
        (the host's top-level or the frame it embeds the editor in, where a window manager puts
        the focus when a menu of ours went), or in no client's window: none, the pointer's root,
        or the root window, where the server puts it back when the window that held it went, or
        the window manager's own window, where openbox puts it when it gives it to no client.
        False when another client's window beside ours holds it (another module's editor, a host
        window that does not hold ours, another program), and when this JUCE has no X
        connection. */
    static bool isWithThisJuceOrNowhere();
};
