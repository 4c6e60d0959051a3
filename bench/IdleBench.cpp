// Prints what one instance costs while nothing happens: a kit of 64 pads loaded (restored from a
// saved state, as a host opens a project), the editor closed, a host calling processBlock with
// empty blocks as hosts do while a project stands still. The message loop runs for a while and
// the program prints the CPU time of the message thread, of the audio thread and of the whole
// process, as a share of one core, and how many parameter changes and state-tree property writes
// that time saw (nothing happening should make none).
//
// Usage: IdleBench [seconds [settle seconds]] (default 20 and 10). Pin it to one core (taskset).

#include "IdleInstance.h"

#include <cstdio>
#include <map>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    // Counts every property write to the host tree's state and every value change of every
    // parameter (through ParameterWatch), with how often each was seen.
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
    using namespace IdleInstance;

    const double seconds = argc > 1 ? std::atof (argv[1]) : 20.0;
    const double settleSeconds = argc > 2 ? std::atof (argv[2]) : 10.0;
    const auto home = makeTemporaryHome ("kivbeat-idle-bench");

    {
        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        const auto samples = home.getChildFile ("samples");
        samples.createDirectory();

        // The kit is made in one instance and saved as a host saves a project.
        juce::MemoryBlock state;
        {
            std::unique_ptr<juce::AudioProcessor> author (createPluginFilter());
            loadKit (dynamic_cast<KivCore&> (*author), samples);
            author->getStateInformation (state);
        }

        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        auto& core = dynamic_cast<KivCore&> (*processor);
        auto& params = core.getParams();
        processor->setStateInformation (state.getData(), (int) state.getSize());
        waitForSamples (core);

        HostAudioThread audio (core);

        // The load settles: metadata, deferred messages, and the parameter trees' flush timers,
        // which after their first flushes slow down step by step to their idle rate (about 6 s).
        pumpFor (settleSeconds);

        ChangeCounter counter;
        std::vector<std::unique_ptr<ParameterWatch>> watches;

        for (auto* parameter : params.createdParameters)
            watches.push_back (std::make_unique<ParameterWatch> (*parameter, counter));

        params.hostTree->state.addListener (&counter);

        const auto messageStart = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
        const auto audioStart = audio.cpuSeconds();
        const auto processStart = processCpuSeconds();
        const auto wallStart = Clock::now();

        pumpFor (seconds);

        const auto wall = std::chrono::duration<double> (Clock::now() - wallStart).count();
        const auto messageCpu = cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - messageStart;
        const auto audioCpu = audio.cpuSeconds() - audioStart;
        const auto processCpu = processCpuSeconds() - processStart;

        params.hostTree->state.removeListener (&counter);
        watches.clear();

        std::printf ("idle, kit of %d pads, editor closed, %.1f s: message thread %.3f %% of a core, audio thread %.3f %%, "
                     "process %.3f %%; parameter changes %ld, state property writes %ld\n",
                     numPads, wall, 100.0 * messageCpu / wall, 100.0 * audioCpu / wall, 100.0 * processCpu / wall,
                     counter.parameterChanges.load(), counter.propertyWrites.load());

        int listed = 0;

        for (const auto& [what, count] : counter.seen)
            if (listed++ < 10)
                std::printf ("  %ld x %s\n", count, what.toRawUTF8());
    }

    home.deleteRecursively();
    return 0;
}
