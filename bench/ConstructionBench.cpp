// Prints what building a plug-in instance costs a host: createPluginFilter in a fresh process (the
// first instance pays for every page of new memory, and for whatever is made once per process),
// then again warm, in the same process after an instance has come and gone.
//
// For each construction: the wall time, the CPU time of the constructing thread (the host's
// thread that waits for it), the CPU time of the whole process during it (other threads the
// construction starts included) and the page faults it takes. Run it pinned to one core
// (taskset -c 6), as a host with many instances effectively is.
//
// Without an argument the program runs itself `fresh` times in child processes and prints each
// child's figures and their medians; with "once" it is one such child.

#include "BenchFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    constexpr int freshRuns = 7;
    constexpr int warmRuns = 5;

    double seconds (clockid_t clock)
    {
        timespec t {};
        clock_gettime (clock, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    long faults (int who)
    {
        rusage usage {};
        getrusage (who, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    }

    struct Figures
    {
        double wallMs = 0, threadMs = 0, processMs = 0;
        long threadFaults = 0;
    };

    Figures constructOnce (std::unique_ptr<juce::AudioProcessor>& instance)
    {
        const auto wall = seconds (CLOCK_MONOTONIC);
        const auto thread = seconds (CLOCK_THREAD_CPUTIME_ID);
        const auto process = seconds (CLOCK_PROCESS_CPUTIME_ID);
        const auto threadFaults = faults (RUSAGE_THREAD);

        instance.reset (createPluginFilter());

        Figures f;
        f.wallMs = (seconds (CLOCK_MONOTONIC) - wall) * 1000.0;
        f.threadMs = (seconds (CLOCK_THREAD_CPUTIME_ID) - thread) * 1000.0;
        f.processMs = (seconds (CLOCK_PROCESS_CPUTIME_ID) - process) * 1000.0;
        f.threadFaults = faults (RUSAGE_THREAD) - threadFaults;
        return f;
    }

    int runOnce()
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        std::unique_ptr<juce::AudioProcessor> instance;

        const auto fresh = constructOnce (instance);
        instance.reset();

        std::vector<Figures> warm;

        for (int i = 0; i < warmRuns; ++i)
        {
            warm.push_back (constructOnce (instance));
            instance.reset();
        }

        std::sort (warm.begin(), warm.end(), [] (const Figures& a, const Figures& b) { return a.threadMs < b.threadMs; });
        const auto& w = warm[warm.size() / 2];

        // One line a parent can read back: fresh wall, thread, process, faults; warm the same.
        std::printf ("%.2f %.2f %.2f %ld %.2f %.2f %.2f %ld\n", fresh.wallMs, fresh.threadMs, fresh.processMs,
                     fresh.threadFaults, w.wallMs, w.threadMs, w.processMs, w.threadFaults);
        return 0;
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }
}

int main (int argc, char** argv)
{
    if (argc > 1 && std::strcmp (argv[1], "once") == 0)
        return runOnce();

    // Settings of a home of the program's own, which the children inherit.
    const auto home = BenchFiles::makeTemporaryHome ("kivbeat-construction-home");
    const juce::ScopeGuard removeHome { [home] { home.deleteRecursively(); } };

    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    std::vector<double> columns[8];

    std::printf ("createPluginFilter, %d fresh processes (each: its first instance, then the median of %d warm ones)\n",
                 freshRuns, warmRuns);
    std::printf ("  %-8s %10s %10s %10s %8s | %10s %10s %10s %8s\n", "run", "wall ms", "thread ms", "process ms", "faults",
                 "warm wall", "thread", "process", "faults");

    for (int run = 0; run < freshRuns; ++run)
    {
        juce::ChildProcess child;

        if (! child.start (juce::StringArray { self, "once" }))
            return 1;

        const auto fields = juce::StringArray::fromTokens (child.readAllProcessOutput(), false);

        if (child.getExitCode() != 0 || fields.size() < 8)
            return 1;

        for (int i = 0; i < 8; ++i)
            columns[i].push_back (fields[i].getDoubleValue());

        std::printf ("  %-8d %10.1f %10.1f %10.1f %8.0f | %10.1f %10.1f %10.1f %8.0f\n", run + 1, columns[0].back(),
                     columns[1].back(), columns[2].back(), columns[3].back(), columns[4].back(), columns[5].back(),
                     columns[6].back(), columns[7].back());
    }

    std::printf ("  %-8s %10.1f %10.1f %10.1f %8.0f | %10.1f %10.1f %10.1f %8.0f\n", "median", median (columns[0]),
                 median (columns[1]), median (columns[2]), median (columns[3]), median (columns[4]),
                 median (columns[5]), median (columns[6]), median (columns[7]));
    std::printf ("construction fresh: %.1f ms on the constructing thread (%.1f ms wall); warm: %.1f ms (%.1f ms wall)\n",
                 median (columns[1]), median (columns[0]), median (columns[5]), median (columns[4]));
    return 0;
}
