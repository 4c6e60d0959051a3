// Prints how long a host's delete of a plug-in instance takes right after it restored a state:
// a 16-pad kit of real-length samples with every file there, the same kit with one file gone,
// with every file gone, and a state that is refused (a document type declaration, which the
// reader never accepts). The host here is the message thread itself (as a VST2 host's GUI
// thread is): it restores the state, runs its message loop for a while, then deletes.
//
// Each case runs in fresh child processes, since whatever a process makes once (JUCE's desktop
// object, a forked helper) would otherwise hide in the later runs. Each child also says whether
// the process forked (JUCE's desktop object forks to run gsettings) and how many child processes
// it still has after the delete.
//
// Usage: DeleteAfterRestoreBench [runs]   (default 5 per case)

#include "BenchFiles.h"

#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace juce
{
    // JUCE's own step of its message loop; the modules built here allow no modal loops.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    constexpr int numPads = 16;
    constexpr int pumpMs = 500;

    double nowMs()
    {
        timespec t {};
        clock_gettime (CLOCK_MONOTONIC, &t);
        return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec * 1.0e-6;
    }

    // Every fork of this process, whoever makes it (JUCE's desktop object forks to ask gsettings).
    std::atomic<int> forks { 0 };

    void pump (double ms)
    {
        const auto until = nowMs() + ms;

        while (nowMs() < until)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    juce::File kitFolder() { return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("kit"); }

    // Half a second of decaying noise per pad, stereo 44.1 kHz: a drum hit's usual size.
    void writeSamples()
    {
        kitFolder().createDirectory();
        juce::Random random (7);

        for (int pad = 0; pad < numPads; ++pad)
        {
            juce::AudioBuffer<float> audio (2, 22050);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    audio.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * std::exp (-(float) i / 4000.0f));

            BenchFiles::writeWav (kitFolder().getChildFile ("hit" + juce::String (pad) + ".wav"), audio, 44100.0);
        }
    }

    // The state of an instance that has every sample of the folder on its pads.
    juce::MemoryBlock makeKitState()
    {
        std::unique_ptr<juce::AudioProcessor> instance (createPluginFilter());
        auto& core = dynamic_cast<KivCore&> (*instance);

        for (int pad = 0; pad < numPads; ++pad)
            core.getParams().setSamplePath (pad, 0, kitFolder().getChildFile ("hit" + juce::String (pad) + ".wav").getFullPathName(),
                                            false, false, false, false);

        const auto giveUpAt = nowMs() + 30000.0;
        while (core.getSampler().hasLoadingJobs() && nowMs() < giveUpAt)
            pump (10);

        juce::MemoryBlock state;
        core.getStateInformation (state);
        return state;
    }

    juce::MemoryBlock refusedState()
    {
        const juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE kivbeat [<!ENTITY a \"aaaaaaaaaa\">"
                                 "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n<kivbeat version=\"13\" name=\"&b;\"/>");
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt ((int) 0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
        return block;
    }

    int countChildProcesses()
    {
        int count = 0;

        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            count += juce::StringArray::fromTokens (task.getChildFile ("children").loadFileAsString(), false).size();

        return count;
    }

    // One child's case: prints "<delete ms> <forks> <child processes>".
    int runCase (const char* which)
    {
        pthread_atfork ([] { ++forks; }, nullptr, nullptr);
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        writeSamples();

        juce::MemoryBlock state;

        if (std::strcmp (which, "refused") == 0)
        {
            state = refusedState();
        }
        else
        {
            state = makeKitState();

            if (std::strcmp (which, "one-missing") == 0)
                kitFolder().getChildFile ("hit3.wav").deleteFile();
            else if (std::strcmp (which, "all-missing") == 0)
                kitFolder().deleteRecursively();
        }

        std::unique_ptr<juce::AudioProcessor> instance (createPluginFilter());
        instance->setStateInformation (state.getData(), (int) state.getSize());
        pump (pumpMs);

        const auto start = nowMs();
        instance.reset();
        const auto deleteMs = nowMs() - start;

        std::printf ("%.2f %d %d\n", deleteMs, forks.load(), countChildProcesses());
        return 0;
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    }
}

int main (int argc, char** argv)
{
    if (argc > 2 && std::strcmp (argv[1], "case") == 0)
        return runCase (argv[2]);

    const int runs = argc > 1 ? juce::jmax (1, std::atoi (argv[1])) : 5;
    const auto home = BenchFiles::makeTemporaryHome ("kivbeat-delete-home");
    const juce::ScopeGuard removeHome { [home] { home.deleteRecursively(); } };
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();

    std::printf ("delete of an instance %d ms after a restore, %d fresh processes per case (DISPLAY %s)\n", pumpMs, runs,
                 std::getenv ("DISPLAY") != nullptr ? std::getenv ("DISPLAY") : "unset");
    std::printf ("  %-12s %10s %10s %10s %14s %16s\n", "case", "median ms", "min ms", "max ms", "forks", "children left");

    for (const char* which : { "complete", "one-missing", "all-missing", "refused" })
    {
        std::vector<double> times;
        int forkCount = 0, children = 0;

        for (int run = 0; run < runs; ++run)
        {
            juce::ChildProcess child;

            if (! child.start (juce::StringArray { self, "case", which }))
                return 1;

            const auto fields = juce::StringArray::fromTokens (child.readAllProcessOutput(), false);

            if (fields.size() < 3)
            {
                std::printf ("  %-12s child failed\n", which);
                return 1;
            }

            times.push_back (fields[0].getDoubleValue());
            forkCount += fields[1].getIntValue();
            children += fields[2].getIntValue();
        }

        std::printf ("  %-12s %10.1f %10.1f %10.1f %14d %16d\n", which, median (times),
                     *std::min_element (times.begin(), times.end()), *std::max_element (times.begin(), times.end()),
                     forkCount, children);
    }

    return 0;
}
