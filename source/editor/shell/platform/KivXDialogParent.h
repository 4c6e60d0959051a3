#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  Ties a window of another program (the desktop's file dialog) to the host's window an editor is
    shown in, as a transient of it: the window manager keeps it in front of that window, and a
    click into the editor no longer buries it.

    zenity's file selection does not take a parent window (it reads no --attach or WINDOWID for
    it), so the window is found by the process id its toolkit puts on it (_NET_WM_PID) and marked
    WM_TRANSIENT_FOR from here, through JUCE's X connection, whose errors the editor absorbs (a
    window may go at any moment). Message thread; nothing without X. */
namespace KivXDialogParent
{
    /** The host's top-level window that holds `component`'s window (the one a window manager
        manages, or the top one below the root); 0 when it is not on screen. */
    unsigned long windowHolding (juce::Component& component);

    /** Makes every top-level window of process `pid` a transient of `parent` (those that are
        already stay as they are); the number of its windows found. */
    int attachWindowsOf (int pid, unsigned long parent);
}
