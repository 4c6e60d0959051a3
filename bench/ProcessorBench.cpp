// Prints how long creating and destroying the whole processor takes, as a host does on every
// project load and for every instance: createPluginFilter builds the settings, both parameter
// trees, the kit model and the engine.
//
// Beside the wall-clock times it prints the thread's CPU time for the same spans: on a shared
// machine the wall clock also counts the time other work held the core, the CPU time does not.

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
    using Clock = std::chrono::steady_clock;

    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    double threadCpuMilliseconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    constexpr int runs = 7;
    std::vector<double> construction, destruction, constructionCpu, destructionCpu;

    for (int run = 0; run < runs; ++run)
    {
        const auto constructionCpuStart = threadCpuMilliseconds();
        const auto constructionStart = Clock::now();
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        construction.push_back (millisecondsSince (constructionStart));
        constructionCpu.push_back (threadCpuMilliseconds() - constructionCpuStart);

        const auto destructionCpuStart = threadCpuMilliseconds();
        const auto destructionStart = Clock::now();
        processor.reset();
        destruction.push_back (millisecondsSince (destructionStart));
        destructionCpu.push_back (threadCpuMilliseconds() - destructionCpuStart);
    }

    std::printf ("processor construction: median %.1f ms, min %.1f ms, max %.1f ms (%d runs)\n",
                 median (construction), *std::min_element (construction.begin(), construction.end()),
                 *std::max_element (construction.begin(), construction.end()), runs);
    std::printf ("processor destruction:  median %.1f ms, min %.1f ms, max %.1f ms\n",
                 median (destruction), *std::min_element (destruction.begin(), destruction.end()),
                 *std::max_element (destruction.begin(), destruction.end()));
    std::printf ("thread CPU time:        construction median %.1f ms, destruction median %.1f ms\n",
                 median (constructionCpu), median (destructionCpu));
    return 0;
}
