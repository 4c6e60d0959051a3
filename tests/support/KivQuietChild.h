#pragma once

// A program a test process starts beside itself (its X server, a window manager), quiet (its
// output discarded) and tied to the test process: it is sent SIGTERM when the test process ends,
// also when a timeout kills that. Main thread.
#include <sys/types.h>

namespace KivQuietChild
{
    /** Runs `path` with `arguments` (ending in a null) in a child process and returns its pid, or
        -1. The child's environment is the test process's with `extraVariable` ("NAME=value"),
        when given, in the place of any inherited variable of that name; `descriptorAsThree`,
        when not negative, becomes its descriptor 3, and every other descriptor past 2 is closed. The caller makes every argument before the call:
        the process has other threads, so the child only calls what is safe between fork and exec. */
    pid_t start (const char* path, const char* const* arguments, const char* extraVariable = nullptr,
                 int descriptorAsThree = -1);
}
