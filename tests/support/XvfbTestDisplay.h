#pragma once

// The test process's own X server (Xvfb), for tests that open editors. One server per process: JUCE
// connects to the display once, when its windowing first starts, and keeps that connection for the
// process's life (in the test executable and in every loaded plug-in module alike), so a server per
// test would leave later tests talking to a server that is gone.
//
// XvfbTestDisplay::shared() starts the server on first use and points DISPLAY at it; the server
// stops when the process exits (and dies with the process if that is killed). Call it before any
// JUCE component is created in the process: JUCE's windowing started on the "no display" that
// TestMain sets can never reach a server started later, and shared() reports that as its error.
// Main thread only.
//
// The server comes with a desktop's settings (XSettingsManager): a theme and a scale factor, so
// that JUCE, in the test program and in every plug-in module, learns them without starting a
// child process.
#include <juce_graphics/juce_graphics.h>

// Xlib's own declarations of these two, without its macros (None, Bool, Status...), which clash
// with GoogleTest's and JUCE's names in the files that include this.
typedef struct _XDisplay Display;
typedef unsigned long Window;

#include "support/XSettingsManager.h"

#include <sys/types.h>

#include <memory>
#include <vector>

class XvfbTestDisplay
{
public:
    /** The process's server; started on the first call. Check isOpen() (and report startError()). */
    static XvfbTestDisplay& shared();

    ~XvfbTestDisplay();

    bool isOpen() const { return display != nullptr && error.isEmpty(); }
    const juce::String& startError() const { return error; }

    /** The display's name, such as ":417", as DISPLAY holds it. */
    const juce::String& name() const { return displayName; }

    /** The server's process (for programs that read its CPU time); -1 when none runs. */
    pid_t serverProcess() const { return server; }

    /** The test's own connection (separate from JUCE's and the plug-ins'). */
    ::Display* get() const { return display; }

    /** The desktop settings the server's clients read (owned by the test's connection). */
    XSettingsManager& desktopSettings() const { return *settings; }

    /** A mapped top-level window, as a host makes one for a plug-in to embed its editor in. */
    ::Window createParentWindow (int width, int height);
    void destroyWindow (::Window window);

    /** Sets a window's size as another client does (a host sizing the window it gave a plug-in),
        and returns once the server has done it. */
    void resizeWindow (::Window window, int width, int height);

    /** Sends the window's client an event it has no use for (a client message of a type nobody
        handles): a message loop that waits for its X connection to have data wakes and handles
        the events it had already read off the connection. */
    void wakeClientOf (::Window window);

    /** Gives a window the server's keyboard focus as a window manager does when the user clicks
        it (the server runs none): before the window's client has read the click, its other
        windows lose the focus. Returns once the server has given it. */
    void focusAsClicked (::Window window);

    /** The windows directly inside a window, bottom to top. */
    std::vector<::Window> childrenOf (::Window window) const;

    /** The top-level windows of every client (the root window's children), bottom to top: a
        program's popup menu is one of its own. */
    std::vector<::Window> topLevelWindows() const;

    /** Whether the window is mapped with all its ancestors (so on screen), and its bounds in its
        parent; nothing for a window that does not exist. */
    bool isViewable (::Window window) const;
    juce::Rectangle<int> boundsOf (::Window window) const;

    /** What the server shows of a window: its pixels as a user would see them. */
    juce::Image capture (::Window window) const;

    /** One pixel of a window as the server shows it (black where nothing was drawn). */
    juce::Colour pixelAt (::Window window, juce::Point<int> point) const;

    /** Part of a window, as capture() shows it. */
    juce::Image capture (::Window window, juce::Rectangle<int> area) const;

    /** X errors any connection of the process has had so far; they are counted and ignored, as
        desktop programs do (see the .cpp). */
    static int errorsSoFar();

    /** Of those, the errors of connections that are neither the test's own nor this program's
        JUCE's: in a host test, those of the loaded plug-in modules, which come here only when a
        plug-in lets them reach the host's handler. Main thread. */
    static int errorsOfOtherConnectionsSoFar();

    /** Every window on the server below the root, at any depth: a count that grows over repeated
        opening and closing of editors shows windows left behind. */
    int countAllWindows() const;

    // The size the server's screen has; editors at their largest fit on it.
    static constexpr int screenWidth = 2560;
    static constexpr int screenHeight = 2048;

private:
    XvfbTestDisplay();

    juce::String start();
    bool spawnServer (const juce::String& executable, int number);
    bool waitUntilReady (int number, juce::RelativeTime timeout);
    void stopServer();
    void checkJuceWindowing();

    pid_t server = -1;
    int serverOutput = -1;
    ::Display* display = nullptr;
    std::unique_ptr<XSettingsManager> settings;
    juce::String displayName;
    juce::String error;
};
