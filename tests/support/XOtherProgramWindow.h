#pragma once

// Another program's window on the test X server, such as a host's own window (its arrangement, its
// transport) that has the keyboard while a plug-in's editor is open: a top-level window of the
// test's own connection (XvfbTestDisplay::get()), beside the editors, that takes the server's
// keyboard focus as a program does when the user clicks it, and counts the keys typed into it.
// Xlib's own declarations of these two, without its macros (see XTestInput.h).
typedef struct _XDisplay Display;
typedef unsigned long Window;

class XOtherProgramWindow
{
public:
    /** Maps a window at that place of the screen (keep it clear of the editors under test). */
    XOtherProgramWindow (::Display* display, int x, int y, int width, int height);
    ~XOtherProgramWindow();

    ::Window get() const { return window; }

    /** Takes the server's keyboard focus; returns once the server has given it. */
    void takeKeyboardFocus();

    /** True while the server's keyboard focus is this window. */
    bool hasKeyboardFocus() const;

    /** The key presses the server has delivered to this window so far. */
    int keysReceived();

private:
    ::Display* display;
    ::Window window = 0;
    int keys = 0;

    XOtherProgramWindow (const XOtherProgramWindow&) = delete;
    XOtherProgramWindow& operator= (const XOtherProgramWindow&) = delete;
};
