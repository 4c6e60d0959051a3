#pragma once

#include "model/samples/KivNamedSamples.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

class Params;
class IKivSampler;
class KivKitLoadScope;

/*  Reads the pad elements of a kit document into the 64 pads, in document order, the position in
    the document being the pad number: all at once for the plug-in state, one pad per turn of the
    message loop for a preset, so that the pads of a preset arrive one after another while the
    audio keeps running. A new load drops whatever an earlier one has not read yet.

    Threads and locks: the queue is touched only under the processor's state lock. The kit-level
    load holds it while it empties and refills the queue, and each pad step takes it for the pad
    it reads, so a state that the host restores on its own thread never interleaves with a pad of
    an earlier preset, and a document written meanwhile holds whole pads. The steps of a preset
    run on the message thread; a step that is still posted when the loader is destroyed is
    cancelled with it and never runs. Until the last pad is read (or the queue is dropped) the
    kit load counts as running (KivKitLoadScope), so none of it can be undone, and the sampler's
    loading work is held open (IKivSampler::holdLoadingRun).

    The samples of a load that will not play (files that cannot be opened, files in which no
    decoder finds audio) are handed to the sampler when its last pad is read, on the thread that
    read it, and told once, when the load's loading work has ended (see
    IKivSampler::tellUnloadedSamples). */
class KivPresetLoader : private juce::AsyncUpdater
{
public:
    /** Told true before and false after each posted pad step (the kit-level load brackets the
        pads it reads at once itself); see KivClapCapabilities::onKitLoad. */
    using LoadAnnouncer = std::function<void (bool loading)>;

    /** stateLock: the processor's lock of kit loading and kit writing; it must outlive every call
        but the destructor, which does not take it. The sampler must outlive the loader. */
    KivPresetLoader (Params& params, IKivSampler& sampler, juce::CriticalSection& stateLock,
                     LoadAnnouncer announceLoad = {});
    ~KivPresetLoader() override;

    /** Deletes the pad elements that an earlier load has not read yet, cancels its posted step
        and forgets the samples it found missing, unreadable or to be decoded (its kit is being
        replaced). */
    void clearQueue();

    /** Queues copies of the pad elements (the children of "pads", whatever their names; those
        beyond the 64th are never read) and reads pad 0 at once, then the others: at once when
        not asynchronous, else one per later message-loop turn.
        documentPath: the full path of the document's file, empty for the plug-in state.
        excludedListener: the engine's state listener, which must not hear the pads' snapshots
        again (null when there is no engine). A pad element without its own version is read
        with the version of the element before it, the first with params.stateVersion. */
    void loadPads (const juce::XmlElement& padsElement, const juce::String& sampleDirectory,
                   const juce::String& documentPath, juce::ValueTree::Listener* excludedListener,
                   bool asynchronous);

    /** Reads the next queued pad element, then the rest: at once, or one per posted step. */
    void loadQueuedFiles (bool asynchronous);

    /** The stored paths of the samples that the pads read since the last clearQueue name but
        that exist as a file nowhere. */
    juce::StringArray getMissingSamples() const;

    /** True while queued pad elements remain to be read. */
    bool hasPadsToRead() const;

private:
    void handleAsyncUpdate() override;

    // The queue is done with: read to its end, or dropped for a new load. True when the
    // sampler's loading work was held for it: the caller lets go of it (holdLoadingRun (false)),
    // once it has handed over what the load could not read.
    bool finishPads();

    Params& params;
    IKivSampler& sampler;
    juce::CriticalSection& stateLock;
    const LoadAnnouncer announceLoad;

    // Guarded by stateLock.
    std::vector<std::unique_ptr<juce::XmlElement>> queue;
    size_t nextIndex = 0;
    juce::String sampleDirectory;
    juce::String documentPath;
    juce::ValueTree::Listener* excludedListener = nullptr;
    int versionOfPreviousPad = 1;
    juce::StringArray missingSamples;
    KivNamedSamples namedSamples;   // handed to the sampler when the last pad is read

    // Held while posted pad steps remain: the kit load is not over before its last pad is read,
    // nor its samples' loading work.
    std::unique_ptr<KivKitLoadScope> padsStillToRead;
    bool holdsLoadingRun = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (KivPresetLoader)
    JUCE_DECLARE_NON_COPYABLE (KivPresetLoader)
};
