// Prints what one parameter change costs on its way to the model: the host or a panel sets a pad
// or mapping parameter, the tree tells its listeners, and the listener writes the field. Automation
// runs this on the audio thread, once per changed parameter per block, so it must stay a small,
// direct call whatever the number of parameters a kit has.

#include "model/params/Params.h"
#include "processor/KivCore.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }

    /** Nanoseconds per change, median of several rounds; the value alternates so each set is a change. */
    double nanosecondsPerChange (juce::RangedAudioParameter& parameter)
    {
        constexpr int changesPerRound = 20000;
        std::vector<double> rounds;

        for (int round = 0; round < 9; ++round)
        {
            const auto start = Clock::now();
            for (int i = 0; i < changesPerRound; ++i)
                parameter.setValueNotifyingHost ((i & 1) != 0 ? 0.25f : 0.75f);
            rounds.push_back (std::chrono::duration<double, std::nano> (Clock::now() - start).count() / changesPerRound);
        }

        return median (rounds);
    }
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    KivCore core;

    // A pad parameter of the host's tree, and mapping parameters of the second tree: the first
    // mapping of the first pad, and the last mapping of the last pad (a scan would find it last).
    for (const char* id : { "volumepad00", "pitchpad63", "tunemap0000", "volumemap0000", "tunemap6307", "filtercutoffmap6307" })
    {
        auto* parameter = core.getParams().getParameter (id);
        if (parameter == nullptr)
        {
            std::printf ("%-16s not a parameter\n", id);
            continue;
        }

        std::printf ("%-16s %8.1f ns per change\n", id, nanosecondsPerChange (*parameter));
    }

    return 0;
}
