// Prints what loading a kit, and reloading its samples, costs the thread that asks for it, for kits
// of 128, 256 and 512 samples
// (64 pads of 2, 4 or 8 mappings), so that whether the cost grows linearly with the kit can be
// read off: a kit load must do the same work for each sample, however many the kit names and
// however long their paths are. The cases:
//
//   paths    short (about 60 characters), or long (about 220: one folder deep in nested folders
//            of long names, as a sample library on an external drive has)
//   samples  good (tiny valid WAVs of a few hundred frames, each a file of its own), or
//            undecodable (random bytes named .wav: they open, but no decoder reads them, so the
//            load ends with the one "KIV-Beat: Sample not loaded" notice that names them all)
//
// through four routes:
//
//   restore  the host restores a state that names the kit (setStateInformation, on this thread)
//   program  a MIDI program change to a preset read ahead (selectProgram on the message thread;
//            a preset read ahead is applied whole in the call)
//   preset   a preset loaded as the browser loads one, and as a program change to a preset not
//            read ahead does (loadPreset on the message thread): the call reads the first pad,
//            and apart from it the message-loop turns that read the others, one pad a turn
//   reload   "Reload Samples" of the kit once restored (reloadSamples on the message thread):
//            every sample is read again by a loading job of its own
//
// The loading thread's figure is its own instructions where the machine has per-thread counters
// (perf_event_open on this thread), else its CPU time (CLOCK_THREAD_CPUTIME_ID): decoding runs on
// the sampler's pool workers and is not counted. The notice, though, is assembled by whichever
// thread ends the load, a worker among them, so each route also prints the CPU time of the whole
// process from the call until every sample load has ended: a cost moved to a worker still shows.
// It holds the decoding, and for a program change the read-ahead of the presets around the new
// one, both of which grow linearly.
//
// The restore and the reload also count the action messages the sampler's broadcasts delivered
// from the call until every load has ended, to as many listeners as an open editor has on it
// (JUCE posts one message a listener, and its Linux queue takes each off the front of an array).
//
// Each figure is the median of several runs (the cases alternate within a run), each in a fresh
// instance. Beside the figures: what each sample added from 128 to 256 and from 256 to 512 (equal
// when the cost is linear, the second double the first when it is quadratic), and the lines of
// the notice the load ended with.
//
// Usage: KitLoadBench [--runs N] [word...]; words (restore, program, preset, short, long, good,
// undecodable, 128, 256, 512) keep only the cases that have them all. On a machine without the
// counter, the restore call's instructions on its thread (in the file of thread 1):
//   valgrind --tool=callgrind --separate-threads=yes '--toggle-collect=KivCore::setStateInformation*' \
//       KitLoadBench --runs 1 restore long undecodable 512
// Under callgrind the program collects only from each measured call until its loads have ended,
// on every thread (the loading workers' jobs included), when started with --instr-atstart=no:
//   valgrind --tool=callgrind --instr-atstart=no KitLoadBench --runs 1 reload short good 512
//   callgrind_annotate --inclusive=yes callgrind.out.<pid> | grep -e runLoadingJob -e releaseUnused

#include "BenchFiles.h"
#include "BenchMessageLoop.h"

#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"
#include "processor/KivProgramChanges.h"

#if __has_include(<valgrind/callgrind.h>)
 #include <valgrind/callgrind.h>
#else
 #define CALLGRIND_START_INSTRUMENTATION
 #define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace
{
    constexpr int kitSizes[] = { 128, 256, 512 };
    constexpr int numPads = 64;
    constexpr int maxSamples = 512;
    constexpr int longPathLength = 220;
    constexpr int framesPerSample = 300;
    constexpr int undecodableBytes = 3000;
    constexpr int defaultRuns = 9;
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;

    // The action listeners an open editor has on the sampler: its pads, their rows in the pad
    // list, the pad editor's panels.
    constexpr int editorListeners = 140;

    // Far longer than any of these loads takes: a load that hangs is reported, not waited for.
    constexpr juce::uint32 deadlineMs = 300000;

    //==============================================================================
    // The calling thread's own instructions (millions) when the machine counts them per thread,
    // else its CPU time (milliseconds). Made on the thread it measures.
    class ThreadCost
    {
    public:
        ThreadCost()
        {
            perf_event_attr attributes {};
            attributes.type = PERF_TYPE_HARDWARE;
            attributes.size = sizeof (attributes);
            attributes.config = PERF_COUNT_HW_INSTRUCTIONS;
            attributes.exclude_kernel = 1;
            attributes.exclude_hv = 1;

            // pid 0, cpu -1: this thread, on whichever core it runs.
            descriptor = (int) syscall (SYS_perf_event_open, &attributes, 0, -1, -1, 0);

            if (descriptor < 0)
            {
                why = "perf_event_open: " + juce::String (std::strerror (errno));
            }
            else if (readCounter() < 0)
            {
                close (descriptor);
                descriptor = -1;
                why = "the counter reads nothing";
            }
        }

        ~ThreadCost()
        {
            if (descriptor >= 0)
                close (descriptor);
        }

        bool countsInstructions() const { return descriptor >= 0; }
        const char* unit() const { return countsInstructions() ? "M instr" : "ms"; }
        juce::String unavailableBecause() const { return why; }

        double now() const
        {
            if (countsInstructions())
                return (double) readCounter() / 1.0e6;

            timespec time {};
            clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
            return (double) time.tv_sec * 1.0e3 + (double) time.tv_nsec / 1.0e6;
        }

    private:
        long long readCounter() const
        {
            long long value = -1;
            return read (descriptor, &value, sizeof (value)) == (ssize_t) sizeof (value) ? value : -1;
        }

        int descriptor = -1;
        juce::String why;
    };

    double processMilliseconds()
    {
        timespec time {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &time);
        return (double) time.tv_sec * 1.0e3 + (double) time.tv_nsec / 1.0e6;
    }

    //==============================================================================
    struct SampleSet
    {
        const char* paths;     // "short" or "long"
        const char* samples;   // "good" or "undecodable"
        juce::Array<juce::File> files;
    };

    struct Kit
    {
        const SampleSet* set;
        int size;
        juce::MemoryBlock state;
        juce::File emptyPreset, kitPreset;   // programs 0 and 1 of their folder
    };

    struct Run
    {
        double call = 0, padsAfter = 0, process = 0, messages = 0;
        int noticeLines = 0;
        bool loaded = true;
    };

    // Counts the messages the sampler's broadcasts deliver to as many listeners as an open editor
    // has on it, while it lives.
    class EditorListeners
    {
    public:
        explicit EditorListeners (juce::ActionBroadcaster& sampler) : broadcaster (sampler)
        {
            for (int i = 0; i < editorListeners; ++i)
                broadcaster.addActionListener (listeners.add (new Counter (delivered)));
        }

        ~EditorListeners()
        {
            for (auto* listener : listeners)
                broadcaster.removeActionListener (listener);
        }

        int getDelivered() const { return delivered; }

    private:
        struct Counter : juce::ActionListener
        {
            explicit Counter (int& total) : count (total) {}
            void actionListenerCallback (const juce::String&) override { ++count; }
            int& count;
        };

        juce::ActionBroadcaster& broadcaster;
        int delivered = 0;
        juce::OwnedArray<Counter> listeners;
    };

    bool wanted (const juce::StringArray& filter, const juce::StringArray& words)
    {
        for (const auto& word : filter)
            if (! words.contains (word))
                return false;

        return true;
    }

    std::unique_ptr<KivCore> makeInstance()
    {
        auto core = std::make_unique<KivCore>();
        core->setRateAndBufferSizeDetails (rate, blockSize);
        core->prepareToPlay (rate, blockSize);
        return core;
    }

    bool isLoaded (KivCore& core)
    {
        return ! core.hasPadsToRead() && ! core.getSampler().hasLoadingJobs();
    }

    // Turns of the message loop until the condition holds or the deadline passes; false then.
    bool runUntil (const std::function<bool()>& condition)
    {
        const auto end = juce::Time::getMillisecondCounter() + deadlineMs;
        BenchMessageLoop::runUntil ([&] { return condition() || juce::Time::getMillisecondCounter() > end; });
        return condition();
    }

    // The lines of the notices the load ended with; what was posted meanwhile is delivered first.
    int takeNoticeLines (KivCore& core)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        int lines = 0;

        for (const auto& message : core.takeUserMessages())
            lines += juce::StringArray::fromLines (message.text).size();

        return lines;
    }

    //==============================================================================
    // A folder that makes the file names in it reach longPathLength characters.
    juce::File deepFolder (juce::File folder, int fileNameLength)
    {
        const juce::String longName ("Drum sample library with a rather long descriptive folder name");

        for (int level = 1;; ++level)
        {
            const int room = longPathLength - folder.getFullPathName().length() - 2 - fileNameLength;

            if (room <= 0)
                return folder;

            folder = folder.getChildFile ((juce::String (level) + " " + longName).substring (0, juce::jmin (room, 48)).trimEnd());
        }
    }

    SampleSet writeSamples (const juce::File& home, const char* paths, const char* samples)
    {
        SampleSet set { paths, samples, {} };
        const bool good = juce::String (samples) == "good";
        const auto nameOf = [] (int n) { return "Sample " + juce::String (n).paddedLeft ('0', 3) + ".wav"; };
        auto folder = home.getChildFile (juce::String (paths) + " " + samples);

        if (juce::String (paths) == "long")
            folder = deepFolder (folder, nameOf (0).length());

        folder.createDirectory();

        for (int n = 0; n < maxSamples; ++n)
        {
            const auto file = folder.getChildFile (nameOf (n));

            if (good)
            {
                // A short decaying tone whose pitch makes each file different.
                juce::AudioBuffer<float> audio (1, framesPerSample);

                for (int i = 0; i < framesPerSample; ++i)
                    audio.setSample (0, i, 0.5f * std::exp (-0.01f * (float) i) * std::sin (0.02f * (float) ((n + 1) * i)));

                BenchFiles::writeWav (file, audio, rate);
            }
            else
            {
                juce::Random random (n + 1);
                juce::MemoryBlock bytes ((size_t) undecodableBytes);

                for (size_t i = 0; i < bytes.getSize(); ++i)
                    static_cast<juce::uint8*> (bytes.getData())[i] = (juce::uint8) random.nextInt (256);

                file.replaceWithData (bytes.getData(), bytes.getSize());
            }

            set.files.add (file);
        }

        return set;
    }

    // The kit's state as a host saves it, and the same kit as a preset beside an empty one.
    Kit makeKit (const SampleSet& set, int size, const juce::File& presets)
    {
        Kit kit { &set, size, {}, {}, {} };
        const int mappings = size / numPads;
        const auto folder = presets.getChildFile (juce::String (set.paths) + " " + set.samples + " " + juce::String (size));
        folder.createDirectory();
        kit.emptyPreset = folder.getChildFile ("0 Empty.kivbeat");
        kit.kitPreset = folder.getChildFile ("1 Kit.kivbeat");

        makeInstance()->savePreset (kit.emptyPreset.getFullPathName());

        auto maker = makeInstance();

        for (int pad = 0; pad < numPads; ++pad)
            for (int mapping = 0; mapping < mappings; ++mapping)
                maker->getParams().setSamplePath (pad, mapping, set.files[pad * mappings + mapping].getFullPathName(),
                                                  false, true, false, false);

        runUntil ([&] { return isLoaded (*maker); });

        for (int pad = 0; pad < numPads; ++pad)
            maker->getSampler().getPad (pad).numMappings = mappings;

        maker->getStateInformation (kit.state);
        maker->savePreset (kit.kitPreset.getFullPathName());
        return kit;
    }

    //==============================================================================
    Run restore (const Kit& kit, const ThreadCost& cost)
    {
        auto core = makeInstance();
        const EditorListeners listeners (core->getSampler());
        Run run;

        CALLGRIND_START_INSTRUMENTATION;
        const auto processStart = processMilliseconds();
        const auto start = cost.now();
        core->setStateInformation (kit.state.getData(), (int) kit.state.getSize());
        run.call = cost.now() - start;

        run.loaded = runUntil ([&] { return isLoaded (*core); });
        run.process = processMilliseconds() - processStart;
        run.noticeLines = takeNoticeLines (*core);
        CALLGRIND_STOP_INSTRUMENTATION;
        run.messages = listeners.getDelivered();
        return run;
    }

    // The kit restored and loaded first, unmeasured; then "Reload Samples".
    Run reload (const Kit& kit, const ThreadCost& cost)
    {
        auto core = makeInstance();
        core->setStateInformation (kit.state.getData(), (int) kit.state.getSize());
        Run run;
        run.loaded = runUntil ([&] { return isLoaded (*core); });
        takeNoticeLines (*core);

        const EditorListeners listeners (core->getSampler());
        CALLGRIND_START_INSTRUMENTATION;
        const auto processStart = processMilliseconds();
        const auto start = cost.now();
        core->reloadSamples();
        run.call = cost.now() - start;

        run.loaded = runUntil ([&] { return isLoaded (*core); }) && run.loaded;
        run.process = processMilliseconds() - processStart;
        run.noticeLines = takeNoticeLines (*core);
        CALLGRIND_STOP_INSTRUMENTATION;
        run.messages = listeners.getDelivered();
        return run;
    }

    Run programChange (const Kit& kit, const ThreadCost& cost)
    {
        auto core = makeInstance();
        auto& programs = core->getProgramChanges();
        Run run;

        core->loadPreset (kit.emptyPreset.getFullPathName());
        runUntil ([&] { return isLoaded (*core); });
        programs.setSettleTime (0);   // the presets were written long before
        programs.readAhead();
        runUntil ([&] { return programs.isReadAheadDone(); });
        takeNoticeLines (*core);

        const auto processStart = processMilliseconds();
        const auto start = cost.now();
        programs.selectProgram (1);
        run.call = cost.now() - start;

        run.loaded = runUntil ([&] { return isLoaded (*core); }) && ! core->hasPadsToRead()
                     && core->getPresetPath() == kit.kitPreset.getFullPathName();
        run.process = processMilliseconds() - processStart;
        run.noticeLines = takeNoticeLines (*core);
        return run;
    }

    Run presetLoad (const Kit& kit, const ThreadCost& cost)
    {
        auto core = makeInstance();
        Run run;

        core->loadPreset (kit.emptyPreset.getFullPathName());
        runUntil ([&] { return isLoaded (*core); });
        takeNoticeLines (*core);

        const auto processStart = processMilliseconds();
        const auto start = cost.now();
        core->loadPreset (kit.kitPreset.getFullPathName());
        run.call = cost.now() - start;

        // The message loop's turns read the other pads, one a turn, on this thread.
        const auto padsStart = cost.now();
        run.loaded = runUntil ([&] { return ! core->hasPadsToRead(); });
        run.padsAfter = cost.now() - padsStart;

        run.loaded = runUntil ([&] { return isLoaded (*core); }) && run.loaded
                     && core->getPresetPath() == kit.kitPreset.getFullPathName();
        run.process = processMilliseconds() - processStart;
        run.noticeLines = takeNoticeLines (*core);
        return run;
    }

    //==============================================================================
    double median (std::vector<double> values)
    {
        if (values.empty())
            return std::nan ("");

        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }

    // One line: the medians at 128, 256 and 512 samples, what each sample added from one size to
    // the next (in thousandths of the unit), and the notice lines when given.
    void printLine (const char* measure, const char* unit, const SampleSet& set, const double (&figures)[3],
                    const juce::String& notice)
    {
        const auto figure = [] (double value) { return std::isnan (value) ? juce::String ("-") : juce::String (value, 2); };
        const auto perSample = [] (double from, double to, int samples)
        { return std::isnan (from) || std::isnan (to) ? juce::String ("-") : juce::String ((to - from) / samples * 1.0e3, 2); };

        std::printf ("%-24s %-8s %-5s %-11s %10s %10s %10s | %10s %10s | %s\n", measure, unit, set.paths, set.samples,
                     figure (figures[0]).toRawUTF8(), figure (figures[1]).toRawUTF8(), figure (figures[2]).toRawUTF8(),
                     perSample (figures[0], figures[1], 128).toRawUTF8(), perSample (figures[1], figures[2], 256).toRawUTF8(),
                     notice.toRawUTF8());
    }
}

int main (int argc, char** argv)
{
    int runs = defaultRuns;
    juce::StringArray filter;

    for (int i = 1; i < argc; ++i)
    {
        if (juce::String (argv[i]) == "--runs" && i + 1 < argc)
            runs = juce::jmax (1, juce::String (argv[++i]).getIntValue());
        else
            filter.add (argv[i]);
    }

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto home = BenchFiles::makeTemporaryHome ("kit-load-bench");
    const ThreadCost cost;   // this (the message) thread makes every call measured

    const char* routes[] = { "restore", "program", "preset", "reload" };
    constexpr int numRoutes = 4;
    std::vector<SampleSet> sets;

    for (const char* paths : { "short", "long" })
        for (const char* samples : { "good", "undecodable" })
            for (const char* route : routes)
                if (wanted (filter, { route, paths, samples, "128", "256", "512" }))
                {
                    sets.push_back (writeSamples (home, paths, samples));
                    break;
                }

    std::vector<Kit> kits;

    for (const auto& set : sets)
        for (const int size : kitSizes)
            for (const char* route : routes)
                if (wanted (filter, { route, set.paths, set.samples, juce::String (size) }))
                {
                    kits.push_back (makeKit (set, size, home.getChildFile ("Presets")));
                    break;
                }

    // results[kit][route]
    std::vector<std::vector<std::vector<Run>>> results (kits.size(), std::vector<std::vector<Run>> (numRoutes));

    for (int r = 0; r < runs; ++r)
        for (size_t k = 0; k < kits.size(); ++k)
            for (int route = 0; route < numRoutes; ++route)
                if (wanted (filter, { routes[route], kits[k].set->paths, kits[k].set->samples, juce::String (kits[k].size) }))
                {
                    const auto run = route == 0 ? restore (kits[k], cost)
                                   : route == 1 ? programChange (kits[k], cost)
                                   : route == 2 ? presetLoad (kits[k], cost)
                                                : reload (kits[k], cost);
                    results[k][(size_t) route].push_back (run);

                    if (! run.loaded)
                        std::fprintf (stderr, "%s %s %s %d: the kit did not load within the deadline\n", routes[route],
                                      kits[k].set->paths, kits[k].set->samples, kits[k].size);
                }

    std::printf ("kit loads, median of %d runs; sample paths of", runs);

    for (const auto& set : sets)
        std::printf (" %d (%s %s)", set.files[0].getFullPathName().length(), set.paths, set.samples);

    std::printf (" characters\n");
    std::printf ("loading thread: %s\n", cost.countsInstructions()
                                             ? "its own instructions (perf counter), millions"
                                             : ("its CPU time, ms (no per-thread instruction counter: "
                                                + cost.unavailableBecause() + ")").toRawUTF8());
    std::printf ("process: CPU time of every thread, ms, from the call until every sample load has ended\n");
    std::printf ("messages: action messages delivered meanwhile to the %d listeners of an open editor\n", editorListeners);
    std::printf ("added per sample: the figure's growth from one kit size to the next per sample added, in thousandths"
                 " of its unit (us, k instr)\n\n");
    std::printf ("%-24s %-8s %-5s %-11s %10s %10s %10s | %21s | %s\n", "measure", "unit", "paths", "samples", "128", "256",
                 "512", "added per sample", "notice lines");
    std::printf ("%-24s %-8s %-5s %-11s %10s %10s %10s | %10s %10s |\n", "", "", "", "", "", "", "", "128>256", "256>512");

    // unit: null for the loading thread's own.
    struct Measure { const char* name; int route; double Run::*figure; const char* unit; };
    const Measure measures[] = { { "restore call", 0, &Run::call, nullptr },
                                 { "restore: process", 0, &Run::process, "ms" },
                                 { "restore: messages", 0, &Run::messages, "messages" },
                                 { "program change call", 1, &Run::call, nullptr },
                                 { "program change: process", 1, &Run::process, "ms" },
                                 { "preset load call", 2, &Run::call, nullptr },
                                 { "pads read after it", 2, &Run::padsAfter, nullptr },
                                 { "preset load: process", 2, &Run::process, "ms" },
                                 { "reload call", 3, &Run::call, nullptr },
                                 { "reload: process", 3, &Run::process, "ms" },
                                 { "reload: messages", 3, &Run::messages, "messages" } };

    for (const auto& measure : measures)
        for (const auto& set : sets)
        {
            double figures[3] = { std::nan (""), std::nan (""), std::nan ("") };
            juce::StringArray notice;

            for (size_t k = 0; k < kits.size(); ++k)
            {
                const auto& kitRuns = results[k][(size_t) measure.route];

                if (kits[k].set != &set || kitRuns.empty())
                    continue;

                std::vector<double> values;

                for (const auto& run : kitRuns)
                    values.push_back (run.*measure.figure);

                const auto index = (size_t) (std::find (std::begin (kitSizes), std::end (kitSizes), kits[k].size) - std::begin (kitSizes));
                figures[index] = median (values);
                notice.add (juce::String (kitRuns.back().noticeLines));
            }

            if (! notice.isEmpty())
                printLine (measure.name, measure.unit != nullptr ? measure.unit : cost.unit(), set, figures,
                           juce::String (measure.unit) == "ms" ? notice.joinIntoString ("/") : juce::String());
        }

    home.deleteRecursively();
    return 0;
}
