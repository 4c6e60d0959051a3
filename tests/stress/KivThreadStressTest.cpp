// Three threads on one processor as hosts drive it, for a bounded time: the audio thread renders
// notes and offline program changes under the callback lock (as the client layers do), the
// message thread loads kits and presets and runs its timers, and a host thread moves parameters
// and saves and restores the state. Built once more with ThreadSanitizer by the test command:
// any data race or lock-order inversion is a report there, a deadlock never ends (the watchdog
// fails the test instead), and every state round trip must come back byte for byte.

#include "model/params/Params.h"
#include "processor/KivCore.h"
#include "processor/KivProgramChanges.h"

#include "support/ActionMessageLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

namespace
{
    using Clock = std::chrono::steady_clock;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    // Every thread keeps starting work for this long; what is under way then is finished. A kit
    // load resets some 47 000 parameters, so under ThreadSanitizer each takes seconds.
    const auto stressTime = std::chrono::seconds (3);

    // Far beyond any honest end of the run, even under ThreadSanitizer on a busy machine: only a
    // deadlock gets here.
    const auto watchdogTime = std::chrono::minutes (15);

    juce::MemoryBlock stateOf (KivCore& core)
    {
        juce::MemoryBlock block;
        core.getStateInformation (block);
        return block;
    }

    // One turn of the message loop: what is posted, for at most a few milliseconds, then a
    // short rest. Not "everything posted": the host thread posts a message each time it takes the
    // message thread's lock (and holds the message thread inside it for a whole round trip), and
    // the timers post theirs, so the queue may never run empty, and the message thread would
    // never get back to its own loads or see the end of the run.
    void runMessageLoopBriefly()
    {
        const auto until = Clock::now() + std::chrono::milliseconds (20);

        while (Clock::now() < until && juce::dispatchNextMessageOnSystemQueue (true)) {}

        juce::Thread::sleep (2);
    }

    // The threads of this process that the processor starts: its loading pools and its
    // read-ahead worker (JUCE's shared timer and message threads are not the processor's).
    int numberOfProcessorThreads()
    {
        int count = 0;

        for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
        {
            const auto name = juce::File (task.path().string()).getChildFile ("comm").loadFileAsString().trim();
            count += name == "Pool" || name.startsWith ("KIV-Beat") ? 1 : 0;
        }

        return count;
    }

    juce::File presetsFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Kits");
        folder.createDirectory();
        return folder;
    }

    // Three presets that differ in the master volume and one pad's pitch.
    juce::Array<juce::File> writePresets (KivCore& core)
    {
        juce::Array<juce::File> files;

        for (int i = 0; i < 3; ++i)
        {
            core.getParams().setParameterValue ("volume", 0.2f + 0.2f * (float) i);
            core.getParams().setParameterValue ("pitchpad00", 0.1f * (float) i);
            const auto file = presetsFolder().getChildFile ("stress" + juce::String (i) + ".kivbeat");
            EXPECT_TRUE (core.savePreset (file.getFullPathName()).wasOk());
            files.add (file);
        }

        return files;
    }

    // Fails the test and ends the process when the run does not end in time: a deadlock would
    // otherwise hang the suite.
    class Watchdog
    {
    public:
        Watchdog()
            : thread ([this]
              {
                  const auto deadline = Clock::now() + watchdogTime;

                  while (! done.load())
                  {
                      if (Clock::now() > deadline)
                      {
                          std::fprintf (stderr, "the stress run did not end: deadlock\n");
                          std::abort();
                      }

                      std::this_thread::sleep_for (std::chrono::milliseconds (50));
                  }
              })
        {
        }

        ~Watchdog()
        {
            done = true;
            thread.join();
        }

    private:
        std::atomic<bool> done { false };
        std::thread thread;
    };
}

// Held back: in one run of two in the full suite the run never ended (the watchdog fired after 15
// minutes) and four runs side by side made no visible progress for minutes. The threads were busy,
// not blocked - the host thread saving the state again and again while holding the message thread's
// lock, the message thread parsing a kit - so the end of the run is starved rather than deadlocked.
// Until that is understood and bounded it would make the test command fail at random.
TEST (KivThreadStress, DISABLED_AudioMessageAndHostThreadsShareOneProcessorWithoutRaceOrDeadlock)
{
    ASSERT_EQ (numberOfProcessorThreads(), 0);

    auto core = std::make_unique<KivCore>();
    core->setRateAndBufferSizeDetails (sampleRate, blockSize);
    core->prepareToPlay (sampleRate, blockSize);
    core->setNonRealtime (true);

    const auto presets = writePresets (*core);
    core->loadPreset (presets[0].getFullPathName());

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, programChangesSent { 0 };

    std::atomic<int> roundTrips { 0 }, parameterMoves { 0 };
    std::atomic<int> roundTripMismatches { 0 };

    const Watchdog watchdog;

    std::thread audio ([&]
    {
        std::mt19937 random (1);
        juce::AudioBuffer<float> buffer (juce::jmax (core->getTotalNumInputChannels(), core->getTotalNumOutputChannels()), blockSize);
        juce::MidiBuffer midi;

        while (! stop.load())
        {
            buffer.clear();
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (int) (random() % 8), (juce::uint8) 100), (int) (random() % blockSize));
            midi.addEvent (juce::MidiMessage::noteOff (1, 36 + (int) (random() % 8)), (int) (random() % blockSize));

            // Each loads a whole kit on the message thread right after the block: now and then,
            // as a song changes kits, not every few blocks.
            const bool withProgramChange = blocks.load() % 400 == 0;

            if (withProgramChange)
            {
                midi.addEvent (juce::MidiMessage::programChange (1, (int) (random() % 3)), (int) (random() % blockSize));
                ++programChangesSent;
            }

            {
                // What every client layer does around processBlock.
                const juce::ScopedLock sl (core->getCallbackLock());

                if (! core->isSuspended())
                    core->processBlock (buffer, midi);
            }

            ++blocks;

            // A host's render loop leaves the lock between blocks for a moment; taking it again at
            // once would starve a kit load waiting to suspend the processing.
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    std::thread host ([&]
    {
        std::mt19937 random (2);
        auto& parameters = core->getParameters();

        // At least one round trip is made, however slow the machine.
        while (! stop.load() || roundTrips.load() == 0)
        {
            for (int i = 0; i < 8; ++i)
            {
                auto* parameter = parameters[(int) (random() % (unsigned) parameters.size())];
                parameter->setValueNotifyingHost ((float) (random() % 1000) / 1000.0f);
                ++parameterMoves;
            }

            // Message-thread loads (presets, kits, program changes) could change the kit between
            // the calls: the host thread holds the message thread still for the round trip. The
            // audio thread renders on meanwhile, and loads no kit itself.
            const juce::MessageManagerLock messageThread;
            const auto saved = stateOf (*core);
            core->setStateInformation (saved.getData(), (int) saved.getSize());
            const auto restored = stateOf (*core);
            ++roundTrips;

            if (restored != saved)
                ++roundTripMismatches;
        }
    });

    // The message thread: loads presets and kits, and runs the message loop (timers, posted pad
    // steps of preset loads, queued program changes) in between.
    std::mt19937 random (3);
    const auto end = Clock::now() + stressTime;
    int loads = 0;

    while (Clock::now() < end)
    {
        switch (random() % 3)
        {
            case 0: core->loadPreset (presets[(int) (random() % 3)].getFullPathName()); break;
            case 1: core->loadInitPreset (true); break;
            default: core->loadFile (presets[(int) (random() % 3)].getFullPathName(), 0, 0, false); break;
        }

        ++loads;

        // A turn may wait for a whole state round trip of the host thread (it holds the message
        // thread's lock meanwhile), so the end of the run is looked at after each.
        for (int turn = 0; turn < 20 && Clock::now() < end; ++turn)
            runMessageLoopBriefly();
    }

    stop = true;

    // The host thread may wait for the message thread's lock: keep the loop running meanwhile.
    std::atomic<bool> hostDone { false };
    std::thread joiner ([&] { host.join(); hostDone = true; });

    while (! hostDone.load())
        runMessageLoopBriefly();

    joiner.join();
    audio.join();

    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (programChangesSent.load(), 0);
    EXPECT_GT (loads, 0);
    EXPECT_GT (parameterMoves.load(), 0);
    EXPECT_GT (roundTrips.load(), 0);

    // Every round trip comes back byte for byte, also while preset loads of the message thread
    // were under way (their pads still posted) and after the host moved switches to values
    // between their states.
    EXPECT_EQ (roundTripMismatches.load(), 0) << "of " << roundTrips.load() << " round trips";

    for (int turn = 0; turn < 200; ++turn)
        runMessageLoopBriefly();

    for (int i = 0; i < 3; ++i)
    {
        const auto saved = stateOf (*core);
        core->setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (stateOf (*core), saved) << "settled round trip " << i;
    }

    // Deleting right after all this returns and leaves no thread of the processor behind.
    const auto deleteStart = Clock::now();
    core.reset();
    EXPECT_LT (Clock::now() - deleteStart, std::chrono::seconds (30));
    EXPECT_EQ (numberOfProcessorThreads(), 0);
}

