#pragma once

#include "model/samples/LoadedSample.h"

#include <juce_core/juce_core.h>

#include <memory>

class KivPad;

// The decoded samples that mappings point at. Loading jobs on worker threads add and look up
// entries under `lock`; the audio thread never touches the container itself, only the entry a
// mapping points at.
class KivSampleContainer
{
public:
    KivSampleContainer() = default;
    virtual ~KivSampleContainer() = default;

    // Deletes every entry, last first. Takes no lock: callers hold `lock` or own the container
    // alone, and no mapping may still point into it.
    void clear();

    // The first entry made from the same file with the same processing, or nullptr.
    LoadedSample* findSample (const LoadedSample& wanted) const;

    // Takes ownership of a new entry and returns it.
    LoadedSample* addSample (std::unique_ptr<LoadedSample> sample);

    // Deletes every entry that no mapping of the given pads points at (all mappings of a pad
    // count, in use or not).
    void removeUnusedSamples (const KivPad* pads, int numPads);

    juce::OwnedArray<LoadedSample> samples;
    juce::CriticalSection lock;

private:
    JUCE_DECLARE_NON_COPYABLE (KivSampleContainer)
};
