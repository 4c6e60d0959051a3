#pragma once

#include "interfaces/IKivSampler.h"
#include "model/KivCoalescedMessage.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivPad.h"
#include "model/KivThreadPool.h"
#include "model/ViewState.h"
#include "model/samples/KivLoadRefusals.h"
#include "model/samples/KivSampleContainer.h"
#include "model/samples/KivSampleLoader.h"
#include "model/samples/KivSampleReload.h"

#include <array>
#include <atomic>
#include <memory>

class IKivProcessor;

/*  Owns the kit model: the 64 pads, the decoded samples, the model lock, the busy counter, the
    pools for loading and waveform jobs and the editor's view state.

    Structural edits never touch the live pads: they change copies and commit them through the
    processor, which stores each as a pad snapshot in the kit state; the engine applies it to
    the live pad, so edits are undoable and reach the audio side like a loaded preset.

    Threads and locks:
    - The message thread makes edits and load requests; loading jobs run on loadPool; getPad and
      getMapping are also called on the audio thread and take no lock.
    - `lock` (re-entrant) guards the busy counter, the progress reads and every write of a live
      mapping's sample fields; panels hold it while they read pad data. It is never held while the
      processor is called: suspendProcessing and waitForAudioBlockEnd wait for the processor's
      callback lock, which the host's audio thread may hold while it waits for this lock.
    - A loading job holds the container's lock for a whole decode and takes `lock` inside it for
      short field updates; the sampler never takes the container's lock while holding `lock`, and
      never calls the processor while holding the container's lock.
    - Decoded samples that no mapping points at any more are freed only after the audio block in
      progress has ended (see freeAfterAudioBlock): a voice reads its mapping's sample through a
      pointer it loaded when its run began.

    Pad indices outside 0..63 and mapping indices outside 0..7 are ignored by every operation;
    getPad and getMapping, which must return something, limit them to those ranges. */
class KivSampler : public IKivSampler,
                   private juce::ActionListener
{
public:
    /** scrambleKey: the key of scrambled sample files (the settings' key). */
    KivSampler (IKivProcessor& owner, juce::MemoryBlock scrambleKey);
    ~KivSampler() override;

    juce::CriticalSection& getLock() override;

    void loadOrReplaceSample (juce::String path, int pad, int mapping,
                              bool readMetaData, bool notify, bool purgeUnused) override;
    void setVoiceLayers (IKivVoiceLayers* layers) override;
    int getLengthInSamples (juce::String path) override;

    KivMapping& getMapping (int pad, int mapping) override;
    KivPad& getPad (int pad) override;

    void setLoading (bool busy) override;
    bool isLoading() override;

    void tellUnloadedSamples (const KivNamedSamples& named) override;
    void holdLoadingRun (bool held) override;

    KivMidiKeyboardState& getKeyboardState() override;

    void addMapping (int pad) override;
    void duplicateMapping (int pad, int mapping) override;
    void removeMapping (int pad, int mapping) override;
    void moveMapping (int pad, int from, int to) override;
    void swapPads (int a, int b) override;
    void copyPad (int from, int to) override;
    void clearPads (juce::Array<int> padsToClear) override;

    int getNumberOfVisiblePads() override;
    juce::uint32 getPadColour (int index) override;
    bool isAnyPadSolo() override;

    juce::ThreadPool& getThreadPool() override;
    float getLoadingProgress (int pad, int mapping) override;
    float getPadLoadingProgress (int pad) override;

    KivInputRecorder& getInputRecorder() override;
    ViewState& getViewState() override;
    void actionListenerCallback (const juce::String& message) override;

    /** Whether a loading job is queued or still running (also one that is about to find that a
        newer request overtook it). Any thread; for whatever must act only once every requested
        load has ended, such as tests that check what an overtaken job left behind. */
    bool hasLoadingJobs() const;

    /** Test hook, used by no product code. While held, every sample-loading job waits on its
        worker before it starts, so a test can make the edits that race a pending load and know
        that no job has taken its request yet (waiting for a busy machine to be slow enough never
        shows the race reliably). Metadata jobs are not held. Release before waiting for loads;
        the destructor releases too. Message thread. */
    void holdLoadingJobs();
    void releaseLoadingJobs();

    /** Test hook, used by no product code: the most decoded audio the kit may hold, in bytes, so
        that a test can run out of sample memory with small files. Any thread. */
    void setSampleMemoryBudget (juce::int64 bytes);

    /** "Reload Samples": every mapping of the pads that are not locked reads its file again,
        stale audio dropped as the reads need its memory (see KivSampleReload). What it could not
        load is told once, when its last job ends, each file once in the kit's order, as a kit load
        tells them; that job then frees the audio the reload replaced. Message thread. */
    void reloadSamples();

    /** Makes every decoded sample stale, so the next load of any path reads its file again.
        Takes the container's lock: loading jobs find and reuse entries under it. Writes no
        entry: loading jobs read the entries their mappings play under `lock` alone. */
    void forgetDecodedPaths();

    /** Drops the mapping's sample while the processor is suspended. Sends nothing. */
    void clearMappingSample (int pad, int mapping);

    /** Appends a copy of each of the 64 pads, in pad order. */
    void snapshotPads (juce::OwnedArray<KivPad>& out);

    /** The path of every missing mapping, pad by pad, all 8 mappings of each, used or not. */
    juce::StringArray getMissingSamples();

private:
    struct LoadRequest
    {
        // Rooted, or as the kit names it when the folder it is relative to cannot be used (see
        // pathOf); file is what it names, parsed once when the request is made, empty for none.
        juce::String path;
        juce::File file;
        int pad = 0;
        int mapping = 0;
        bool notify = true;
        bool purgeUnused = true;
        juce::uint32 serial = 0;
        // The reload the request belongs to, if any.
        std::shared_ptr<KivSampleReload> reload;
    };

    void queueLoad (LoadRequest request, bool readMetaData);
    void dropForRead (const LoadRequest& request);
    void endLoadingJob (const LoadRequest& request, bool stopping);
    void runLoadingJob (const LoadRequest& request, const KivShouldExit& shouldExit);
    void reportFailedLoad (const KivMapping& mapping, const juce::String& path);

    // What reportFailedLoad copies of a failed entry under the lock, to word it outside.
    struct FailedEntry
    {
        bool refusedForMemory = false;
        juce::String whyNotDecoded, errorText;
    };

    static juce::String toldOf (const FailedEntry& failed, const juce::String& path);
    void noteRefusal (const KivMapping& mapping, const juce::String& path);
    void reportRefusals (const KivLoadRefusals::Told& refused);
    void releaseUnusedSamples();
    KivSampleLoader::TakenSamples takeUnusedSamples();
    void freeAfterAudioBlock (KivSampleLoader::TakenSamples samples);
    float stretchFactorFor (const KivMapping& mapping);

    juce::uint32 newLoadRequest (int pad, int mapping);
    bool isNewestLoadRequest (const LoadRequest& request) const;

    void changeLoadingCounter (int delta);
    void tellProcessorWhetherBusy();
    void dropMappingSample (int pad, int mapping);

    template <typename Edit>
    void editPadCopy (int pad, Edit&& edit);

    // Gives a copy of a live pad the files its mappings were last asked for. Caller holds lock.
    void takeRequestedPaths (KivPad& copy, int pad) const;

    static juce::String pathOf (const juce::File& file, const juce::String& given);
    static bool isPadIndex (int pad) noexcept;
    static bool isMappingIndex (int mapping) noexcept;

    KivPad pads[KivKitShape::numPads];
    IKivProcessor& processor;
    KivSampleContainer container;
    KivSampleLoader loader;
    KivLoadRefusals loadRefusals;
    juce::CriticalSection lock;
    std::atomic<int> loadingCounter { 0 };
    // Asked for a mapping's slot before each load is queued (see IKivVoiceLayers).
    std::atomic<IKivVoiceLayers*> voiceLayers { nullptr };

    // One serial per mapping, raised by every load or clear request, so that a job overtaken by
    // a newer request for the same mapping leaves it alone: jobs on different workers may reach
    // the container in any order, and the newest request must win.
    std::array<std::array<std::atomic<juce::uint32>, KivKitShape::mappingsPerPad>, KivKitShape::numPads> loadRequestSerials {};

    // The file each mapping was last asked for (absolute, empty for none), guarded by lock. A
    // live mapping's path changes only when its loading job starts on a worker, so a copy of the
    // pad taken for an edit before then (a mapping added right after a file was asked for) would
    // carry the old file, and applying the copy would ask for that file again: the newer request
    // was lost. Copies for edits take these instead, for every mapping that was asked for a file.
    struct RequestedPath
    {
        juce::String path;
        bool asked = false;
    };
    std::array<std::array<RequestedPath, KivKitShape::mappingsPerPad>, KivKitShape::numPads> requestedPaths;

    // The "Load Sample!" of a cleared mapping and of an ended load: a kit load, a pad copy or a
    // chromatic run clears hundreds in one go, a kit load or a reload ends hundreds of jobs, and
    // one message reaching every listener after the run tells them all.
    KivCoalescedMessage sampleNotice { *this, KivConstants::Message::loadSample };

    // Open (signalled) unless a test holds the loading jobs: a passing job only takes the
    // event's mutex once, next to a file read, and the audio thread never touches it.
    juce::WaitableEvent loadingGate { true };

    std::unique_ptr<KivThreadPool> loadPool;
    std::unique_ptr<KivThreadPool> viewPool;
    ViewState viewState;

    JUCE_DECLARE_NON_COPYABLE (KivSampler)
};
