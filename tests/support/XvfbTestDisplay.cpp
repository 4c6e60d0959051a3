// JUCE's own X connection is looked at (see checkJuceWindowing), so this file needs its X11 declarations.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/XvfbTestDisplay.h"

#include "support/KivQuietChild.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // JUCE 7 asks the server for these atoms with only_if_exists and fails with BadAtom when one is
    // missing; a window manager would have made them, and a bare Xvfb has none.
    constexpr const char* windowManagerAtoms[] = {
        "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
        "_NET_WM_PING", "_NET_WM_NAME", "_NET_WM_ICON", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE",
        "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_DIALOG",
        "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN",
        "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_ABOVE", "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS",
        "_NET_WORKAREA", "_NET_ACTIVE_WINDOW", "_NET_SUPPORTED", "_MOTIF_WM_HINTS", "_XEMBED", "_XEMBED_INFO",
        "XdndAware", "XdndEnter", "XdndLeave", "XdndPosition", "XdndStatus", "XdndDrop", "XdndFinished",
        "XdndSelection", "XdndTypeList", "XdndActionList", "XdndActionDescription", "XdndActionCopy",
        "XdndActionPrivate", "CLIPBOARD", "TARGETS", "UTF8_STRING", "JXSelectionWindowProperty"
    };

    // A server that starts on a quiet machine answers in well under a second; a loaded 2-core CI
    // machine with several test processes starting servers at once can take many times that.
    const auto startTimeout = juce::RelativeTime::seconds (60.0);
    const auto stopTimeout = std::chrono::seconds (20);

    juce::String findExecutable (const juce::String& name)
    {
        for (const auto& folder : juce::StringArray::fromTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin"), ":", {}))
        {
            const auto candidate = juce::File::createFileWithoutCheckingPath (folder).getChildFile (name);

            if (folder.isNotEmpty() && candidate.existsAsFile())
                return candidate.getFullPathName();
        }

        return {};
    }

    // A desktop program installs an X error handler: requests on windows that another client has
    // just destroyed (an editor closing while its host still embeds it) fail harmlessly all the
    // time, and Xlib's default answer to any error ends the process. The handler is the process's
    // (the host and every loaded plug-in share libX11), so it stands in for the host program's.
    std::atomic<int> errorCount { 0 };

    // The errors of each connection apart, for the few connections a test process has (its own,
    // its JUCE's, a plug-in module's or two). The handler runs on whatever thread uses a
    // connection: an entry is claimed by compare-and-swap, without a lock.
    struct ConnectionErrors
    {
        std::atomic<::Display*> connection { nullptr };
        std::atomic<int> count { 0 };
    };

    ConnectionErrors errorsByConnection[16];

    int countXError (::Display* display, XErrorEvent*)
    {
        ++errorCount;

        for (auto& entry : errorsByConnection)
        {
            ::Display* expected = nullptr;

            if (entry.connection.compare_exchange_strong (expected, display) || expected == display)
            {
                ++entry.count;
                break;
            }
        }

        return 0;
    }

    int errorsOn (const ::Display* display)
    {
        for (const auto& entry : errorsByConnection)
            if (display != nullptr && entry.connection.load() == display)
                return entry.count.load();

        return 0;
    }
}

XvfbTestDisplay& XvfbTestDisplay::shared()
{
    // Destroyed after main() returns, so after the test executable's JUCE has closed its connection.
    static XvfbTestDisplay instance;
    return instance;
}

XvfbTestDisplay::XvfbTestDisplay()
{
    error = start();

    if (error.isEmpty())
        checkJuceWindowing();
}

XvfbTestDisplay::~XvfbTestDisplay()
{
    settings.reset();

    if (display != nullptr)
        XCloseDisplay (display);

    stopServer();
}

juce::String XvfbTestDisplay::start()
{
    const auto executable = findExecutable ("Xvfb");

    if (executable.isEmpty())
        return "Xvfb is not installed (package xvfb)";

    // Display 0 is never used: JUCE connects there whenever DISPLAY is unset, so a test server on
    // it would catch the windowing of other programs. Each process tries numbers of its own; the X
    // server's lock file settles a clash with another process (the loser ends without a word).
    for (int attempt = 0; attempt < 40; ++attempt)
    {
        const auto number = 1000 + (int) (((unsigned) getpid() * 7919u + (unsigned) attempt * 104729u) % 50000u);

        if (spawnServer (executable, number) && waitUntilReady (number, startTimeout))
        {
            displayName = ":" + juce::String (number);
            setenv ("DISPLAY", displayName.toRawUTF8(), 1);
            display = XOpenDisplay (displayName.toRawUTF8());

            if (display == nullptr)
                return "cannot connect to the test X server " + displayName;

            XSetErrorHandler (&countXError);

            for (const auto* atom : windowManagerAtoms)
                XInternAtom (display, atom, False);

            // Before any JUCE connects: JUCE looks for the settings once, when its windowing starts.
            settings = std::make_unique<XSettingsManager> (display);

            if (! settings->ownsSelection())
                return "the test X server " + displayName + " has another XSETTINGS manager";

            return {};
        }

        stopServer();
    }

    return "no Xvfb could be started";
}

bool XvfbTestDisplay::spawnServer (const juce::String& executable, int number)
{
    int pipeEnds[2];

    if (pipe2 (pipeEnds, O_CLOEXEC) != 0)
        return false;

    const auto displayArgument = ":" + juce::String (number);
    const auto screen = juce::String (screenWidth) + "x" + juce::String (screenHeight) + "x24";
    const char* arguments[] = { "Xvfb", displayArgument.toRawUTF8(), "-displayfd", "3", "-screen", "0",
                                screen.toRawUTF8(), "-dpi", "96", "-nolisten", "tcp", "-noreset", nullptr };
    // The server writes its display number to descriptor 3 once it takes connections.
    const auto pid = KivQuietChild::start (executable.toRawUTF8(), arguments, nullptr, pipeEnds[1]);

    close (pipeEnds[1]);

    if (pid < 0)
    {
        close (pipeEnds[0]);
        return false;
    }

    server = pid;
    serverOutput = pipeEnds[0];
    return true;
}

// Reads the number the server writes when it is ready. End of file means it gave up (its display
// number is taken); the deadline covers a server that hangs.
bool XvfbTestDisplay::waitUntilReady (int number, juce::RelativeTime timeout)
{
    const auto deadline = juce::Time::getCurrentTime() + timeout;
    juce::String line;

    for (;;)
    {
        const auto left = (int) (deadline - juce::Time::getCurrentTime()).inMilliseconds();

        if (left <= 0)
            return false;

        pollfd ready { serverOutput, POLLIN, 0 };

        if (poll (&ready, 1, left) < 0)
        {
            if (errno == EINTR)
                continue;

            return false;
        }

        if ((ready.revents & (POLLIN | POLLHUP)) == 0)
            continue;

        char c = 0;
        const auto got = read (serverOutput, &c, 1);

        if (got < 0 && errno == EINTR)
            continue;

        if (got <= 0)
            return false;

        if (c == '\n')
            return line.getIntValue() == number;

        line << c;
    }
}

// A terminated server removes its lock and socket; one killed outright would leave them behind,
// so SIGKILL is only the answer to a server that does not end within the deadline.
void XvfbTestDisplay::stopServer()
{
    if (server > 0)
    {
        kill (server, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + stopTimeout;

        while (waitpid (server, nullptr, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                kill (server, SIGKILL);
                waitpid (server, nullptr, 0);
                break;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        server = -1;
    }

    if (serverOutput >= 0)
    {
        close (serverOutput);
        serverOutput = -1;
    }
}

void XvfbTestDisplay::checkJuceWindowing()
{
    if (auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating())
        if (windowing->getDisplay() == nullptr)
            error = "JUCE's windowing started in this process before the test X server did: "
                    "call XvfbTestDisplay::shared() before the process's first component";
}

::Window XvfbTestDisplay::createParentWindow (int width, int height)
{
    const auto screen = DefaultScreen (display);
    const auto window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, (unsigned) width,
                                             (unsigned) height, 0, BlackPixel (display, screen),
                                             BlackPixel (display, screen));
    XMapWindow (display, window);
    XSync (display, False);
    return window;
}

void XvfbTestDisplay::destroyWindow (::Window window)
{
    XDestroyWindow (display, window);
    XSync (display, False);
}

void XvfbTestDisplay::resizeWindow (::Window window, int width, int height)
{
    XResizeWindow (display, window, (unsigned) width, (unsigned) height);
    XSync (display, False);
}

void XvfbTestDisplay::wakeClientOf (::Window window)
{
    XEvent message {};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom (display, "KIV_TEST_WAKE", False);
    message.xclient.format = 32;
    XSendEvent (display, window, False, NoEventMask, &message);
    XSync (display, False);
}

void XvfbTestDisplay::focusAsClicked (::Window window)
{
    XSetInputFocus (display, window, RevertToParent, CurrentTime);
    XSync (display, False);
}

std::vector<::Window> XvfbTestDisplay::childrenOf (::Window window) const
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    std::vector<::Window> result;
    XSync (display, False);

    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
    {
        result.assign (children, children + count);
        XFree (children);
    }

    return result;
}

std::vector<::Window> XvfbTestDisplay::topLevelWindows() const
{
    return childrenOf (DefaultRootWindow (display));
}

int XvfbTestDisplay::countAllWindows() const
{
    int count = 0;
    std::vector<::Window> pending { DefaultRootWindow (display) };

    while (! pending.empty())
    {
        const auto window = pending.back();
        pending.pop_back();

        for (const auto child : childrenOf (window))
        {
            ++count;
            pending.push_back (child);
        }
    }

    return count;
}

bool XvfbTestDisplay::isViewable (::Window window) const
{
    XWindowAttributes attributes {};
    return window != 0 && XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

juce::Rectangle<int> XvfbTestDisplay::boundsOf (::Window window) const
{
    XWindowAttributes attributes {};

    if (window == 0 || XGetWindowAttributes (display, window, &attributes) == 0)
        return {};

    return { attributes.x, attributes.y, attributes.width, attributes.height };
}

juce::Colour XvfbTestDisplay::pixelAt (::Window window, juce::Point<int> point) const
{
    return capture (window, juce::Rectangle<int> (point.x, point.y, 1, 1)).getPixelAt (0, 0);
}

juce::Image XvfbTestDisplay::capture (::Window window) const
{
    return capture (window, boundsOf (window).withZeroOrigin());
}

juce::Image XvfbTestDisplay::capture (::Window window, juce::Rectangle<int> area) const
{
    const auto size = area.getIntersection (boundsOf (window).withZeroOrigin());

    if (size.isEmpty() || ! isViewable (window))
        return {};

    auto* x = XGetImage (display, window, size.getX(), size.getY(), (unsigned) size.getWidth(),
                         (unsigned) size.getHeight(), AllPlanes, ZPixmap);

    if (x == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, size.getWidth(), size.getHeight(), false);

    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        // The server's 24-bit true-colour visual: red, green and blue in the masks Xlib reports.
        for (int row = 0; row < size.getHeight(); ++row)
            for (int column = 0; column < size.getWidth(); ++column)
            {
                const auto value = XGetPixel (x, column, row);
                pixels.setPixelColour (column, row, juce::Colour ((juce::uint8) ((value & x->red_mask) >> 16),
                                                                  (juce::uint8) ((value & x->green_mask) >> 8),
                                                                  (juce::uint8) (value & x->blue_mask)));
            }
    }

    XDestroyImage (x);
    return image;
}

int XvfbTestDisplay::errorsSoFar()
{
    return errorCount.load();
}

int XvfbTestDisplay::errorsOfOtherConnectionsSoFar()
{
    ::Display* programsJuce = nullptr;

    if (auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating())
        programsJuce = windowing->getDisplay();

    const auto* own = shared().display;
    return errorCount.load() - errorsOn (own) - (programsJuce != own ? errorsOn (programsJuce) : 0);
}
