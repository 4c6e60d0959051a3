#include "support/KivXvfbServer.h"

#include <X11/Xlib.h>

#include <cstdlib>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

KivXvfbServer::KivXvfbServer()
{
    if (const auto* current = std::getenv ("DISPLAY"))
    {
        hadDisplay = true;
        previousDisplay = current;
    }

    name = startServer();

    if (name.isEmpty())
    {
        error = "no Xvfb could be started";
        return;
    }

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

KivXvfbServer::~KivXvfbServer()
{
    if (display != nullptr)
        XCloseDisplay (display);

    stopServer();

    if (hadDisplay)
        setenv ("DISPLAY", previousDisplay.toRawUTF8(), 1);
    else
        unsetenv ("DISPLAY");
}

// Display 0 is never used: JUCE connects there whenever DISPLAY is unset, so a test server on it
// would catch (and, when it stops, break) the windowing of every other test running meanwhile.
// Each attempt takes a number of its own; the server writes it to our pipe once it accepts
// connections, or ends without a word when another server holds that number.
juce::String KivXvfbServer::startServer()
{
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        const auto number = juce::String (100 + (getpid() + 37 * attempt) % 900);

        if (spawnServer (":" + number) && readLine (serverOutput) == number)
            return ":" + number;

        stopServer();
    }

    return {};
}

bool KivXvfbServer::spawnServer (const juce::String& serverName)
{
    int pipeEnds[2];

    if (pipe (pipeEnds) != 0)
        return false;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The read end goes first: in a process with no other descriptors open it is fd 3 itself, and
    // closing it after the dup2 would close the server's pipe.
    posix_spawn_file_actions_addclose (&actions, pipeEnds[0]);
    posix_spawn_file_actions_adddup2 (&actions, pipeEnds[1], 3);

    const char* arguments[] = { "Xvfb", serverName.toRawUTF8(), "-displayfd", "3", "-screen", "0", "1280x1024x24",
                                "-nolisten", "tcp", "-noreset", nullptr };
    pid_t pid = -1;

    if (posix_spawnp (&pid, "Xvfb", &actions, nullptr, const_cast<char* const*> (arguments), environ) == 0)
        server = pid;

    posix_spawn_file_actions_destroy (&actions);
    close (pipeEnds[1]);
    serverOutput = pipeEnds[0];
    return server > 0;
}

juce::String KivXvfbServer::readLine (int fd)
{
    juce::String line;
    char c = 0;

    while (read (fd, &c, 1) == 1 && c != '\n')
        line << c;

    return line;
}

// A terminated server removes its lock and socket; one killed outright would leave them behind.
void KivXvfbServer::stopServer()
{
    if (server > 0)
    {
        kill (server, SIGTERM);
        waitpid (server, nullptr, 0);
        server = -1;
    }

    if (serverOutput >= 0)
    {
        close (serverOutput);
        serverOutput = -1;
    }
}
