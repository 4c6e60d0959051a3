#pragma once

// Counts the forks of the test process, whichever thread and whichever code makes them: the test
// program's own JUCE and every loaded plug-in module call the same C library, whose fork runs the
// handler installed here. A test that must start no child process compares the count before and
// after what it does; the count starts at the first call.
#include <pthread.h>

#include <atomic>

namespace ForkCounter
{
    inline std::atomic<int> forksSeen { 0 };

    /** Forks since the first call; -1 when the handler could not be installed. */
    inline int forksSoFar()
    {
        static const bool installed = pthread_atfork ([] { ++forksSeen; }, nullptr, nullptr) == 0;
        return installed ? forksSeen.load() : -1;
    }
}
