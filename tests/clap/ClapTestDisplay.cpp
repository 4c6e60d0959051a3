#include "clap/ClapTestDisplay.h"

#include <cstdlib>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ClapTestDisplay::ClapTestDisplay()
{
    if (const auto* current = std::getenv ("DISPLAY"))
    {
        hadDisplay = true;
        previousDisplay = current;
    }

    startServer();

    if (server < 0)
    {
        error = "Xvfb could not be started";
        return;
    }

    juce::String number;
    char c = 0;

    while (read (serverOutput, &c, 1) == 1 && c != '\n')
        number << c;

    if (! number.containsOnly ("0123456789") || number.isEmpty())
    {
        error = "Xvfb gave no display number";
        return;
    }

    const auto name = ":" + number;
    setenv ("DISPLAY", name.toRawUTF8(), 1);
    display = XOpenDisplay (name.toRawUTF8());

    if (display == nullptr)
    {
        error = "cannot connect to " + name;
        return;
    }

    for (const auto* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                              "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS",
                              "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_NORMAL" })
        XInternAtom (display, atom, False);

    XSync (display, False);
}

ClapTestDisplay::~ClapTestDisplay()
{
    if (display != nullptr)
        XCloseDisplay (display);

    stopServer();

    if (hadDisplay)
        setenv ("DISPLAY", previousDisplay.toRawUTF8(), 1);
    else
        unsetenv ("DISPLAY");
}

// -displayfd: the server picks a free display and writes its number to our pipe once it accepts
// connections, so tests running side by side never share a display.
void ClapTestDisplay::startServer()
{
    int pipeEnds[2];

    if (pipe (pipeEnds) != 0)
        return;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], 3);
    posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);

    const char* arguments[] = { "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                "-noreset", nullptr };
    pid_t pid = -1;

    if (posix_spawnp (&pid, "Xvfb", &actions, nullptr, const_cast<char* const*> (arguments), environ) == 0)
        server = pid;

    posix_spawn_file_actions_destroy (&actions);
    close (pipeEnds[1]);
    serverOutput = pipeEnds[0];
}

// A terminated server removes its lock and socket; one killed outright would leave them behind.
void ClapTestDisplay::stopServer()
{
    if (server > 0)
    {
        kill (server, SIGTERM);
        waitpid (server, nullptr, 0);
    }

    if (serverOutput >= 0)
        close (serverOutput);
}

::Window ClapTestDisplay::createParentWindow (int width, int height)
{
    const auto screen = DefaultScreen (display);
    const auto window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, (unsigned) width,
                                             (unsigned) height, 0, BlackPixel (display, screen),
                                             BlackPixel (display, screen));
    XMapWindow (display, window);
    XSync (display, False);
    return window;
}

std::vector<::Window> ClapTestDisplay::childrenOf (::Window window) const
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
