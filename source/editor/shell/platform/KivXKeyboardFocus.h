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
        peers' windows, or a window inside one), or in no client's window: none, the pointer's
        root, or the root window, where the server puts it back when the window that held it (a
        menu's) went. False when another client's window holds it (another module's editor, the
        host's window, another program), and when this JUCE has no X connection. */
    static bool isWithThisJuceOrNowhere();
};
