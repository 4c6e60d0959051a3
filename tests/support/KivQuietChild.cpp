#include "support/KivQuietChild.h"

#include <cstring>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

extern char** environ;

pid_t KivQuietChild::start (const char* path, const char* const* arguments, const char* extraVariable, int descriptorAsThree)
{
    // The environment is put together before the fork: setenv in the child could allocate while
    // another thread of the parent held the allocator's lock, and never return.
    // The variable the caller gives replaces an inherited one of the same name: with both in the
    // list, the child would read whichever its C library finds first, the inherited one.
    std::vector<const char*> environment;
    const auto nameLength = extraVariable != nullptr ? std::strcspn (extraVariable, "=") : 0;

    for (auto** variable = environ; *variable != nullptr; ++variable)
        if (extraVariable == nullptr || std::strncmp (*variable, extraVariable, nameLength + 1) != 0)
            environment.push_back (*variable);

    if (extraVariable != nullptr)
        environment.push_back (extraVariable);

    environment.push_back (nullptr);

    const auto parent = getpid();
    const auto pid = fork();

    if (pid != 0)
        return pid;

    prctl (PR_SET_PDEATHSIG, SIGTERM);

    if (getppid() != parent)
        _exit (127);

    if (descriptorAsThree == 3)
        fcntl (3, F_SETFD, 0);
    else if (descriptorAsThree >= 0)
        dup2 (descriptorAsThree, 3);

    const auto quiet = open ("/dev/null", O_RDWR);
    dup2 (quiet, 0);
    dup2 (quiet, 1);
    dup2 (quiet, 2);
    close_range (descriptorAsThree >= 0 ? 4 : 3, ~0u, 0);
    execve (path, const_cast<char* const*> (arguments), const_cast<char* const*> (environment.data()));
    _exit (127);
}
