#pragma once

#include "model/samples/KivNamedSamples.h"
#include "processor/sfz/SfzParser.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

class Params;
class IKivSampler;
class KivKitLoadScope;

/*  Imports an SFZ instrument into the kit, one header segment per message-loop turn, so that a
    large instrument never blocks the message thread for long. The caller prepares the kit (busy
    bracket, init preset, 64 visible pads); each "<region>" then lands in a free mapping of the pad
    that answers its key (SfzRegionWriter).

    The steps are posted to the message thread and hold only a weak reference to the importer:
    once it is gone (with its processor) the remaining steps do nothing. Starting a new import, or
    cancel(), abandons the steps of the one before, so two loads never interleave.

    The samples that will not play are told as a kit load tells its samples: the regions name them
    as they are read (SfzRegionWriter), and the last step hands them to the sampler, which tells
    them once, in one notice in the SFZ's order, with whatever the loads of the samples taken find
    no audio in (IKivSampler::tellUnloadedSamples). So that those loads cannot end the sampler's
    run of loading work before the last step, an import holds that run open from its start until
    its last step has run or it is abandoned (IKivSampler::holdLoadingRun); an abandoned import
    tells nothing, as its kit is being replaced.

    importFile and cancel may be called on any thread (preset loads also run on the audio thread
    when the host renders offline); the steps run on the message thread, where the importer must
    also be destroyed. */
class SfzImporter
{
public:
    using PreDefinedValues = SfzParser::PreDefinedValues;

    /** Largest SFZ file read: instruments are text of a few hundred kilobytes at most. */
    static constexpr juce::int64 maxFileBytes = (juce::int64) 16 * 1024 * 1024;

    SfzImporter (Params& params, IKivSampler& sampler);
    ~SfzImporter();

    /** Reads and cuts the file, then starts importing it (importAsync). Fails, with nothing
        posted, for anything but a readable regular file of at most maxFileBytes. */
    juce::Result importFile (const juce::File& sfzFile);

    /** The file's text cut into segments. Fails like importFile. */
    static juce::Result readSegments (const juce::File& sfzFile, juce::StringArray& segments);

    /** Starts a new import of the segments, abandoning any import still running. The first step
        is posted at once; when no message manager runs, nothing happens. */
    void importAsync (juce::StringArray segments, const juce::File& sfzFile);

    /** Abandons a running import: its steps still to come do nothing. An import that another
        thread starts while this runs comes after it and goes on. */
    void cancel();

private:
    struct Import
    {
        juce::StringArray segments;
        juce::File sfzFile;
        int generation = 0;

        // The import is a kit load until its last step has run or been abandoned: the steps
        // share this, and the last one to go ends the load.
        std::unique_ptr<KivKitLoadScope> kitLoad;

        // The samples the regions read so far name that may not play, in the SFZ's order. Only
        // the steps touch it, one after another on the message thread.
        KivNamedSamples named;

        Import();
        ~Import();
    };

    // The segments are shared by all steps of one import instead of being copied into each.
    static bool post (juce::WeakReference<SfzImporter> importer, std::shared_ptr<Import> import,
                      PreDefinedValues values, int index);

    void importRegion (std::shared_ptr<Import> import, PreDefinedValues values, int index);

    // The last step of the import of that generation, or its abandonment, lets go of the
    // sampler's run of loading work when that import holds it.
    void releaseLoadingRun (int importGeneration);
    void releaseLoadingRun();

    Params& params;
    IKivSampler& sampler;
    std::atomic<int> generation { 0 };

    // The generation of the import that holds the sampler's run of loading work open, 0 for none.
    // An import takes the hold before it publishes it here, and a new import takes the hold over
    // from the one it abandons, so the sampler is held at most once by this importer; whoever
    // swaps a generation out for 0 lets go of it, so it is let go once, after it was taken,
    // whichever of the threads that may call cancel or start an import gets there first. A
    // cancel swaps out only a generation older than its own: an import started on another
    // thread while the cancel ran is newer and keeps its hold; an abandoned import that published
    // its hold after the cancel looked lets go of it at its first step.
    std::atomic<int> loadingRunHeldFor { 0 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (SfzImporter)

    // Made here, on the owner's thread: posting from another thread then only copies it, while
    // creating the first weak reference to an object is not safe on several threads at once.
    const juce::WeakReference<SfzImporter> self { this };

    JUCE_DECLARE_NON_COPYABLE (SfzImporter)
};
