// Prints how long building and tearing down the parameter store takes: both trees, 47252
// parameters, the initial pad snapshots and sample paths. A host pays the construction on every
// project load and every plug-in instance, so it must stay well under a second.

#include "model/params/AudioProcessorDummy.h"
#include "model/params/Params.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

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
    // The value-tree states start timers, which need a message manager.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    constexpr int runs = 7;
    std::vector<double> construction, destruction;
    int numParameters = 0;

    for (int run = 0; run < runs; ++run)
    {
        // Stands in for the plug-in's processor: the store registers the host tree with it.
        auto hostProcessor = std::make_unique<AudioProcessorDummy>();

        const auto constructionStart = Clock::now();
        auto params = std::make_unique<Params> (*hostProcessor);
        construction.push_back (millisecondsSince (constructionStart));

        numParameters = params->createdParameters.size();

        // The host tree's parameters belong to the processor, so it goes with the store.
        const auto destructionStart = Clock::now();
        params.reset();
        hostProcessor.reset();
        destruction.push_back (millisecondsSince (destructionStart));
    }

    std::printf ("Params with both trees: %d parameters, %d runs\n", numParameters, runs);
    std::printf ("  construction: median %.1f ms, min %.1f ms, max %.1f ms\n",
                 median (construction),
                 *std::min_element (construction.begin(), construction.end()),
                 *std::max_element (construction.begin(), construction.end()));
    std::printf ("  destruction:  median %.1f ms, min %.1f ms, max %.1f ms\n",
                 median (destruction),
                 *std::min_element (destruction.begin(), destruction.end()),
                 *std::max_element (destruction.begin(), destruction.end()));
    return 0;
}
