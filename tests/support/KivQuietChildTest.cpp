// A program started beside the test (its X server, a window manager) gets the variable the test
// gives it, also when the test process already has one of that name: a window manager pointed
// at the test's server must never reach the server DISPLAY named before.
#include "support/KivQuietChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    // What the child writes to its descriptor 3 until it ends (or the far deadline passes).
    std::string readUntilTheEnd (int descriptor)
    {
        std::string text;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        char buffer[4096];

        while (std::chrono::steady_clock::now() < deadline)
        {
            pollfd ready { descriptor, POLLIN, 0 };

            if (poll (&ready, 1, 100) <= 0)
                continue;

            const auto got = read (descriptor, buffer, sizeof (buffer));

            if (got <= 0)
                break;

            text.append (buffer, (size_t) got);
        }

        return text;
    }
}

TEST (KivQuietChild, AVariableTheTestGivesReplacesTheInheritedOneOfThatName)
{
    constexpr auto name = "KIV_QUIET_CHILD_PROBE";
    ASSERT_EQ (setenv (name, "inherited", 1), 0);

    int pipeEnds[2] {};
    ASSERT_EQ (pipe2 (pipeEnds, O_CLOEXEC), 0);

    // The shell writes the value it reads, then the environment it was started with as the kernel
    // keeps it (every entry, in order, each ending in a null).
    const char* arguments[] = { "sh", "-c", "printf '%s\\n' \"$KIV_QUIET_CHILD_PROBE\" >&3; cat /proc/$$/environ >&3", nullptr };
    const auto pid = KivQuietChild::start ("/bin/sh", arguments, "KIV_QUIET_CHILD_PROBE=given", pipeEnds[1]);
    close (pipeEnds[1]);
    unsetenv (name);
    ASSERT_GT (pid, 0);

    const auto output = readUntilTheEnd (pipeEnds[0]);
    close (pipeEnds[0]);
    int status = -1;
    ASSERT_EQ (waitpid (pid, &status, 0), pid);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;

    const auto lineEnd = output.find ('\n');
    ASSERT_NE (lineEnd, std::string::npos) << "the child wrote nothing";
    EXPECT_EQ (output.substr (0, lineEnd), "given");

    std::vector<std::string> named;

    for (size_t start = lineEnd + 1; start < output.size();)
    {
        const auto end = std::min (output.find ('\0', start), output.size());
        const auto entry = output.substr (start, end - start);

        if (entry.rfind (std::string (name) + "=", 0) == 0)
            named.push_back (entry);

        start = end + 1;
    }

    EXPECT_EQ (named, std::vector<std::string> { "KIV_QUIET_CHILD_PROBE=given" });
}
