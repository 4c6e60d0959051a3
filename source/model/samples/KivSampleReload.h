#pragma once

#include "model/samples/KivNamedSamples.h"
#include "model/samples/LoadedSample.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <unordered_map>
#include <vector>

/*  What one "Reload Samples" shares with the loading jobs it queues, one a mapping that reads its
    file again:

    - The files, named in the kit's order as a kit load names them (KivNamedSamples), so that what
      the jobs could not load is told once, each file once, in that order.
    - The mappings that played each decoded sample when the reload began. The reload makes every
      decoded sample stale, and a stale sample leaves memory only once no mapping plays it: a file
      on two pads was read again while the other pad still held the old audio, and a kit within
      one file's size of the sample memory budget had it refused. So the first job that drops a
      stale sample drops it from every mapping the reload reads the same file again for (their
      own jobs find the new entry, or read it in turn).
    - How many of its jobs have not ended: the last one frees the decoded audio the reload
      replaced, once, where each job used to look through the whole kit for it.

    Filled on the message thread before any of its jobs is queued; then the jobs' on the loading
    workers. */
class KivSampleReload
{
public:
    struct Mapping
    {
        int pad = 0, mapping = 0;
    };

    struct Target
    {
        Mapping where;
        juce::String path;   // rooted, or as the kit names it when it names no file
        juce::File file;     // what the path names; empty for none
    };

    /** A mapping to read again, in the kit's order: its path, the file the path names
        (KivSystemFolders::absoluteFile; empty for none) and the sample it plays now (null for
        none). A file that exists is named (KivNamedSamples::addFound: asks the file system); a
        missing one is the missing-samples panel's to tell. */
    void add (Mapping where, const juce::String& path, const juce::File& file, const LoadedSample* playing);

    const std::vector<Target>& getTargets() const noexcept { return targets; }
    const KivNamedSamples& getNamed() const noexcept { return named; }

    /** The mappings that played `stale` when the reload began, the first time it is asked for;
        then none. The caller holds the sampler's lock, which guards this. */
    std::vector<Mapping> takeMappingsPlaying (const LoadedSample* stale);

    /** One of its jobs has ended (however: read, overtaken or stopped); true for the last. Any
        thread. */
    bool jobEnded() noexcept { return --jobsLeft == 0; }

private:
    std::vector<Target> targets;
    KivNamedSamples named;
    std::unordered_map<const LoadedSample*, std::vector<Mapping>> playedBy;
    std::atomic<int> jobsLeft { 0 };
};
