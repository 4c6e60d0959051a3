/*
 * Counts open parts of a run and hands out the refused paths when the last one ends.
 */
#include "model/samples/KivMemoryRefusals.h"

void KivMemoryRefusals::begin()
{
    const juce::ScopedLock sl (lock);
    ++open;
}

void KivMemoryRefusals::refused (const juce::String& path)
{
    const juce::ScopedLock sl (lock);
    paths.addIfNotAlreadyThere (path);
}

juce::StringArray KivMemoryRefusals::end()
{
    const juce::ScopedLock sl (lock);
    open = juce::jmax (0, open - 1);

    if (open > 0)
        return {};

    // Swaps in an empty list, so the next run gathers from nothing.
    return std::exchange (paths, {});
}
