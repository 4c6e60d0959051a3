#include "model/samples/KivLoadRefusals.h"

#include "model/samples/KivSampleFileCheck.h"

#include <utility>

void KivLoadRefusals::begin()
{
    const juce::ScopedLock sl (lock);
    ++open;
}

void KivLoadRefusals::refused (const juce::String& path)
{
    const juce::ScopedLock sl (lock);
    memoryPaths.addIfNotAlreadyThere (path);
}

void KivLoadRefusals::failedToDecode (const juce::String& path, const juce::String& why)
{
    const juce::ScopedLock sl (lock);
    decodeFailures[path] = why;
}

void KivLoadRefusals::named (const juce::StringArray& unreadable, const juce::StringArray& openable)
{
    const juce::ScopedLock sl (lock);

    for (const auto& line : unreadable)
        unreadableLines.addIfNotAlreadyThere (line);

    for (const auto& path : openable)
        openablePaths.addIfNotAlreadyThere (path);
}

KivLoadRefusals::Told KivLoadRefusals::end()
{
    const juce::ScopedLock sl (lock);
    open = juce::jmax (0, open - 1);

    if (open > 0)
        return {};

    Told told { std::exchange (memoryPaths, {}), std::exchange (unreadableLines, {}) };

    for (const auto& path : openablePaths)
        if (const auto failure = decodeFailures.find (path); failure != decodeFailures.end())
            told.unreadable.addIfNotAlreadyThere (KivSampleFileCheck::describe (path, failure->second));

    openablePaths.clear();
    decodeFailures.clear();
    return told;
}
