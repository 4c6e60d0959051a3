#pragma once

#include "model/KivStringHash.h"
#include "model/samples/LoadedSample.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <unordered_map>
#include <vector>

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

    // Forgets every entry's file: no later load finds or shares them, so each is read again.
    // The entries themselves keep their fields (mappings still play them until a load points
    // them elsewhere, and other threads read them). Callers hold `lock`.
    void forgetPaths();

    // Whether the entry was added before the last forgetPaths. Any thread, without the lock: it
    // reads a field the entry never changes and an atomic.
    bool isForgotten (const LoadedSample& entry) const noexcept { return entry.generation != generation.load(); }

    // Takes ownership of a new entry and returns it.
    LoadedSample* addSample (std::unique_ptr<LoadedSample> sample);

    // Takes out of the container, without deleting them, every entry that no mapping of the given
    // pads points at (all mappings of a pad count, in use or not), and hands them to the caller.
    // A voice may still be reading one that its mapping pointed at when the audio block in
    // progress began, so the caller deletes them only once that block has ended; from now on
    // no load finds them, so no mapping can be pointed at them again.
    std::vector<std::unique_ptr<LoadedSample>> takeUnusedSamples (const KivPad* pads, int numPads);

    // Bytes of decoded audio the entries hold (both channels). Callers hold `lock`.
    juce::int64 bytesInUse() const;

    // Most decoded audio one instance keeps, in bytes: 768 MiB is 35 minutes of stereo audio at
    // 48 kHz, far above any real kit (a full kit of 64 pads with samples loaded takes a few tens
    // of MB), and below what any WAV file of 1 GiB or more decodes to, so such a file is refused
    // from its header instead of taking the host's memory and tens of seconds. Several instances
    // of a project each have their own. A load beyond it is refused with an error text.
    static constexpr juce::int64 defaultBudgetBytes = (juce::int64) 768 * 1024 * 1024;
    juce::int64 budgetBytes = defaultBudgetBytes;

    // In the order added. Changed only through the functions above, which keep byPath in step.
    juce::OwnedArray<LoadedSample> samples;
    juce::CriticalSection lock;

private:
    void forgetInIndex (const LoadedSample* sample);

    // Raised by forgetPaths, under `lock`; read by isForgotten without it.
    std::atomic<juce::uint32> generation { 0 };

    // The entries of each path, in the order added (an entry with no path is in none, nor one
    // whose file was forgotten); guarded by `lock`. A kit load asks for hundreds of files, each
    // under the lock: looking through every entry for each made the loads of a kit cost the
    // square of its samples, and every comparison ran as long as the folder their paths share.
    // Paths are compared byte for byte (see KivStringHash).
    std::unordered_map<juce::String, std::vector<LoadedSample*>, KivStringHash, KivStringHash::Equal> byPath;

    JUCE_DECLARE_NON_COPYABLE (KivSampleContainer)
};
