#pragma once

#include <juce_core/juce_core.h>

/** The item texts of the modulation matrix's source and destination lists, in parameter order:
    item id = parameter value + 1 for both combo boxes. The engine numbers its sources and
    destinations the same way, so these lists must never be reordered. */
namespace KivModulationTexts
{
    const juce::StringArray& sources();       // 26 entries, " " for no source
    const juce::StringArray& destinations();  // 14 entries, " " for no destination

    constexpr int lfoRateDestination = 9;
}
