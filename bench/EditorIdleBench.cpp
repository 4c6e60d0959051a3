// Prints what an open editor costs while nothing happens: a kit of 64 pads loaded (the grid
// showing all 64), the editor on screen on a private X server, a host calling processBlock with
// empty blocks. The message loop runs for a while, first with the editor closed and then with it
// open, and the program prints for each the CPU time of the process, of its message thread and of
// the X server, as a share of one core. The X server's time is what drawing costs there.
//
// Usage: EditorIdleBench [seconds] (default 20). Pin it to one core (taskset): the X server is a
// child process and inherits the affinity.

#include "editor/shell/KivEditorFrontEnd.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"
#include "support/XvfbTestDisplay.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace juce
{
    // JUCE's own step of its message loop (this build has no modal loops to run it for us).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr int numPads = 64;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    double processCpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
               + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
    }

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

    juce::File writeSample (const juce::File& folder, int pad)
    {
        const auto file = folder.getChildFile ("pad" + juce::String (pad) + ".wav");
        const int frames = (int) (0.5 * rate);
        juce::AudioBuffer<float> audio (2, frames);
        juce::Random random (pad);

        for (int i = 0; i < frames; ++i)
        {
            const auto t = i / rate;
            const auto decay = std::exp (-t * (6.0 + pad * 0.2));
            const auto tone = std::sin (2.0 * juce::MathConstants<double>::pi * (50.0 + 10.0 * pad) * t);
            const auto v = (float) (decay * (0.6 * tone + 0.3 * (random.nextFloat() * 2.0f - 1.0f)));
            audio.setSample (0, i, v);
            audio.setSample (1, i, v * 0.8f);
        }

        juce::WavAudioFormat wav;
        auto stream = file.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0));
        stream.release();
        writer->writeFromAudioSampleBuffer (audio, 0, frames);
        return file;
    }

    void pumpFor (double seconds)
    {
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (seconds));

        while (Clock::now() < deadline)
            juce::dispatchNextMessageOnSystemQueue (false);
    }

    struct Figures
    {
        double wall, process, message, server;
    };

    Figures measure (double seconds, pid_t server)
    {
        const auto process = processCpuSeconds();
        const auto message = threadCpuSeconds();
        const auto serverStart = otherProcessCpuSeconds (server);
        const auto start = Clock::now();

        pumpFor (seconds);

        const auto wall = std::chrono::duration<double> (Clock::now() - start).count();
        return { wall, 100.0 * (processCpuSeconds() - process) / wall, 100.0 * (threadCpuSeconds() - message) / wall,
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
    const double seconds = argc > 1 ? std::atof (argv[1]) : 20.0;

    const auto home = juce::File::createTempFile ("kivbeat-editor-idle-bench");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_MUSIC_DIR", home.getChildFile ("Music").getFullPathName().toRawUTF8(), 1);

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
        auto& params = core.getParams();

        const auto samples = home.getChildFile ("samples");
        samples.createDirectory();

        if (auto* mode = params.getParameter ("numberofpadsmode"))
            mode->setValueNotifyingHost (mode->convertTo0to1 (2.0f));

        for (int pad = 0; pad < numPads; ++pad)
            params.setSamplePath (pad, 0, writeSample (samples, pad).getFullPathName(), true, true, false, false);

        for (int pad = 0; pad < numPads; ++pad)
            while (core.getSampler().getMapping (pad, 0).loadedSample.load() == nullptr)
                juce::Thread::sleep (2);

        core.setRateAndBufferSizeDetails (rate, blockSize);
        core.prepareToPlay (rate, blockSize);

        std::atomic<bool> stop { false };
        std::thread audio ([&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / rate));
            auto next = Clock::now();

            while (! stop)
            {
                buffer.clear();
                core.processBlock (buffer, midi);
                next += period;
                std::this_thread::sleep_until (next);
            }
        });

        pumpFor (3.0);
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

        stop = true;
        audio.join();
        core.releaseResources();
    }

    home.deleteRecursively();
    return result;
}
