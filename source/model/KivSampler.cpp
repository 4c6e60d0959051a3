#include "model/KivSampler.h"

#include "interfaces/IKivProcessor.h"
#include "model/KivConstants.h"
#include "model/KivInterruptibleJob.h"
#include "model/KivKitShape.h"
#include "model/KivPadEdit.h"
#include "model/KivStringHash.h"
#include "model/KivSystemFolders.h"
#include "model/KivWorkerHold.h"
#include "model/samples/KivSampleFileCheck.h"

#include <cmath>

namespace
{
    constexpr int firstPadNote = 36;
}

KivSampler::KivSampler (IKivProcessor& owner, juce::MemoryBlock scrambleKey)
    : processor (owner),
      loader (container, std::move (scrambleKey), [this] { return takeUnusedSamples(); }),
      loadPool (std::make_unique<KivThreadPool>()),
      viewPool (std::make_unique<KivThreadPool>())
{
    loadingGate.signal();
    addActionListener (this);

    for (int i = 0; i < KivKitShape::numPads; ++i)
    {
        pads[i].midikey = i + firstPadNote;
        pads[i].index = i;
        pads[i].colour = getPadColour (i);
    }
}

KivSampler::~KivSampler()
{
    removeActionListener (this);

    // Waveform jobs belong to the editor, which removes its own before it goes; one still
    // running is short (an outline of samples already decoded) and is waited for, however long
    // a starved machine keeps it from the CPU: a pool thread killed meanwhile takes the host down.
    viewPool->stop();
    viewPool.reset();

    // A job held by a test goes on, finds that its pool asks it to exit and returns.
    loadingGate.signal();

    // Running loads stop between chunks once asked, releasing the container's lock on the way
    // out; waiting for them without a time limit means the pool never kills a thread that holds
    // a lock.
    loadPool->stop();
    loadPool.reset();
}

juce::CriticalSection& KivSampler::getLock()
{
    return lock;
}

//==============================================================================
void KivSampler::loadOrReplaceSample (juce::String path, int pad, int mapping,
                                      bool readMetaData, bool notify, bool purgeUnused)
{
    if (! isPadIndex (pad) || ! isMappingIndex (mapping))
        return;

    if (path.isEmpty())
    {
        {
            const juce::ScopedLock sl (lock);
            requestedPaths[(size_t) pad][(size_t) mapping] = { {}, true };
        }

        newLoadRequest (pad, mapping);
        clearMappingSample (pad, mapping);

        if (notify)
            sampleNotice.send();

        return;
    }

    if (pads[pad].lockenabled.load() >= 0.5f)
        return;

    LoadRequest request;
    request.file = KivSystemFolders::absoluteFile (path);
    request.path = pathOf (request.file, path);
    request.pad = pad;
    request.mapping = mapping;
    request.notify = notify;
    request.purgeUnused = purgeUnused;
    queueLoad (std::move (request), readMetaData);
}

void KivSampler::queueLoad (LoadRequest request, bool readMetaData)
{
    const auto pad = request.pad, mapping = request.mapping;

    // The voices' layers for the slot exist before the job can hand the mapping a sample.
    if (auto* layers = voiceLayers.load())
        layers->prepareLayers (mapping);

    request.serial = newLoadRequest (pad, mapping);

    {
        const juce::ScopedLock sl (lock);
        requestedPaths[(size_t) pad][(size_t) mapping] = { request.path, true };
    }

    // A path that names no file has nothing to read (the loader marks the mapping missing).
    const auto file = request.file;
    loadRefusals.begin();
    loadPool->addJob (new KivInterruptibleJob ("Load sample", [this, request = std::move (request)] (const KivShouldExit& shouldExit)
                                               {
                                                   runLoadingJob (request, shouldExit);
                                               }),
                      true);

    if (readMetaData && file != juce::File())
        loadPool->addJob ([this, file, pad, mapping] { processor.readMetaData (file, pad, mapping); });
}

// The reload is one run of loading work, which its busy bracket holds open while the jobs are
// queued: what they could not load is told when the last one ends, with the files named here.
void KivSampler::reloadSamples()
{
    setLoading (true);
    const juce::ScopeGuard closeBracket { [this] { setLoading (false); } };

    forgetDecodedPaths();

    struct Played
    {
        KivSampleReload::Mapping where;
        juce::String path;
        const LoadedSample* sample;
    };

    std::vector<Played> played;

    {
        // Loading jobs write the paths and samples on their workers under the lock.
        const juce::ScopedLock sl (lock);

        for (int p = 0; p < KivKitShape::numPads; ++p)
            for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
                if (const auto& mapping = pads[p].mappings[m]; mapping.path.isNotEmpty() && pads[p].lockenabled.load() < 0.5f)
                    played.push_back ({ { p, m }, mapping.path, mapping.loadedSample.load() });
    }

    // Outside the lock: naming a file asks the file system.
    const auto reload = std::make_shared<KivSampleReload>();

    for (const auto& each : played)
    {
        const auto file = KivSystemFolders::absoluteFile (each.path);
        reload->add (each.where, pathOf (file, each.path), file, each.sample);
    }

    loadRefusals.named (reload->getNamed());

    for (const auto& target : reload->getTargets())
    {
        LoadRequest request;
        request.path = target.path;
        request.file = target.file;
        request.pad = target.where.pad;
        request.mapping = target.where.mapping;
        request.purgeUnused = false;   // its last job frees what it replaced
        request.reload = reload;
        queueLoad (std::move (request), false);
    }
}

void KivSampler::setVoiceLayers (IKivVoiceLayers* layers)
{
    voiceLayers.store (layers);
}

void KivSampler::runLoadingJob (const LoadRequest& request, const KivShouldExit& poolAsksToExit)
{
    const juce::ScopeGuard endOfJob { [this, &request, &poolAsksToExit] { endLoadingJob (request, poolAsksToExit()); } };

    loadingGate.wait();
    KivWorkerHold<KivSampler>::at (poolAsksToExit);

    const KivShouldExit shouldStop = [this, &request, &poolAsksToExit]
    {
        return poolAsksToExit() || ! isNewestLoadRequest (request);
    };

    if (shouldStop())
        return;

    auto& mapping = pads[request.pad].mappings[request.mapping];

    changeLoadingCounter (1);
    dropForRead (request);
    changeLoadingCounter (-1);

    KivSampleLoader::TakenSamples takenToMakeRoom;
    const bool read = loader.readSample (mapping, request.path, stretchFactorFor (mapping), lock,
                                         shouldStop, &takenToMakeRoom);

    // The read has released the container's lock: what it took to make room can go now.
    freeAfterAudioBlock (std::move (takenToMakeRoom));

    if (! read)
        return;

    if (request.purgeUnused)
        reportFailedLoad (mapping, request.path);
    else
        noteRefusal (mapping, request.path);

    if (request.purgeUnused)
        releaseUnusedSamples();

    if (request.notify)
        sampleNotice.send();
}

// As clearMappingSample, but a newer request decides under the lock: its job may already have
// filled the mapping. A request for the file the mapping already plays keeps it until the new
// read replaces it: applying a pad (adding a mapping, an undo, a pad copied onto itself) asks for
// every mapping's file again, and dropping them first left the whole pad silent, and its
// waveforms empty, for as long as the reads took. A sample made stale by a reload is dropped as
// another file's would be: the new read may need its memory. So it is from the other mappings the
// reload reads the same file again for, which would each drop it only when their own jobs start
// (see KivSampleReload); they keep their paths meanwhile. The caller holds the busy count.
void KivSampler::dropForRead (const LoadRequest& request)
{
    auto& mapping = pads[request.pad].mappings[request.mapping];
    const juce::ScopedLock sl (lock);
    const auto* playing = mapping.loadedSample.load();
    const bool stale = playing != nullptr && container.isForgotten (*playing);
    const bool sameFile = playing != nullptr && ! stale && KivStringHash::sameBytes (playing->path, request.path);

    if (! isNewestLoadRequest (request) || sameFile)
        return;

    KivSampleLoader::dropSample (mapping);

    if (stale && request.reload != nullptr)
        for (const auto where : request.reload->takeMappingsPlaying (playing))
            if (auto& other = pads[where.pad].mappings[where.mapping]; other.loadedSample.load() == playing)
                KivSampleLoader::detachSample (other);
}

// However a job ends: the last of a run tells what the run's loads could not hold, the last of a
// reload frees the decoded audio the reload replaced; unless the pool stops its jobs because the
// processor is being deleted, with no one to tell and nothing to keep.
void KivSampler::endLoadingJob (const LoadRequest& request, bool stopping)
{
    const bool lastOfReload = request.reload != nullptr && request.reload->jobEnded();
    const auto refused = loadRefusals.end();

    if (stopping)
        return;

    if (lastOfReload)
        releaseUnusedSamples();

    reportRefusals (refused);
}

// A load the user asked for (a drop, a chosen file, a saved sample: the loads that purge) whose file
// could not be read is told, with the reason. Kit loads and reloads do not purge: they read
// hundreds of samples at once, and their readers tell what is missing, and which files cannot be
// opened or hold no audio, once per load (see tellUnloadedSamples and KivSampleReload). Worker thread; the processor posts the
// message to the message thread.
void KivSampler::reportFailedLoad (const KivMapping& mapping, const juce::String& path)
{
    FailedEntry failed;

    {
        const juce::ScopedLock sl (lock);
        const auto* sample = mapping.loadedSample.load();

        // A missing file is told by the missing-samples panel, which also offers to find it.
        if (mapping.missing.load() || sample == nullptr || sample->errorText.isEmpty())
            return;

        failed = { sample->refusedForMemory, sample->whyNotDecoded, sample->errorText };
    }

    processor.reportProblem (KivSampleFileCheck::refusedTitle, toldOf (failed, path));
}

// In the words a kit load tells the same file with (reportRefusals, and its reader's lines for a
// file the system refused): a file told once by a restored state and again by "Reload Samples"
// reads the same. Holds no lock: it may ask the file system.
juce::String KivSampler::toldOf (const FailedEntry& failed, const juce::String& path)
{
    if (failed.refusedForMemory)
        return KivSampleReader::overBudgetTextFor (path) + ".";

    if (failed.whyNotDecoded.isNotEmpty())
        return KivSampleFileCheck::describe (path, failed.whyNotDecoded);

    // No decoder was asked: the file system refused the file, as a kit's reader asks it.
    if (const auto access = KivSampleFileCheck::checkAccess (path); access.failed())
        return KivSampleFileCheck::describe (path, access.getErrorMessage());

    // Refused then, readable now: the read's own words.
    return failed.errorText + ".";
}

// A kit load's or a reload's sample refused for lack of memory, or in which no decoder found audio,
// is told with the others of the run, in one message (see KivLoadRefusals). Worker thread.
void KivSampler::noteRefusal (const KivMapping& mapping, const juce::String& path)
{
    const juce::ScopedLock sl (lock);
    const auto* sample = mapping.loadedSample.load();

    if (sample == nullptr || ! KivStringHash::sameBytes (sample->path, path))
        return;

    if (sample->refusedForMemory)
        loadRefusals.refused (path);
    else if (sample->whyNotDecoded.isNotEmpty())
        loadRefusals.failedToDecode (path, sample->whyNotDecoded);
}

// On the thread that ended the run: a loading worker, or whichever thread closed a kit load's
// bracket or hold (the message thread, a host's thread restoring the state). The processor
// keeps the notices for the editor and posts their announcement to the message thread.
void KivSampler::reportRefusals (const KivLoadRefusals::Told& refused)
{
    if (! refused.unreadable.isEmpty())
        processor.reportProblem (KivSampleFileCheck::refusedTitle, refused.unreadable.joinIntoString ("\n"));

    if (! refused.forMemory.isEmpty())
        processor.reportProblem (KivSampleFileCheck::refusedTitle, KivSampleReader::overBudgetTextFor (refused.forMemory) + ".");
}

// Worker thread: a loading job after a load that purges. Returns once they are freed.
void KivSampler::releaseUnusedSamples()
{
    KivSampleLoader::TakenSamples unused;

    {
        const juce::ScopedLock containerLock (container.lock);
        unused = takeUnusedSamples();
    }

    freeAfterAudioBlock (std::move (unused));
}

// Worker thread, with the container's lock held: releaseUnusedSamples, and the loader when a
// read is short of memory. The entries no mapping points at leave the container at once, which
// lowers the memory it counts, and no load finds them again; they are handed out undeleted.
KivSampleLoader::TakenSamples KivSampler::takeUnusedSamples()
{
    const juce::ScopedLock sl (lock);
    return container.takeUnusedSamples (pads, KivKitShape::numPads);
}

// Worker thread, holding neither the container's lock nor `lock`: waiting for the audio thread
// under either would block the panels that wait on them for a whole block, and break the lock
// order (the callback lock comes first). A voice may still be reading one of these samples,
// through the pointer it loaded from its mapping when its run began, before a load pointed the
// mapping elsewhere; every later block loads its pointers afresh and finds none of them. So they
// are deleted once the block in progress has ended. Only that wait: raising the busy count here
// would make a block that starts meanwhile play silence and lose its notes.
void KivSampler::freeAfterAudioBlock (KivSampleLoader::TakenSamples samples)
{
    if (samples.empty())
        return;

    processor.waitForAudioBlockEnd();
    samples.clear();
}

void KivSampler::setSampleMemoryBudget (juce::int64 bytes)
{
    const juce::ScopedLock containerLock (container.lock);
    container.budgetBytes = bytes;
}

float KivSampler::stretchFactorFor (const KivMapping& mapping)
{
    if (mapping.stretchenabled.load() <= 0.0f)
        return 1.0f;

    if (mapping.stretchfixenabled.load() >= 0.5f)
        return mapping.stretchfixfactor.load();

    // Without a host tempo (0 before the first block) a ratio would be infinite; play unstretched.
    const auto factor = mapping.bpm.load() / processor.getBpm();
    return std::isfinite (factor) && factor > 0.0f ? factor : 1.0f;
}

juce::uint32 KivSampler::newLoadRequest (int pad, int mapping)
{
    return ++loadRequestSerials[(size_t) pad][(size_t) mapping];
}

bool KivSampler::isNewestLoadRequest (const LoadRequest& request) const
{
    return loadRequestSerials[(size_t) request.pad][(size_t) request.mapping].load() == request.serial;
}

int KivSampler::getLengthInSamples (juce::String path)
{
    if (path.isEmpty())
        return 0;

    const auto file = KivSystemFolders::absoluteFile (path);
    return loader.getLengthInSamples (pathOf (file, path));
}

// A path relative to the working folder or the home ("~/…") is taken from that folder only when its
// name is UTF-8 (KivSystemFolders::absoluteFile): joined to an escaped name, the path's text names
// a file under another spelling of the folder, and that file would be read in its place. Without
// the folder the path stays as given, naming no file: the loader marks the mapping missing and
// keeps the path.
juce::String KivSampler::pathOf (const juce::File& file, const juce::String& given)
{
    return file != juce::File() ? file.getFullPathName() : given;
}

//==============================================================================
KivMapping& KivSampler::getMapping (int pad, int mapping)
{
    return getPad (pad).mappings[juce::jlimit (0, KivKitShape::mappingsPerPad - 1, mapping)];
}

KivPad& KivSampler::getPad (int pad)
{
    return pads[juce::jlimit (0, KivKitShape::numPads - 1, pad)];
}

//==============================================================================
void KivSampler::setLoading (bool busy)
{
    // A kit load's bracket holds the run of loads open while it queues them: its first jobs may
    // end before its last are queued, and its refusals are told once.
    if (busy)
        loadRefusals.begin();

    changeLoadingCounter (busy ? 1 : -1);

    if (busy)
        sendActionMessage (KivConstants::Message::loading);
    else
        reportRefusals (loadRefusals.end());
}

void KivSampler::tellUnloadedSamples (const KivNamedSamples& named)
{
    // A part of the run of its own: told at once when nothing else runs, else when the run ends.
    loadRefusals.begin();
    loadRefusals.named (named);
    reportRefusals (loadRefusals.end());
}

void KivSampler::holdLoadingRun (bool held)
{
    if (held)
        loadRefusals.begin();
    else
        reportRefusals (loadRefusals.end());
}

bool KivSampler::isLoading()
{
    const juce::ScopedLock sl (lock);
    return loadingCounter.load() > 0;
}

void KivSampler::changeLoadingCounter (int delta)
{
    {
        const juce::ScopedLock sl (lock);

        // An unmatched idle call must not leave the counter below zero, where the next bracket
        // would no longer suspend the processor.
        const auto counter = loadingCounter.load();
        jassert (counter + delta >= 0);
        loadingCounter = juce::jmax (0, counter + delta);
    }

    tellProcessorWhetherBusy();
}

void KivSampler::tellProcessorWhetherBusy()
{
    // Brackets on several threads can cross here: one thread may have read "busy" and not yet
    // told the processor when another has lowered the counter and told it "idle". Asking again
    // until the answer given matches the counter leaves the processor in the state of the last
    // change, whichever call arrives last.
    for (;;)
    {
        const auto busy = loadingCounter.load() > 0;
        processor.suspendProcessing (busy);

        if ((loadingCounter.load() > 0) == busy)
            return;
    }
}

void KivSampler::clearMappingSample (int pad, int mapping)
{
    if (! isPadIndex (pad) || ! isMappingIndex (mapping))
        return;

    changeLoadingCounter (1);
    dropMappingSample (pad, mapping);
    changeLoadingCounter (-1);
}

void KivSampler::dropMappingSample (int pad, int mapping)
{
    // Editor panels read the mapping's path and sample under the lock.
    const juce::ScopedLock sl (lock);
    KivSampleLoader::dropSample (pads[pad].mappings[mapping]);
}

KivMidiKeyboardState& KivSampler::getKeyboardState()
{
    return processor.getMidiKeyboardState();
}

KivInputRecorder& KivSampler::getInputRecorder()
{
    return processor.getInputRecorder();
}

//==============================================================================
template <typename Edit>
void KivSampler::editPadCopy (int pad, Edit&& edit)
{
    if (! isPadIndex (pad))
        return;

    // Loading jobs write the live mappings' paths under the lock.
    std::unique_ptr<KivPad> copy;
    {
        const juce::ScopedLock sl (lock);
        copy = std::make_unique<KivPad> (pads[pad]);
        takeRequestedPaths (*copy, pad);
    }

    if (edit (*copy))
        processor.commitPad (*copy);
}

void KivSampler::addMapping (int pad)
{
    editPadCopy (pad, [] (KivPad& copy) { return KivPadEdit::addMapping (copy); });
}

void KivSampler::duplicateMapping (int pad, int mapping)
{
    editPadCopy (pad, [mapping] (KivPad& copy) { return KivPadEdit::duplicateMapping (copy, mapping); });
}

void KivSampler::removeMapping (int pad, int mapping)
{
    editPadCopy (pad, [mapping] (KivPad& copy) { return KivPadEdit::removeMapping (copy, mapping); });
}

void KivSampler::moveMapping (int pad, int from, int to)
{
    editPadCopy (pad, [from, to] (KivPad& copy) { return KivPadEdit::moveMapping (copy, from, to); });
}

void KivSampler::swapPads (int a, int b)
{
    if (a == b || ! isPadIndex (a) || ! isPadIndex (b))
        return;

    juce::OwnedArray<KivPad> copies;
    snapshotPads (copies);

    const KivPad soundOfA (*copies[a]);
    const KivPad soundOfB (*copies[b]);
    copies[a]->copyFrom (soundOfB);
    copies[b]->copyFrom (soundOfA);
    copies[a]->changed = true;
    copies[b]->changed = true;

    processor.commitChangedPads (copies);
}

void KivSampler::copyPad (int from, int to)
{
    if (from == to || ! isPadIndex (from) || ! isPadIndex (to))
        return;

    juce::OwnedArray<KivPad> copies;
    snapshotPads (copies);

    copies[to]->copyFrom (*copies[from]);
    copies[to]->changed = true;

    processor.commitChangedPads (copies);
}

void KivSampler::clearPads (juce::Array<int> padsToClear)
{
    juce::OwnedArray<KivPad> copies;
    snapshotPads (copies);

    changeLoadingCounter (1);

    for (auto pad : padsToClear)
    {
        if (! isPadIndex (pad))
            continue;

        KivPadEdit::clearPad (*copies[pad]);

        for (int mapping = 0; mapping < KivKitShape::mappingsPerPad; ++mapping)
        {
            newLoadRequest (pad, mapping);
            dropMappingSample (pad, mapping);
        }
    }

    changeLoadingCounter (-1);

    processor.commitChangedPads (copies);
}

void KivSampler::snapshotPads (juce::OwnedArray<KivPad>& out)
{
    const juce::ScopedLock sl (lock);

    for (int pad = 0; pad < KivKitShape::numPads; ++pad)
        takeRequestedPaths (*out.add (new KivPad (pads[pad])), pad);
}

void KivSampler::takeRequestedPaths (KivPad& copy, int pad) const
{
    for (int mapping = 0; mapping < KivKitShape::mappingsPerPad; ++mapping)
        if (const auto& requested = requestedPaths[(size_t) pad][(size_t) mapping]; requested.asked)
            copy.mappings[mapping].path = requested.path;
}

juce::StringArray KivSampler::getMissingSamples()
{
    const juce::ScopedLock sl (lock);
    juce::StringArray missing;

    for (const auto& pad : pads)
        for (const auto& mapping : pad.mappings)
            if (mapping.missing.load())
                missing.add (mapping.path);

    return missing;
}

//==============================================================================
int KivSampler::getNumberOfVisiblePads()
{
    return viewState.numberOfVisiblePads;
}

juce::uint32 KivSampler::getPadColour (int index)
{
    return viewState.getColour (index);
}

bool KivSampler::isAnyPadSolo()
{
    for (const auto& pad : pads)
        if (pad.padsolo.load())
            return true;

    return false;
}

void KivSampler::actionListenerCallback (const juce::String&)
{
    // Every message on this broadcaster may follow a change of pad names, notes or samples.
    processor.notifyNoteNamesChanged();
}

juce::ThreadPool& KivSampler::getThreadPool()
{
    return *viewPool;
}

void KivSampler::holdLoadingJobs()
{
    loadingGate.reset();
}

void KivSampler::releaseLoadingJobs()
{
    loadingGate.signal();
}

bool KivSampler::hasLoadingJobs() const
{
    // The pool keeps a job in its list until the job has returned.
    return loadPool->getNumJobs() > 0;
}

float KivSampler::getLoadingProgress (int pad, int mapping)
{
    if (! isPadIndex (pad) || ! isMappingIndex (mapping))
        return 0.0f;

    const juce::ScopedLock sl (lock);
    return pads[pad].mappings[mapping].loadProgress.load();
}

float KivSampler::getPadLoadingProgress (int pad)
{
    if (! isPadIndex (pad))
        return 0.0f;

    const juce::ScopedLock sl (lock);
    auto progress = 0.0f;

    for (const auto& mapping : pads[pad].mappings)
        progress = juce::jmax (progress, mapping.loadProgress.load());

    return progress;
}

ViewState& KivSampler::getViewState()
{
    return viewState;
}

bool KivSampler::isPadIndex (int pad) noexcept
{
    return juce::isPositiveAndBelow (pad, KivKitShape::numPads);
}

bool KivSampler::isMappingIndex (int mapping) noexcept
{
    return juce::isPositiveAndBelow (mapping, KivKitShape::mappingsPerPad);
}

void KivSampler::forgetDecodedPaths()
{
    const juce::ScopedLock containerLock (container.lock);
    container.forgetPaths();
}
