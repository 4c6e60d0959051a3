// The program the editor starts beside the host (the desktop's file dialog): read without ever
// blocking, however much it writes; ended and reaped when its owner goes, also when it ignores
// SIGTERM; never signalled once the host reaped it itself; started with no signal blocked or
// ignored, whatever the host's thread had.
#include "editor/shell/platform/KivChildProgram.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include <sys/wait.h>

namespace
{
    KivChildProgram::Launch shell (const std::string& script)
    {
        KivChildProgram::Launch launch;
        launch.executable = "/bin/sh";
        launch.arguments = { "-c", script };
        launch.environment = { "PATH=/usr/bin:/bin" };
        return launch;
    }

    bool isGone (pid_t pid) { return ! std::filesystem::exists ("/proc/" + std::to_string (pid)); }

    unsigned long long maskOf (const std::string& status, const char* key)
    {
        const auto at = status.find (key);
        return at == std::string::npos ? ~0ull : std::stoull (status.substr (at + std::strlen (key)), nullptr, 16);
    }
}

TEST (KivChildProgram, OutputLargerThanAPipeIsReadAsItComesAndBounded)
{
    struct Case { size_t written, kept; bool tooMuch; };

    for (const auto& c : { Case { 200000, 200000, false }, Case { 3000000, KivChildProgram::maximumOutput, true } })
    {
        KivChildProgram program;
        ASSERT_TRUE (program.start (shell ("head -c " + std::to_string (c.written) + " /dev/zero")));
        ASSERT_TRUE (KivTestWait::until ([&] { return ! program.poll(); }, [] {})) << c.written << " bytes: never ended";
        EXPECT_EQ (program.exitCode(), 0);
        EXPECT_EQ (program.output().size(), c.kept);
        EXPECT_EQ (program.wroteTooMuch(), c.tooMuch);
        EXPECT_TRUE (isGone (program.processId()));
    }
}

TEST (KivChildProgram, AProgramThatIgnoresTheRequestToEndIsEndedAndReaped)
{
    pid_t pid = -1;
    {
        KivChildProgram program;
        // exec keeps the ignored SIGTERM: the program itself ignores it.
        ASSERT_TRUE (program.start (shell ("trap '' TERM; exec sleep 600")));
        pid = program.processId();
        EXPECT_TRUE (program.poll()) << "runs";
        EXPECT_FALSE (isGone (pid));
    }
    EXPECT_TRUE (isGone (pid)) << "neither running nor a zombie once its owner went";
}

// A host that reaps every child of its own (waitpid (-1) in its SIGCHLD handler) may take ours:
// the program counts as ended, and ending it again signals nothing.
TEST (KivChildProgram, AProgramTheHostReapedFirstHasEnded)
{
    KivChildProgram program;
    ASSERT_TRUE (program.start (shell ("printf '/tmp/x\\n'")));
    int status = 0;
    ASSERT_EQ (::waitpid (program.processId(), &status, 0), program.processId());

    ASSERT_TRUE (KivTestWait::until ([&] { return ! program.poll(); }, [] {}));
    EXPECT_EQ (program.exitCode(), -1) << "its status went with the host";
    EXPECT_EQ (program.output(), "/tmp/x\n");
    program.end();
}

TEST (KivChildProgram, StartsWithNoSignalBlockedOrIgnored)
{
    sigset_t blocked, before;
    ::sigemptyset (&blocked);
    ::sigaddset (&blocked, SIGTERM);
    ::pthread_sigmask (SIG_BLOCK, &blocked, &before);
    auto* interruptBefore = std::signal (SIGINT, SIG_IGN);
    auto* pipeBefore = std::signal (SIGPIPE, SIG_IGN);

    KivChildProgram program;
    const auto started = program.start (shell ("exec cat /proc/self/status"));

    ::pthread_sigmask (SIG_SETMASK, &before, nullptr);
    std::signal (SIGINT, interruptBefore);
    std::signal (SIGPIPE, pipeBefore);

    ASSERT_TRUE (started);
    ASSERT_TRUE (KivTestWait::until ([&] { return ! program.poll(); }, [] {}));
    EXPECT_EQ (maskOf (program.output(), "SigBlk:"), 0u);
    const auto ignored = maskOf (program.output(), "SigIgn:");
    EXPECT_EQ (ignored & ((1ull << (SIGINT - 1)) | (1ull << (SIGPIPE - 1)) | (1ull << (SIGTERM - 1))), 0u) << std::hex << ignored;
}

TEST (KivChildProgram, AProgramThatCannotStartSaysSo)
{
    for (const auto* path : { "/nonexistent/zenity", "zenity", "" })
    {
        KivChildProgram program;
        auto launch = shell ("");
        launch.executable = path;
        EXPECT_FALSE (program.start (launch)) << path;
        EXPECT_FALSE (program.poll());
    }
}
