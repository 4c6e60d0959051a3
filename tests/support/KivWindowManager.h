#pragma once

// A real window manager (Debian's openbox) on the test process's X server, as a musician's desktop
// has one: it frames the top-level windows and, on every press of a mouse button in a window,
// gives that window's client the server's keyboard focus before the client reads the press. So
// the plug-in's window inside a host's loses the focus and gets it back around each click, which
// a bare server never does. Started by a test beside its server (XvfbTestDisplay::shared() first)
// and ended by its pid when the object goes: asked to end, waited for, killed only when it does
// not. Main thread only.
#include <juce_core/juce_core.h>

#include <sys/types.h>

class XvfbTestDisplay;

class KivWindowManager
{
public:
    /** Starts the window manager on `display` and returns once it manages the screen; check
        isRunning() and report startError(). */
    explicit KivWindowManager (XvfbTestDisplay& display);
    ~KivWindowManager();

    bool isRunning() const { return process > 0 && error.isEmpty(); }
    const juce::String& startError() const { return error; }

    /** Whether the window manager has taken the server's top-level window of `client` into a
        frame of its own, as it does with every window it manages. */
    bool frames (unsigned long clientWindow) const;

private:
    unsigned long windowManagingTheScreen() const;
    void stop();

    XvfbTestDisplay& display;
    pid_t process = -1;
    // The window of the window manager's own that owns the screen's selection while it runs.
    unsigned long checkWindow = 0;
    juce::String error;

    KivWindowManager (const KivWindowManager&) = delete;
    KivWindowManager& operator= (const KivWindowManager&) = delete;
};
