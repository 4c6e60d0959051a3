#pragma once

// What the idle benchmarks share: a temporary home, a kit of 64 pads with a sample each, a host's
// audio thread calling processBlock with empty blocks, the message loop run for a while, and the
// CPU clocks they read.

#include "BenchFiles.h"

#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <pthread.h>
#include <sys/resource.h>

namespace juce
{
    // JUCE's own step of its message loop (this build has no modal loops to run it for us).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace IdleInstance
{
    using Clock = std::chrono::steady_clock;

    constexpr int numPads = 64;
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    inline double cpuSeconds (clockid_t clock)
    {
        timespec now {};
        clock_gettime (clock, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    inline double processCpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
               + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
    }

    using BenchFiles::makeTemporaryHome;

    // A drum-like sample: a decaying tone with noise, half a second of 24-bit stereo.
    inline juce::File writeSample (const juce::File& folder, int pad)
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

        return BenchFiles::writeWav (file, audio, rate);
    }

    // Until every pad has its sample; the message loop runs meanwhile (a restored state applies
    // its pads one per turn of it).
    inline void waitForSamples (KivCore& core)
    {
        for (int pad = 0; pad < numPads; ++pad)
            while (core.getSampler().getMapping (pad, 0).loadedSample.load() == nullptr)
                if (! juce::dispatchNextMessageOnSystemQueue (true))
                    juce::Thread::sleep (1);
    }

    // Gives every pad a sample of its own (the grid showing all 64) and waits for the decoding.
    inline void loadKit (KivCore& core, const juce::File& folder)
    {
        auto& params = core.getParams();

        if (auto* mode = params.getParameter ("numberofpadsmode"))
            mode->setValueNotifyingHost (mode->convertTo0to1 (2.0f));

        for (int pad = 0; pad < numPads; ++pad)
            params.setSamplePath (pad, 0, writeSample (folder, pad).getFullPathName(), true, true, false, false);

        waitForSamples (core);
    }

    inline void pumpFor (double seconds)
    {
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (seconds));

        while (Clock::now() < deadline)
            juce::dispatchNextMessageOnSystemQueue (false);
    }

    // The host's audio thread while a project stands still: an empty block every block period.
    class HostAudioThread
    {
    public:
        explicit HostAudioThread (juce::AudioProcessor& processorToRun) : processor (processorToRun)
        {
            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.prepareToPlay (rate, blockSize);
            thread = std::thread ([this] { run(); });

            while (! clockKnown)
                std::this_thread::yield();
        }

        ~HostAudioThread()
        {
            stop = true;
            thread.join();
            processor.releaseResources();
        }

        double cpuSeconds() const { return IdleInstance::cpuSeconds (clock); }

    private:
        void run()
        {
            pthread_getcpuclockid (pthread_self(), &clock);
            clockKnown = true;

            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / rate));
            auto next = Clock::now();

            while (! stop)
            {
                buffer.clear();
                processor.processBlock (buffer, midi);
                next += period;
                std::this_thread::sleep_until (next);
            }
        }

        juce::AudioProcessor& processor;
        std::thread thread;
        clockid_t clock = CLOCK_THREAD_CPUTIME_ID;
        std::atomic<bool> clockKnown { false }, stop { false };
    };
}
