#pragma once

// A private X server (Xvfb) for editor tests: started on a display number it picks itself, so tests
// running side by side never share one, with DISPLAY pointing at it while it lives. A bare server
// has no window manager, so the window-manager atoms JUCE only uses when they exist are made first.
#include <juce_core/juce_core.h>

#include <X11/Xlib.h>

#include <sys/types.h>

class ClapTestDisplay
{
public:
    ClapTestDisplay();
    ~ClapTestDisplay();

    bool isOpen() const { return display != nullptr; }
    const juce::String& startError() const { return error; }

    ::Display* get() const { return display; }

    /** A mapped top-level window for a plug-in to embed its editor in. */
    ::Window createParentWindow (int width, int height);

    /** The windows directly inside a window. */
    std::vector<::Window> childrenOf (::Window window) const;

private:
    void startServer();
    void stopServer();

    pid_t server = -1;
    int serverOutput = -1;
    ::Display* display = nullptr;
    juce::String previousDisplay;
    bool hadDisplay = false;
    juce::String error;
};
