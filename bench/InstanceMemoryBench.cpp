// Prints the resident memory that plug-in instances add to their host's process, as a host sees
// it from outside (/proc/self/statm), each row in a fresh process of its own:
//
//   empty   one instance made by createPluginFilter, nothing loaded
//   kit8    eight instances, each restoring the same 64-pad kit (one sample per pad, 0.25 to
//           2 s of 44.1 kHz stereo, 24-bit WAV files written by the program) until every sample
//           of every instance is loaded
//
// Without an argument the program runs every row, each in a child process of itself; with a row's
// name it runs that row in its own process. Run it pinned to one core (taskset -c 6) to compare
// builds: the figures are resident pages, so they hardly depend on the machine's load, but the
// allocator's arenas do depend on the threads that touched them.

#include "BenchFiles.h"

#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"

#include <juce_events/juce_events.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace juce
{
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    constexpr int numPads = 64;
    constexpr int numInstances = 8;

    double residentMegabytes()
    {
        const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
        return fields.size() > 1 ? fields[1].getDoubleValue() * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0) : 0.0;
    }

    // Runs the message loop for a while, as a host's would between the instance's construction
    // and the moment someone looks at its memory: the timers the instance starts run once.
    void runMessageLoop (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    // A decaying tone with a little noise, so the files are not trivially alike.
    juce::File writeSample (const juce::File& folder, int pad)
    {
        const auto file = folder.getChildFile ("pad" + juce::String (pad).paddedLeft ('0', 2) + ".wav");
        constexpr double rate = 44100.0;
        const double seconds = 0.25 + 0.25 * (pad % 8);
        const int frames = (int) (seconds * rate);
        juce::AudioBuffer<float> audio (2, frames);
        juce::Random random (pad + 1);

        for (int i = 0; i < frames; ++i)
        {
            const auto t = i / rate;
            const auto tone = std::sin (2.0 * juce::MathConstants<double>::pi * (40.0 + 17.0 * pad) * t);
            const auto v = (float) (std::exp (-t * 3.0) * (0.8 * tone + 0.2 * (random.nextDouble() * 2.0 - 1.0)));
            audio.setSample (0, i, v);
            audio.setSample (1, i, v * 0.9f);
        }

        return BenchFiles::writeWav (file, audio, rate);
    }

    bool allLoaded (KivCore& core)
    {
        for (int pad = 0; pad < numPads; ++pad)
            if (core.getSampler().getMapping (pad, 0).loadedSample.load() == nullptr)
                return false;

        return true;
    }

    bool waitUntilLoaded (KivCore& core)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 120000;

        while (! allLoaded (core))
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        return true;
    }

    int runEmpty()
    {
        runMessageLoop (200);
        const auto before = residentMegabytes();
        std::unique_ptr<juce::AudioProcessor> instance (createPluginFilter());
        runMessageLoop (1200);
        const auto after = residentMegabytes();

        std::printf ("empty   one empty instance: %.1f MB resident (process %.1f MB before it, %.1f MB with it)\n",
                     after - before, before, after);
        return 0;
    }

    int runKit8()
    {
        const auto folder = juce::File::createTempFile ("kivbeat-memory-bench");
        folder.createDirectory();
        juce::MemoryBlock state;

        // The kit's state is written by an instance that is gone before the measurement starts.
        {
            std::unique_ptr<juce::AudioProcessor> source (createPluginFilter());
            auto& core = dynamic_cast<KivCore&> (*source);

            for (int pad = 0; pad < numPads; ++pad)
                core.getParams().setSamplePath (pad, 0, writeSample (folder, pad).getFullPathName(), false, false, false, false);

            if (! waitUntilLoaded (core))
            {
                std::printf ("kit8    the kit did not load\n");
                folder.deleteRecursively();
                return 1;
            }

            core.getStateInformation (state);
        }

        runMessageLoop (200);
        const auto before = residentMegabytes();
        std::vector<std::unique_ptr<juce::AudioProcessor>> instances;
        int result = 0;

        for (int i = 0; i < numInstances; ++i)
        {
            instances.emplace_back (createPluginFilter());
            auto& core = dynamic_cast<KivCore&> (*instances.back());
            core.setStateInformation (state.getData(), (int) state.getSize());

            if (! waitUntilLoaded (core))
                result = 1;
        }

        runMessageLoop (1200);
        const auto after = residentMegabytes();

        std::printf ("kit8    %d instances with the 64-pad kit: %.1f MB resident (%.1f MB per instance; process %.1f MB before, %.1f MB after)%s\n",
                     numInstances, after - before, (after - before) / numInstances, before, after,
                     result == 0 ? "" : "  [NOT ALL LOADED]");
        instances.clear();
        folder.deleteRecursively();
        return result;
    }

    int runRowInChild (const char* self, const char* row)
    {
        juce::ChildProcess child;

        if (! child.start (juce::StringArray { self, row }))
            return 1;

        std::fputs (child.readAllProcessOutput().toRawUTF8(), stdout);
        std::fflush (stdout);
        return (int) child.getExitCode();
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        int result = 0;

        for (const auto* row : { "empty", "kit8" })
            result |= runRowInChild (self.toRawUTF8(), row);

        return result;
    }

    // Settings and presets of a home of the program's own.
    const auto home = BenchFiles::makeTemporaryHome ("kivbeat-memory-home");

    int result = 1;
    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;

        if (std::strcmp (argv[1], "empty") == 0)
            result = runEmpty();
        else if (std::strcmp (argv[1], "kit8") == 0)
            result = runKit8();
        else
            std::printf ("unknown row %s (empty, kit8)\n", argv[1]);
    }

    home.deleteRecursively();
    return result;
}
