#pragma once

// A private X server (Xvfb) for tests that open windows, on a display number of its own so tests
// running side by side never share one, with DISPLAY pointing at it while it lives. A bare server
// has no window manager, so the window-manager atoms JUCE only uses when they exist are made
// first (JUCE 7 fails with BadAtom otherwise).
//
// JUCE connects to the display the first time anything asks for the desktop, and keeps that
// connection for the process: start the server before that (see EditorTestMain.cpp).
#include <juce_core/juce_core.h>

#include <sys/types.h>

// Xlib's Display, declared without Xlib's macros (KeyPress, Window, ...), which clash with JUCE.
struct _XDisplay;

class KivXvfbServer
{
public:
    KivXvfbServer();
    ~KivXvfbServer();

    bool isOpen() const { return display != nullptr; }
    const juce::String& startError() const { return error; }
    const juce::String& displayName() const { return name; }

    /** Our own connection to the server (JUCE has its own). */
    _XDisplay* get() const { return display; }

private:
    juce::String startServer();
    bool spawnServer (const juce::String& name);
    void stopServer();
    static juce::String readLine (int fd);

    pid_t server = -1;
    int serverOutput = -1;
    _XDisplay* display = nullptr;
    juce::String name;
    juce::String previousDisplay;
    bool hadDisplay = false;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (KivXvfbServer)
};
