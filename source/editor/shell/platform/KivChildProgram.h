#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

/*  A program the editor starts beside the host and watches without ever blocking on it: the
    system's file dialog.

    It runs inside the host's process, so it leaves that process as it found it: the program's
    arguments, environment and folder are built before it starts and given to posix_spawn (the host's
    own working folder and environment are never touched, and nothing runs between fork and exec
    that could take a lock another thread of the host holds); it holds none of the host's open
    files (only its stdin and stderr on /dev/null and its stdout on a pipe of ours) and starts with
    no signal blocked or ignored, whatever the host's thread had. Its end is watched through a pidfd
    (Linux 5.3), so a signal is only ever sent to this very process, never to another that got its
    number after it was reaped, and it is always reaped: when the owner goes first, the program is
    asked to end and waited for, and one that outlives a short wait is reaped later.

    Message thread (one owner at a time; the list of programs waiting to be reaped is only touched
    there). */
class KivChildProgram
{
public:
    struct Launch
    {
        std::string executable;                 // an absolute path, as bytes
        std::vector<std::string> arguments;     // argv[1...], as bytes
        std::vector<std::string> environment;   // "NAME=value" entries, as bytes
        std::string folder;                     // the program's working folder; empty: "/"
    };

    KivChildProgram() = default;
    ~KivChildProgram();

    KivChildProgram (const KivChildProgram&) = delete;
    KivChildProgram& operator= (const KivChildProgram&) = delete;

    /** False when it could not be started (no such program, no pipe, no process). */
    bool start (const Launch&);

    /** Reads what the program has written so far and notices its end; never waits. True while it
        runs. */
    bool poll();

    bool hasEnded() const noexcept { return ended; }
    /** The exit status of a program that exited; -1 when a signal ended it or when the host reaped
        it before us (then its status is lost). */
    int exitCode() const noexcept { return status; }
    /** Its standard output so far, as bytes. */
    const std::string& output() const noexcept { return written; }
    /** True when it wrote more than a dialog's answer can be; what came past the bound is dropped. */
    bool wroteTooMuch() const noexcept { return overflowed; }
    pid_t processId() const noexcept { return pid; }

    /** Ends a program that still runs (SIGTERM, then SIGKILL) and reaps it, waiting at most about
        two seconds; one that takes longer is reaped at a later start or poll. Idempotent. */
    void end();

    /** Reaps the programs that outlived end()'s wait and have ended since. */
    static void reapLeftovers();

    /** The bound on what is read of a program's output. */
    static constexpr size_t maximumOutput = 1 << 20;

private:
    void readAvailable();
    bool reapIfEnded();
    void closeAll();

    pid_t pid = -1;
    int processFd = -1;     // pidfd of the program; -1 once reaped
    int outputFd = -1;      // read end of its stdout
    bool started = false, ended = false, overflowed = false;
    int status = -1;
    std::string written;
};
