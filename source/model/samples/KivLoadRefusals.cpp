/*
 * Gathers a run's refusals under one lock: begin counts a part open, the other calls record, and
 * only the end that brings the count to zero builds the hand-out and clears the gathered state.
 * Decode failures are told only for opened files a kit load named.
 */
#include "model/samples/KivLoadRefusals.h"

#include "model/samples/KivSampleFileCheck.h"

void KivLoadRefusals::begin()
{
    const juce::ScopedLock sl (lock);
    ++open;
}

void KivLoadRefusals::refused (const juce::String& path)
{
    const juce::ScopedLock sl (lock);
    memoryPaths.add (path);
}

void KivLoadRefusals::failedToDecode (const juce::String& path, const juce::String& why)
{
    const juce::ScopedLock sl (lock);
    decodeFailures[path] = why;
}

void KivLoadRefusals::named (const KivNamedSamples& samples)
{
    const juce::ScopedLock sl (lock);
    namedSamples.addAll (samples);
}

KivLoadRefusals::Told KivLoadRefusals::end()
{
    const juce::ScopedLock sl (lock);
    // An end without a matching begin leaves the count at zero rather than negative, so the next
    // begin still opens a new run.
    open = juce::jmax (0, open - 1);

    if (open > 0)
        return {};

    // In the kit's order, whichever kind: a file that opened is told only when its load found
    // no audio in it.
    KivUniqueStrings lines;

    for (const auto& entry : namedSamples.getEntries())
    {
        if (! entry.opened)
            lines.add (entry.text);
        else if (const auto failure = decodeFailures.find (entry.text); failure != decodeFailures.end())
            lines.add (KivSampleFileCheck::describe (entry.text, failure->second));
    }

    // Cleared here so the next run starts with no named samples or decode failures.
    namedSamples = {};
    decodeFailures.clear();
    return { memoryPaths.take(), lines.take() };
}
