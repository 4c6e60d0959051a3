#pragma once

// The private X server of the CLAP editor tests (KivXvfbServer), with the window helpers a test
// host needs to embed a plug-in's editor.
#include "support/KivXvfbServer.h"

#include <X11/Xlib.h>

#include <vector>

class ClapTestDisplay
{
public:
    ClapTestDisplay();
    ~ClapTestDisplay();

    bool isOpen() const { return server.isOpen(); }
    const juce::String& startError() const { return error; }

    ::Display* get() const { return server.get(); }

    /** A mapped top-level window for a plug-in to embed its editor in. */
    ::Window createParentWindow (int width, int height);

    /** The windows directly inside a window. */
    std::vector<::Window> childrenOf (::Window window) const;

private:
    KivXvfbServer server;
    juce::String error;
};
