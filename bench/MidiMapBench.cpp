// Prints what recording the last changed parameter costs. The engine does it for every change of
// every one of the kit's 47252 parameters, on whichever thread makes the change (the audio thread
// included while the host renders offline), so it must stay a lookup without locks or allocation.

#include "engine/params/KivMidiMap.h"
#include "model/KivConstants.h"
#include "model/params/KivParamIds.h"

#include <chrono>
#include <cstdio>

namespace
{
    using Clock = std::chrono::steady_clock;

    juce::StringArray kitIdentifiers()
    {
        juce::StringArray ids;

        for (int pad = 0; pad < 64; ++pad)
        {
            for (const auto& stem : KivConstants::padStems())
                ids.add (makePadParameterId (stem, pad));

            for (int mapping = 0; mapping < 8; ++mapping)
                for (const auto& stem : KivConstants::mappingStems())
                    if (stem != KivConstants::MappingStem::path)
                        ids.add (makeMappingParameterId (stem, pad, mapping));
        }

        return ids;
    }

    template <typename Ids>
    double nanosecondsPerRecord (KivMidiMap& map, const Ids& ids, int rounds)
    {
        const auto start = Clock::now();

        for (int round = 0; round < rounds; ++round)
            for (const auto& id : ids)
                map.setLastChangedParameterId (id);

        const auto elapsed = std::chrono::duration<double, std::nano> (Clock::now() - start).count();
        return elapsed / ((double) rounds * (double) ids.size());
    }
}

int main()
{
    const auto ids = kitIdentifiers();
    KivMidiMap map (ids);

    // Listeners receive the parameter's own identifier, whose text buffer the map has seen.
    const auto shared = nanosecondsPerRecord (map, ids, 20);

    // Texts built anew (no shared buffer) are found by hashing their characters.
    juce::StringArray rebuilt;
    for (const auto& id : ids)
        rebuilt.add (juce::String (id.toRawUTF8()));

    const auto fresh = nanosecondsPerRecord (map, rebuilt, 20);

    std::printf ("identifiers: %d\n", ids.size());
    std::printf ("record a parameter's own identifier: %.1f ns\n", shared);
    std::printf ("record an equal text built anew:     %.1f ns\n", fresh);
    return 0;
}
