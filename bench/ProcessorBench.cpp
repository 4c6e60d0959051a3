// Prints how long creating and destroying the whole processor takes, as a host does on every
// project load and for every instance: createPluginFilter builds the settings, both parameter
// trees, the kit model and the engine.

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
    std::vector<double> construction, destruction;

    for (int run = 0; run < runs; ++run)
    {
        const auto constructionStart = Clock::now();
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
        construction.push_back (millisecondsSince (constructionStart));

        const auto destructionStart = Clock::now();
        processor.reset();
        destruction.push_back (millisecondsSince (destructionStart));
    }

    std::printf ("processor construction: median %.1f ms, min %.1f ms, max %.1f ms (%d runs)\n",
                 median (construction), *std::min_element (construction.begin(), construction.end()),
                 *std::max_element (construction.begin(), construction.end()), runs);
    std::printf ("processor destruction:  median %.1f ms, min %.1f ms, max %.1f ms\n",
                 median (destruction), *std::min_element (destruction.begin(), destruction.end()),
                 *std::max_element (destruction.begin(), destruction.end()));
    return 0;
}
