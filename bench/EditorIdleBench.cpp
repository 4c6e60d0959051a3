// Prints what an open editor costs while nothing happens: a kit of 64 pads loaded (the grid
// showing all 64), the editor on screen on a private X server, a host calling processBlock with
// empty blocks. The message loop runs for a while, first with the editor closed and then with it
// open, and the program prints for each the CPU time of the process, of its message thread and of
// the X server, as a share of one core. The X server's time is what drawing costs there.
//
// Usage: EditorIdleBench [seconds] (default 20). Pin it to one core (taskset): the X server is a
// child process and inherits the affinity.

#include "IdleInstance.h"

#include "editor/shell/KivEditorFrontEnd.h"
#include "support/XvfbTestDisplay.h"

#include <cstdio>

#include <unistd.h>

namespace
{
    using namespace IdleInstance;

    // User and system time of another process, from /proc (clock ticks).
    double otherProcessCpuSeconds (pid_t pid)
    {
        const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
        // The command name may hold spaces; the fields after its closing parenthesis are plain.
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", {});

        if (fields.size() < 13)
            return 0.0;

        // utime and stime are fields 14 and 15 of the line, 12 and 13 after the name.
        return (double) (fields[12].getLargeIntValue() + fields[13].getLargeIntValue()) / (double) sysconf (_SC_CLK_TCK);
    }

    struct Figures
    {
        double wall, process, message, server;
    };

    Figures measure (double seconds, pid_t server)
    {
        const auto process = processCpuSeconds();
        const auto message = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        const auto serverStart = otherProcessCpuSeconds (server);
        const auto start = Clock::now();

        pumpFor (seconds);

        const auto wall = std::chrono::duration<double> (Clock::now() - start).count();
        return { wall, 100.0 * (processCpuSeconds() - process) / wall, 100.0 * (cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - message) / wall,
                 100.0 * (otherProcessCpuSeconds (server) - serverStart) / wall };
    }

    void print (const char* label, const Figures& f)
    {
        std::printf ("  %-26s process %6.3f %% of a core (message thread %6.3f %%), X server %6.3f %%  (%.1f s)\n",
                     label, f.process, f.message, f.server, f.wall);
    }
}

int main (int argc, char** argv)
{
    using namespace IdleInstance;

    const double seconds = argc > 1 ? std::atof (argv[1]) : 20.0;

    const auto home = makeTemporaryHome ("kivbeat-editor-idle-bench");

    int result = 0;
    {
        auto& display = XvfbTestDisplay::shared();

        if (! display.isOpen())
        {
            std::printf ("no X display: %s\n", display.startError().toRawUTF8());
            home.deleteRecursively();
            return 1;
        }

        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        KivCore core (&KivEditorFrontEnd::instance());
        const auto samples = home.getChildFile ("samples");
        samples.createDirectory();
        loadKit (core, samples);

        HostAudioThread audio (core);

        // The parameter trees' flush timers slow down step by step to their idle rate (about 6 s).
        pumpFor (10.0);
        const auto closed = measure (seconds, display.serverProcess());

        std::unique_ptr<juce::AudioProcessorEditor> editor (core.createEditorIfNeeded());

        if (editor != nullptr)
        {
            editor->setVisible (true);
            editor->addToDesktop (0);

            // Settled: shown, first paints done, caches made.
            pumpFor (3.0);
            const auto open = measure (seconds, display.serverProcess());

            std::printf ("Idle with a kit of %d pads (grid showing all), a host calling processBlock with empty blocks\n", numPads);
            print ("editor closed", closed);
            print ("editor open", open);
            std::printf ("  the open editor adds: process %.3f %% of a core, X server %.3f %%\n",
                         open.process - closed.process, open.server - closed.server);

            editor->removeFromDesktop();
            core.editorBeingDeleted (editor.get());
            editor.reset();
        }
        else
        {
            std::printf ("the editor did not open\n");
            result = 1;
        }
    }

    home.deleteRecursively();
    return result;
}
