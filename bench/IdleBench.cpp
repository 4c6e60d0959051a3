// Prints what one instance costs while nothing happens: a kit of 64 pads loaded, the editor
// closed (restored from a saved state, as a host opens a project), a host calling processBlock with empty blocks as hosts do while a project stands still.
// The message loop runs for a while and the program prints the CPU time of the message thread, of
// the audio thread and of the whole process, as a share of one core, and how many parameter
// changes and state-tree property writes that time saw (nothing happening should make none).
//
// Usage: IdleBench [seconds [settle seconds]] (default 20 and 10). Pin it to one core (taskset) for steady figures.

#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <thread>
#include <vector>

#include <sys/resource.h>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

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

    double threadCpuSeconds (clockid_t clock)
    {
        timespec now {};
        clock_gettime (clock, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    double processCpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
               + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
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

    // Counts every value change of every parameter, and every property write to the host tree's
    // state, with the identifiers of the first ones seen.
    struct ChangeCounter : juce::ValueTree::Listener
    {
        std::atomic<long> parameterChanges { 0 }, propertyWrites { 0 };
        juce::CriticalSection lock;
        std::map<juce::String, long> seen;

        void note (const juce::String& what)
        {
            const juce::ScopedLock sl (lock);
            ++seen[what];
        }

        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
        {
            ++propertyWrites;
            note ("property " + property.toString() + " of " + tree.getProperty ("id").toString());
        }
    };

    struct ParameterWatch : juce::AudioProcessorParameter::Listener
    {
        ParameterWatch (juce::RangedAudioParameter& p, ChangeCounter& c) : parameter (p), counter (c) { parameter.addListener (this); }
        ~ParameterWatch() override { parameter.removeListener (this); }

        void parameterValueChanged (int, float) override
        {
            ++counter.parameterChanges;
            counter.note ("parameter " + parameter.paramID);
        }

        void parameterGestureChanged (int, bool) override {}

        juce::RangedAudioParameter& parameter;
        ChangeCounter& counter;
    };
}

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof (argv[1]) : 20.0;
    const double settleSeconds = argc > 2 ? std::atof (argv[2]) : 10.0;

    const auto home = juce::File::createTempFile ("kivbeat-idle-bench");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_MUSIC_DIR", home.getChildFile ("Music").getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        const auto samples = home.getChildFile ("samples");
        samples.createDirectory();

        // The kit is made in one instance and saved as a host saves a project; the measured
        // instance restores it, as a host opening the project does.
        juce::MemoryBlock state;
        {
            std::unique_ptr<juce::AudioProcessor> author (createPluginFilter());
            auto& authorCore = dynamic_cast<KivCore&> (*author);
            auto& authorParams = authorCore.getParams();

            if (auto* mode = authorParams.getParameter ("numberofpadsmode"))
                mode->setValueNotifyingHost (mode->convertTo0to1 (2.0f));

            for (int pad = 0; pad < numPads; ++pad)
                authorParams.setSamplePath (pad, 0, writeSample (samples, pad).getFullPathName(), true, true, false, false);

            for (int pad = 0; pad < numPads; ++pad)
                while (authorCore.getSampler().getMapping (pad, 0).loadedSample.load() == nullptr)
                    juce::Thread::sleep (2);

            author->getStateInformation (state);
        }

        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        auto& core = dynamic_cast<KivCore&> (*processor);
        auto& params = core.getParams();
        processor->setStateInformation (state.getData(), (int) state.getSize());

        // The pads of the state are applied one per message-loop turn; the workers decode.
        for (int pad = 0; pad < numPads; ++pad)
            while (core.getSampler().getMapping (pad, 0).loadedSample.load() == nullptr)
                juce::dispatchNextMessageOnSystemQueue (true);

        core.setRateAndBufferSizeDetails (rate, blockSize);
        core.prepareToPlay (rate, blockSize);

        // The host's audio thread: an empty block every block period.
        std::atomic<bool> stop { false };
        std::atomic<clockid_t> audioClock { CLOCK_THREAD_CPUTIME_ID };
        std::atomic<bool> audioClockKnown { false };
        std::thread audio ([&]
        {
            clockid_t clock;
            pthread_getcpuclockid (pthread_self(), &clock);
            audioClock = clock;
            audioClockKnown = true;

            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            const auto period = std::chrono::duration<double> (blockSize / rate);
            auto next = Clock::now();

            while (! stop)
            {
                buffer.clear();
                core.processBlock (buffer, midi);
                next += std::chrono::duration_cast<Clock::duration> (period);
                std::this_thread::sleep_until (next);
            }
        });

        while (! audioClockKnown)
            std::this_thread::yield();

        auto pumpFor = [] (double span)
        {
            const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (span));

            while (Clock::now() < deadline)
                juce::dispatchNextMessageOnSystemQueue (false);
        };

        // The load settles: metadata, deferred messages, and the parameter trees' flush timers,
        // which after their first flushes slow down step by step to their idle rate (about 6 s).
        pumpFor (settleSeconds);

        ChangeCounter counter;

        std::vector<std::unique_ptr<ParameterWatch>> watches;

        for (auto* parameter : params.createdParameters)
            watches.push_back (std::make_unique<ParameterWatch> (*parameter, counter));

        params.hostTree->state.addListener (&counter);

        const auto messageStart = threadCpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        const auto audioStart = threadCpuSeconds (audioClock);
        const auto processStart = processCpuSeconds();
        const auto wallStart = Clock::now();

        pumpFor (seconds);

        const auto wall = std::chrono::duration<double> (Clock::now() - wallStart).count();
        const auto messageCpu = threadCpuSeconds (CLOCK_THREAD_CPUTIME_ID) - messageStart;
        const auto audioCpu = threadCpuSeconds (audioClock) - audioStart;
        const auto processCpu = processCpuSeconds() - processStart;

        params.hostTree->state.removeListener (&counter);

        watches.clear();

        stop = true;
        audio.join();

        std::printf ("idle, kit of %d pads, editor closed, %.1f s: message thread %.3f %% of a core, audio thread %.3f %%, "
                     "process %.3f %%; parameter changes %ld, state property writes %ld\n",
                     numPads, wall, 100.0 * messageCpu / wall, 100.0 * audioCpu / wall, 100.0 * processCpu / wall,
                     counter.parameterChanges.load(), counter.propertyWrites.load());

        int listed = 0;

        for (const auto& [what, count] : counter.seen)
            if (listed++ < 10)
                std::printf ("  %ld x %s\n", count, what.toRawUTF8());

        core.releaseResources();
    }

    home.deleteRecursively();
    return 0;
}
