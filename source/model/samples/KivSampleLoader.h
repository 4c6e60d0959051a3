#pragma once

#include "model/samples/KivSampleProcessing.h"
#include "model/samples/KivSampleReader.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

class KivMapping;
class KivSampleContainer;

/*  Reads sample files into a container for mappings: finds an entry of the same file made with
    the same processing, or decodes (and stretches) a new one, and points the mapping at it.

    The container's lock is held for the whole of a read, decode and stretch included, so reads
    of several mappings on the pool's workers run one after the other and an entry is never
    purged between being found and being pointed at. The mapping's own fields are written under
    the lock the caller names (the sampler's model lock for the kit), taken inside the container's
    lock and only for short field updates: editor panels that read a mapping under that lock see
    either the old sample or the new one, never a half-written mapping. */
class KivSampleLoader
{
public:
    /** Entries taken out of the container but not yet deleted. */
    using TakenSamples = std::vector<std::unique_ptr<LoadedSample>>;

    /** Takes out of the container the decoded audio that nothing needs any more, for a read the
        memory left refused, and hands it over undeleted (a voice of the block in progress may
        still read it). Called with the container's lock held, on the loading thread, so it must
        not wait for the audio thread: the caller of readSample frees them once the lock is
        released. */
    using MakeRoom = std::function<TakenSamples()>;

    /** makeRoom: asked before a read is refused for memory, which is then tried once more if it
        took anything; without it the refusal stands. */
    KivSampleLoader (KivSampleContainer& container, juce::MemoryBlock scrambleKey, MakeRoom makeRoom = {});

    /** Loads the file at an absolute path into the mapping, the offline stretch set by the
        mapping's stretch fields and the given factor. An empty path drops the mapping's sample;
        a folder or a path where nothing exists marks the mapping missing; a file that no format
        reads gets an empty entry with an error text. Returns false when shouldExit stopped the
        read before the mapping took a result; its loading progress is then back at 0.
        takenToMakeRoom receives what makeRoom took, for the caller to free; without it makeRoom
        is not asked. */
    bool readSample (KivMapping& mapping, const juce::String& path, float factor,
                     juce::CriticalSection& mappingLock, const KivShouldExit& shouldExit = {},
                     TakenSamples* takenToMakeRoom = nullptr);

    /** Frames in the file at the path as it is on disk (never stretched); 0 for an empty or
        relative path, a folder, nothing at all, anything but a regular file and anything no
        format can read. */
    int getLengthInSamples (const juce::String& path) const;

    /** The processing a load of the mapping asks for with the given stretch factor. */
    static KivSampleProcessing processingFor (const KivMapping& mapping, float factor);

    /** No sample, length 0, sample rate 0, not missing, no path; sounding voices are told. */
    static void dropSample (KivMapping& mapping);

    /** No sample, length 0, sample rate 0; the path and the missing flag stay. Sounding voices
        are told (they stop reading the old data once they see sampleChanged). */
    static void detachSample (KivMapping& mapping);

private:
    static void pointMappingAt (KivMapping& mapping, LoadedSample& entry);
    KivSampleReader::Result readWithinBudget (const juce::String& path, const KivSampleProcessing& processing,
                                              const KivShouldExit& shouldExit, TakenSamples* takenToMakeRoom) const;

    KivSampleContainer& container;
    KivSampleReader reader;
    MakeRoom makeRoom;
};
