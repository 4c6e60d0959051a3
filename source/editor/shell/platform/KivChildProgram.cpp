#include "editor/shell/platform/KivChildProgram.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef P_PIDFD
 #define P_PIDFD 3
#endif

namespace
{
    int openProcessFd (pid_t pid)
    {
        return (int) ::syscall (SYS_pidfd_open, pid, 0);
    }

    int signalProcessFd (int processFd, int signal)
    {
        return (int) ::syscall (SYS_pidfd_send_signal, processFd, signal, nullptr, 0);
    }

    // The pidfds of programs that outlived end()'s wait; message thread only.
    std::vector<int>& leftovers()
    {
        static std::vector<int> fds;
        return fds;
    }

    // True once the process behind `processFd` is reaped, by us now or by the host before
    // (ECHILD: a host that reaps every child, or ignores SIGCHLD).
    bool reapedNow (int processFd, int& status)
    {
        siginfo_t info {};

        if (::waitid ((idtype_t) P_PIDFD, (id_t) processFd, &info, WEXITED | WNOHANG) != 0)
            return errno == ECHILD;

        if (info.si_pid == 0)
            return false;

        status = info.si_code == CLD_EXITED ? info.si_status : -1;
        return true;
    }

    // Waits at most `milliseconds` for the process to end; true when it has.
    bool waitForEnd (int processFd, int milliseconds)
    {
        pollfd ready { processFd, POLLIN, 0 };

        for (;;)
        {
            const auto result = ::poll (&ready, 1, milliseconds);

            if (result >= 0 || errno != EINTR)
                return result > 0;
        }
    }

    std::vector<char*> pointersTo (std::vector<std::string>& texts)
    {
        std::vector<char*> pointers;
        pointers.reserve (texts.size() + 1);

        for (auto& text : texts)
            pointers.push_back (text.data());

        pointers.push_back (nullptr);
        return pointers;
    }
}

KivChildProgram::~KivChildProgram()
{
    end();
}

bool KivChildProgram::start (const Launch& launch)
{
    reapLeftovers();

    if (started || launch.executable.empty() || launch.executable[0] != '/')
        return false;

    int pipeFds[2];

    if (::pipe2 (pipeFds, O_CLOEXEC) != 0)
        return false;

    // Everything the new process needs is built here, before it exists.
    std::vector<std::string> argumentTexts { launch.executable };
    argumentTexts.insert (argumentTexts.end(), launch.arguments.begin(), launch.arguments.end());
    auto environmentTexts = launch.environment;
    auto arguments = pointersTo (argumentTexts);
    auto environment = pointersTo (environmentTexts);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init (&actions);
    ::posix_spawnattr_init (&attributes);

    ::posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2 (&actions, pipeFds[1], 1);
    ::posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    // The host's other descriptors (its project files, sockets, devices) stay with the host, also
    // those it opened without close-on-exec.
    ::posix_spawn_file_actions_addclosefrom_np (&actions, 3);
    ::posix_spawn_file_actions_addchdir_np (&actions, launch.folder.empty() ? "/" : launch.folder.c_str());

    // A host's thread may block or ignore signals (SIGTERM, SIGCHLD, SIGPIPE): the dialog starts
    // with none blocked and every one at its default action.
    sigset_t none, all;
    ::sigemptyset (&none);
    ::sigfillset (&all);
    ::posix_spawnattr_setsigmask (&attributes, &none);
    ::posix_spawnattr_setsigdefault (&attributes, &all);
    ::posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = -1;
    const auto spawned = ::posix_spawn (&child, launch.executable.c_str(), &actions, &attributes,
                                        arguments.data(), environment.data());

    ::posix_spawn_file_actions_destroy (&actions);
    ::posix_spawnattr_destroy (&attributes);
    ::close (pipeFds[1]);

    if (spawned != 0)
    {
        ::close (pipeFds[0]);
        return false;
    }

    started = true;
    pid = child;
    outputFd = pipeFds[0];
    ::fcntl (outputFd, F_SETFL, ::fcntl (outputFd, F_GETFL) | O_NONBLOCK);
    processFd = openProcessFd (child);

    if (processFd < 0)
    {
        // Without a pidfd the program could not be told apart from another that gets its number
        // once it is reaped, so it is ended at once and waited for by its own id, which stays
        // ours until it is reaped.
        ::kill (child, SIGKILL);
        int ignored = 0;
        ::waitpid (child, &ignored, 0);
        ended = true;
        closeAll();
        return false;
    }

    return true;
}

bool KivChildProgram::poll()
{
    reapLeftovers();

    if (! started || ended)
        return false;

    readAvailable();

    if (reapIfEnded())
        readAvailable();   // what it wrote before it ended is all in the pipe by now

    return ! ended;
}

void KivChildProgram::readAvailable()
{
    char buffer[4096];

    while (outputFd >= 0)
    {
        const auto count = ::read (outputFd, buffer, sizeof (buffer));

        if (count > 0)
        {
            const auto room = maximumOutput - std::min (maximumOutput, written.size());
            written.append (buffer, std::min ((size_t) count, room));
            overflowed = overflowed || (size_t) count > room;
            continue;
        }

        if (count < 0 && errno == EINTR)
            continue;

        // End of output: the program and whatever it started closed the pipe.
        if (count == 0)
        {
            ::close (outputFd);
            outputFd = -1;
        }

        return;
    }
}

bool KivChildProgram::reapIfEnded()
{
    if (ended)
        return true;

    if (processFd >= 0 && reapedNow (processFd, status))
    {
        ended = true;
        ::close (processFd);
        processFd = -1;
    }

    return ended;
}

void KivChildProgram::end()
{
    if (! started)
        return;

    if (! reapIfEnded())
    {
        // Sent through the pidfd: never to another process, even one that got this number.
        signalProcessFd (processFd, SIGTERM);

        if (! (waitForEnd (processFd, 1000) && reapIfEnded()))
        {
            signalProcessFd (processFd, SIGKILL);

            if (! (waitForEnd (processFd, 1000) && reapIfEnded()))
            {
                leftovers().push_back (processFd);
                processFd = -1;
                ended = true;
                status = -1;
            }
        }
    }

    closeAll();
}

void KivChildProgram::closeAll()
{
    if (outputFd >= 0)
        ::close (outputFd);

    if (processFd >= 0)
        ::close (processFd);

    outputFd = processFd = -1;
}

void KivChildProgram::reapLeftovers()
{
    auto& fds = leftovers();

    fds.erase (std::remove_if (fds.begin(), fds.end(), [] (int fd)
    {
        int ignored = 0;

        if (! reapedNow (fd, ignored))
            return false;

        ::close (fd);
        return true;
    }), fds.end());
}
