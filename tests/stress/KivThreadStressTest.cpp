// Three threads on one processor as hosts drive it: the audio thread renders notes and offline
// program changes under the callback lock (as the client layers do), the message thread loads
// kits and presets and runs its timers, and a host thread moves parameters and saves and
// restores the state, without the message thread's lock (as VST2 hosts do from threads of their
// own), while the loading jobs of the kits' samples (files that load, and files that are gone)
// fill and clear the same mappings. Built once more with ThreadSanitizer by the test command:
// any data race or lock-order inversion is a report there, and every state round trip made
// while the message thread holds still must come back byte for byte. Each thread does a bounded amount of work (a count, cut short by a time budget once it
// has done some), so the run ends on a slow, busy machine too; a phase that never ends (a
// deadlock) is reported by a watchdog, which names the phase and what each thread got done.

#include "model/params/Params.h"
#include "processor/KivCore.h"

#include "support/ActionMessageLog.h"   // declares JUCE's step of its message loop
#include "support/ProcessResources.h"
#include "support/WaitUntil.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    // Each thread stops starting new work after this long, once it has done the least of each
    // kind that makes the threads meet (two, so that something happens between one and the
    // next). A kit load resets some 47 000 parameters: under ThreadSanitizer each takes seconds,
    // so the counts below bound the run as well, however slow the machine.
    const auto busyTime = std::chrono::seconds (3);
    constexpr int leastOfEach = 2;
    constexpr int maxKitLoads = 6;
    constexpr int maxRoundTrips = 4;
    constexpr int maxProgramChanges = 3;

    // A program change now and then, as a song changes kits, not every few blocks.
    constexpr int blocksBetweenProgramChanges = 400;
    constexpr int blockOfFirstProgramChange = 20;

    // Far beyond any honest phase, even under ThreadSanitizer on a busy machine: only a
    // deadlock or a loop that never ends gets there.
    const auto setUpDeadline = std::chrono::minutes (10);
    const auto threadsDeadline = std::chrono::minutes (10);
    const auto finalDeadline = std::chrono::minutes (5);
    const auto deletionDeadline = std::chrono::minutes (2);
    constexpr int threadsGoneTimeoutMs = 60000;

    // What each thread has done so far; read by the watchdog to tell where a stuck run stands.
    struct Progress
    {
        std::atomic<int> blocks { 0 }, programChangesSent { 0 };
        std::atomic<int> kitLoads { 0 };
        std::atomic<int> parameterMoves { 0 }, hostRestores { 0 }, roundTrips { 0 }, roundTripMismatches { 0 };

        juce::String describe() const
        {
            return "blocks " + juce::String (blocks.load()) + ", program changes sent " + juce::String (programChangesSent.load())
                 + ", kit loads " + juce::String (kitLoads.load()) + ", parameter moves " + juce::String (parameterMoves.load())
                 + ", host-thread restores " + juce::String (hostRestores.load())
                 + ", state round trips " + juce::String (roundTrips.load());
        }
    };

    // Ends the process with a message naming the phase when a phase does not end by its
    // deadline: a deadlock would otherwise hang the suite, and a test thread cannot be stopped.
    class Watchdog
    {
    public:
        explicit Watchdog (const Progress& progressToReport)
            : progress (progressToReport),
              thread ([this] { watch(); })
        {
        }

        ~Watchdog()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                done = true;
            }

            wake.notify_all();
            thread.join();
        }

        void enter (const char* phaseName, Clock::duration allowed)
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                const auto now = Clock::now();
                times << (times.isEmpty() ? "" : ", ") << phase << " "
                      << juce::String (std::chrono::duration<double> (now - phaseStart).count(), 1) << " s";
                phaseStart = now;
                phase = phaseName;
                deadline = Clock::now() + allowed;
                limit = allowed;
            }

            wake.notify_all();
        }

        /** How long each phase that has ended took (figures for the log, not checked). */
        juce::String phaseTimes()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return times;
        }

    private:
        void watch()
        {
            std::unique_lock<std::mutex> lock (mutex);

            while (! done)
            {
                if (Clock::now() > deadline)
                {
                    const auto seconds = std::chrono::duration_cast<std::chrono::seconds> (limit).count();
                    std::fprintf (stderr, "The stress run is stuck: %s did not end within %lld s (%s).\n",
                                  phase, (long long) seconds, progress.describe().toRawUTF8());
                    std::fflush (stderr);
                    std::abort();
                }

                wake.wait_until (lock, deadline);
            }
        }

        const Progress& progress;
        std::mutex mutex;
        std::condition_variable wake;
        bool done = false;
        const char* phase = "starting the watchdog";
        Clock::time_point deadline = Clock::now() + setUpDeadline;
        Clock::duration limit = setUpDeadline;
        Clock::time_point phaseStart = Clock::now();
        juce::String times;
        std::thread thread;
    };

    juce::MemoryBlock stateOf (KivCore& core)
    {
        juce::MemoryBlock block;
        core.getStateInformation (block);
        return block;
    }

    // Runs the message loop on this (the message) thread until the flag is raised. JUCE's Linux
    // message queue hands out everything posted in one call, those posted meanwhile included, so
    // a call returns only when the queue is empty for a moment: while the host thread asks for
    // the message thread's lock again right after each round trip and timers that take longer
    // than their period are due again at once, it may never return. So nothing else runs on
    // this thread meanwhile: its own work is posted to it, and the flag is raised by a message.
    void runMessageLoopUntil (const std::atomic<bool>& flag)
    {
        while (! flag.load())
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    juce::File presetsFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Kits");
        folder.createDirectory();
        return folder;
    }

    // A short mono WAV in the test's home folder.
    juce::File writeSample (const juce::String& name, int frames)
    {
        const auto file = presetsFolder().getChildFile (name + ".wav");
        file.deleteFile();
        juce::AudioBuffer<float> buffer (1, frames);

        for (int i = 0; i < frames; ++i)
            buffer.setSample (0, i, 0.5f * std::sin ((float) i * 0.05f));

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), sampleRate, 1, 16, {}, 0));
        EXPECT_NE (writer, nullptr);

        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (buffer, 0, frames);

        return file;
    }

    constexpr int padsWithSamples = 16;

    // Three presets that differ in the master volume, one pad's pitch and the samples of their
    // first 16 pads: each names files that load and, on every fourth pad, one that is gone, so
    // that restores meet loading jobs that fill mappings and jobs that give a path up.
    juce::Array<juce::File> writePresets (KivCore& core)
    {
        juce::Array<juce::File> files;
        juce::Array<juce::File> samples;

        for (int i = 0; i < 4; ++i)
            samples.add (writeSample ("stress" + juce::String (i), 2000 + 1500 * i));

        for (int i = 0; i < 3; ++i)
        {
            for (int pad = 0; pad < padsWithSamples; ++pad)
            {
                const auto path = pad % 4 == i ? presetsFolder().getChildFile ("gone" + juce::String (pad) + ".wav").getFullPathName()
                                               : samples[(pad + i) % samples.size()].getFullPathName();
                core.getParams().setSamplePath (pad, 0, path, false, false, false, false);
            }

            core.getParams().setParameterValue ("volume", 0.2f + 0.2f * (float) i);
            core.getParams().setParameterValue ("pitchpad00", 0.1f * (float) i);
            const auto file = presetsFolder().getChildFile ("stress" + juce::String (i) + ".kivbeat");
            EXPECT_TRUE (core.savePreset (file.getFullPathName()).wasOk());
            files.add (file);
        }

        return files;
    }

    bool stillBusy (Clock::time_point end, int done)
    {
        return done < leastOfEach || Clock::now() < end;
    }
}

TEST (KivThreadStress, AudioMessageAndHostThreadsShareOneProcessorWithoutRaceOrDeadlock)
{
    ASSERT_EQ (ProcessResources::processorThreads(), 0);

    Progress progress;
    Watchdog watchdog (progress);
    watchdog.enter ("constructing the processor", setUpDeadline);

    auto core = std::make_unique<KivCore>();
    core->setRateAndBufferSizeDetails (sampleRate, blockSize);
    core->prepareToPlay (sampleRate, blockSize);
    core->setNonRealtime (true);

    watchdog.enter ("writing the presets", setUpDeadline);
    const auto presets = writePresets (*core);

    watchdog.enter ("loading the first preset", setUpDeadline);
    core->loadPreset (presets[0].getFullPathName());

    watchdog.enter ("the audio, message and host threads' run", threadsDeadline);
    const auto busyEnd = Clock::now() + busyTime;
    std::atomic<int> threadsWorking { 2 };

    std::thread host ([&]
    {
        std::mt19937 random (2);
        auto& parameters = core->getParameters();

        while (progress.roundTrips.load() < maxRoundTrips && stillBusy (busyEnd, progress.roundTrips.load()))
        {
            for (int i = 0; i < 8; ++i)
            {
                auto* parameter = parameters[(int) (random() % (unsigned) parameters.size())];
                parameter->setValueNotifyingHost ((float) (random() % 1000) / 1000.0f);
                ++progress.parameterMoves;
            }

            // As a host saves and restores from a thread of its own: the message thread goes on
            // loading kits and running timers and pad steps, the audio thread renders, and the
            // restore's sample loads meet those of the loads before it.
            {
                const auto saved = stateOf (*core);
                core->setStateInformation (saved.getData(), (int) saved.getSize());
                ++progress.hostRestores;
            }

            // Message-thread loads (presets, kits, program changes) could change the kit between
            // the calls: for a round trip that must come back byte for byte the host thread holds
            // the message thread still. The audio thread renders on meanwhile, and loads no kit
            // itself.
            const juce::MessageManagerLock messageThread;
            const auto saved = stateOf (*core);
            core->setStateInformation (saved.getData(), (int) saved.getSize());
            const auto restored = stateOf (*core);
            ++progress.roundTrips;

            if (restored != saved)
                ++progress.roundTripMismatches;
        }

        --threadsWorking;
    });

    // Posts the message thread's loads one after another (each when the one before has run), so
    // that the message loop runs timers, posted pad steps and queued program changes between.
    std::thread kitLoads ([&]
    {
        std::mt19937 random (3);

        while (progress.kitLoads.load() < maxKitLoads && stillBusy (busyEnd, progress.kitLoads.load()))
        {
            const auto kind = random() % 3;
            const auto preset = presets[(int) (random() % 3)].getFullPathName();
            juce::WaitableEvent loaded;

            juce::MessageManager::callAsync ([&core, &loaded, &progress, kind, preset]
            {
                switch (kind)
                {
                    case 0:  core->loadPreset (preset); break;
                    case 1:  core->loadInitPreset (true); break;
                    default: core->loadFile (preset, 0, 0, false); break;
                }

                ++progress.kitLoads;
                loaded.signal();
            });

            loaded.wait (-1);
        }

        --threadsWorking;
    });

    // Renders until the other two are done and a program change was sent.
    std::thread audio ([&]
    {
        std::mt19937 random (1);
        juce::AudioBuffer<float> buffer (juce::jmax (core->getTotalNumInputChannels(), core->getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;

        while (threadsWorking.load() > 0 || progress.programChangesSent.load() == 0)
        {
            buffer.clear();
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (int) (random() % 8), (juce::uint8) 100), (int) (random() % blockSize));
            midi.addEvent (juce::MidiMessage::noteOff (1, 36 + (int) (random() % 8)), (int) (random() % blockSize));

            // Each loads a whole kit on the message thread right after the block.
            if (progress.blocks.load() % blocksBetweenProgramChanges == blockOfFirstProgramChange
                && progress.programChangesSent.load() < maxProgramChanges)
            {
                midi.addEvent (juce::MidiMessage::programChange (1, (int) (random() % 3)), (int) (random() % blockSize));
                ++progress.programChangesSent;
            }

            {
                // What every client layer does around processBlock.
                const juce::ScopedLock sl (core->getCallbackLock());

                if (! core->isSuspended())
                    core->processBlock (buffer, midi);
            }

            ++progress.blocks;

            // A host's render loop leaves the lock between blocks for a moment; taking it again at
            // once would starve a kit load waiting to suspend the processing.
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    // The last steps run on the message thread too, posted once the three threads have ended:
    // a round trip with nothing else running, then the deletion, after which no timer of the
    // processor posts anything and the message loop comes back.
    std::atomic<bool> finished { false };

    std::thread finisher ([&]
    {
        host.join();
        kitLoads.join();
        audio.join();

        juce::MessageManager::callAsync ([&]
        {
            // Whatever the run left half done (posted pad steps, queued programs) the state
            // round trip of the message thread itself is exact too.
            watchdog.enter ("the settled state round trip", finalDeadline);
            const auto saved = stateOf (*core);
            core->setStateInformation (saved.getData(), (int) saved.getSize());
            EXPECT_EQ (stateOf (*core), saved) << "settled round trip";

            // Deleting right after all this returns (the watchdog reports it if it does not).
            watchdog.enter ("deleting the processor", deletionDeadline);
            core.reset();

            watchdog.enter ("the message loop after the deletion", finalDeadline);
            finished = true;
        });
    });

    runMessageLoopUntil (finished);
    finisher.join();
    watchdog.enter ("checking", finalDeadline);

    EXPECT_GT (progress.blocks.load(), 0);
    EXPECT_GT (progress.programChangesSent.load(), 0);
    EXPECT_GT (progress.kitLoads.load(), 0);
    EXPECT_GT (progress.parameterMoves.load(), 0);
    EXPECT_GT (progress.hostRestores.load(), 0);
    EXPECT_GT (progress.roundTrips.load(), 0);

    // Every round trip comes back byte for byte, also while preset loads of the message thread
    // were under way (their pads still posted) and after the host moved switches to values
    // between their states.
    EXPECT_EQ (progress.roundTripMismatches.load(), 0) << "of " << progress.roundTrips.load() << " round trips";

    // The deleted processor leaves no thread of its own behind (a thread that has been told to
    // stop may take a moment to leave the process).
    EXPECT_TRUE (KivTestWait::until ([] { return ProcessResources::processorThreads() == 0; }, threadsGoneTimeoutMs))
        << ProcessResources::processorThreads() << " threads of the processor still run a minute after its deletion";

    std::printf ("Done: %s.\nPhases: %s.\n", progress.describe().toRawUTF8(), watchdog.phaseTimes().toRawUTF8());
}
