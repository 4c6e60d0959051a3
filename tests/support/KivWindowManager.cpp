#include "support/KivWindowManager.h"

#include "support/KivQuietChild.h"
#include "support/XvfbTestDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

#include <signal.h>
#include <sys/wait.h>

namespace
{
    // openbox starts in well under a second; a loaded two-core machine starting many test
    // processes at once can take many times that. A window manager that never starts reaches it.
    constexpr auto startDeadline = std::chrono::seconds (60);
    constexpr auto stopDeadline = std::chrono::seconds (20);

    // The selection a window manager of the display's screen owns (ICCCM's WM_S<screen>).
    Atom screenSelection (Display* x)
    {
        return XInternAtom (x, ("WM_S" + juce::String (DefaultScreen (x))).toRawUTF8(), False);
    }

    // The window the root window's _NET_SUPPORTING_WM_CHECK names, 0 when it names none.
    ::Window rootCheckWindow (Display* x)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        ::Window named = 0;

        if (XGetWindowProperty (x, DefaultRootWindow (x), XInternAtom (x, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                False, XA_WINDOW, &type, &format, &count, &after, &data)
                == Success
            && type == XA_WINDOW && format == 32 && count == 1)
            named = *reinterpret_cast<unsigned long*> (data);

        if (data != nullptr)
            XFree (data);

        return named;
    }
}

KivWindowManager::KivWindowManager (XvfbTestDisplay& displayToManage) : display (displayToManage)
{
    if (! display.isOpen())
    {
        error = "no X server: " + display.startError();
        return;
    }

    const juce::File executable ("/usr/bin/openbox");

    if (! executable.existsAsFile())
    {
        error = "no window manager at " + executable.getFullPathName() + " (Debian's openbox; scripts/install-deps.sh installs it)";
        return;
    }

    // Its settings are Debian's defaults (/etc/xdg/openbox/rc.xml: focus follows the click), its
    // own files go to the test's HOME.
    const auto path = executable.getFullPathName();
    const auto displayVariable = "DISPLAY=" + display.name();
    const char* arguments[] = { "openbox", "--sm-disable", nullptr };
    const auto pid = KivQuietChild::start (path.toRawUTF8(), arguments, displayVariable.toRawUTF8());

    if (pid < 0)
    {
        error = "could not start the window manager";
        return;
    }

    process = pid;
    const auto deadline = std::chrono::steady_clock::now() + startDeadline;

    while ((checkWindow = windowManagingTheScreen()) == 0)
    {
        int status = 0;

        if (waitpid (process, &status, WNOHANG) == process)
        {
            process = -1;
            error = "the window manager ended as it started (status " + juce::String (status) + ")";
            return;
        }

        if (std::chrono::steady_clock::now() > deadline)
        {
            stop();
            error = "the window manager did not take the screen";
            return;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
}

KivWindowManager::~KivWindowManager()
{
    stop();
}

// A window manager manages the screen while it owns the screen's WM_S<n> selection, which the
// server gives up as soon as the owner's connection closes; the window that owns it is the one
// openbox names in the root window's _NET_SUPPORTING_WM_CHECK, and it gives that window its name
// only once it has taken the root window's events, the moment new windows start to get frames.
// The root's property alone is no sign: openbox leaves it behind as it ends, naming a window that
// is gone (stop() removes it).
unsigned long KivWindowManager::windowManagingTheScreen() const
{
    auto* x = display.get();
    const auto owner = XGetSelectionOwner (x, screenSelection (x));

    if (owner == None)
        return 0;

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const auto named = XGetWindowProperty (x, owner, XInternAtom (x, "_NET_WM_NAME", False), 0, 64, False,
                                           XInternAtom (x, "UTF8_STRING", False), &type, &format, &count, &after, &data)
                           == Success
                       && format == 8 && count > 0;

    if (data != nullptr)
        XFree (data);

    return named ? owner : 0;
}

bool KivWindowManager::frames (unsigned long clientWindow) const
{
    auto* x = display.get();
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (x, clientWindow, &root, &parent, &children, &count) == 0)
        return false;

    if (children != nullptr)
        XFree (children);

    return parent != 0 && parent != root;
}

void KivWindowManager::stop()
{
    if (process <= 0)
        return;

    // Asked first: it gives the windows it framed back to the root as it ends.
    kill (process, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + stopDeadline;
    int status = 0;

    while (waitpid (process, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill (process, SIGKILL);
            waitpid (process, &status, 0);
            break;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    process = -1;

    if (checkWindow == 0)
        return;

    // The server gives the selection up once it has handled everything the window manager sent
    // before it ended; only then is the property it left behind there to remove. A window manager
    // started after it names a window of its own.
    auto* x = display.get();
    const auto releaseDeadline = std::chrono::steady_clock::now() + stopDeadline;

    while (XGetSelectionOwner (x, screenSelection (x)) == checkWindow
           && std::chrono::steady_clock::now() < releaseDeadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    if (rootCheckWindow (x) == checkWindow)
        XDeleteProperty (x, DefaultRootWindow (x), XInternAtom (x, "_NET_SUPPORTING_WM_CHECK", False));

    XSync (x, False);
    checkWindow = 0;
}
