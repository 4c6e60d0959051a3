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

    while (! managesTheScreen())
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

// An EWMH window manager names a window of its own in the root window's _NET_SUPPORTING_WM_CHECK
// once it manages the screen.
bool KivWindowManager::managesTheScreen() const
{
    auto* x = display.get();
    const auto property = XInternAtom (x, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const auto found = XGetWindowProperty (x, DefaultRootWindow (x), property, 0, 1, False, XA_WINDOW, &type, &format,
                                           &count, &after, &data) == Success
                       && type == XA_WINDOW && count == 1;

    if (data != nullptr)
        XFree (data);

    return found;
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
}
