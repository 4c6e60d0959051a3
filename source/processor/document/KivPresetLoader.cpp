#include "processor/document/KivPresetLoader.h"

#include "model/KivKitShape.h"
#include "model/params/KivKitLoadScope.h"
#include "model/params/Params.h"
#include "processor/document/KivPadElementReader.h"

#include <utility>

KivPresetLoader::KivPresetLoader (Params& paramsToUse, IKivSampler& samplerToUse, juce::CriticalSection& lockOfState,
                                  LoadAnnouncer announcer)
    : params (paramsToUse),
      sampler (samplerToUse),
      stateLock (lockOfState),
      announceLoad (std::move (announcer))
{
}

KivPresetLoader::~KivPresetLoader()
{
    // The owner may already have destroyed the state lock; cancelling needs no lock, since posted
    // steps run on this (the message) thread.
    cancelPendingUpdate();

    // Pads still to read never will be: the sampler, which outlives the loader, is let go.
    if (holdsLoadingRun)
        sampler.holdLoadingRun (false);
}

void KivPresetLoader::clearQueue()
{
    const juce::ScopedLock sl (stateLock);

    cancelPendingUpdate();
    queue.clear();
    nextIndex = 0;
    missingSamples.clear();
    namedSamples = {};

    // The new load that drops these pads holds its own bracket meanwhile, so letting go here
    // does not end the loading work under the lock.
    if (finishPads())
        sampler.holdLoadingRun (false);
}

bool KivPresetLoader::finishPads()
{
    padsStillToRead.reset();
    return std::exchange (holdsLoadingRun, false);
}

void KivPresetLoader::loadPads (const juce::XmlElement& padsElement, const juce::String& sampleDirectoryToUse,
                                const juce::String& documentPathToUse, juce::ValueTree::Listener* listenerToExclude,
                                bool asynchronous)
{
    {
        const juce::ScopedLock sl (stateLock);

        clearQueue();

        // Only the first 64 can ever be read; a damaged document may hold any number.
        for (const auto* padElement : padsElement.getChildIterator())
        {
            if (queue.size() >= (size_t) KivKitShape::numPads)
                break;

            queue.push_back (std::make_unique<juce::XmlElement> (*padElement));
        }

        sampleDirectory = sampleDirectoryToUse;
        documentPath = documentPathToUse;
        excludedListener = listenerToExclude;
        versionOfPreviousPad = params.stateVersion;
    }

    loadQueuedFiles (asynchronous);
}

void KivPresetLoader::loadQueuedFiles (bool asynchronous)
{
    const juce::WeakReference<KivPresetLoader> alive (this);
    KivNamedSamples namedByTheLoad;
    bool heldLoadingRun = false;

    for (;;)
    {
        const juce::ScopedLock sl (stateLock);

        if (nextIndex >= queue.size() || queue[nextIndex] == nullptr)
        {
            namedByTheLoad = std::exchange (namedSamples, {});
            heldLoadingRun = finishPads();
            break;
        }

        const auto pad = (int) nextIndex++;

        // The default version is that of the element before, not the store's current one: a pad
        // file loaded between two steps of a preset would otherwise lend its version to the rest.
        const auto unloaded = KivPadElementReader::loadPadsFromXml (*queue[(size_t) pad], params, sampler,
                                                                    sampleDirectory, documentPath, pad,
                                                                    excludedListener, versionOfPreviousPad, true);

        // A host may delete the plug-in from inside a parameter notification of that pad.
        if (alive == nullptr)
            return;

        versionOfPreviousPad = params.stateVersion;
        missingSamples.addArray (unloaded.missing);

        namedSamples.addAll (unloaded.named);

        if (nextIndex >= queue.size())
        {
            // The whole kit is read: what will not play is told once, together.
            namedByTheLoad = std::exchange (namedSamples, {});
            heldLoadingRun = finishPads();
            break;
        }

        if (asynchronous)
        {
            if (padsStillToRead == nullptr)
                padsStillToRead = std::make_unique<KivKitLoadScope> (params);

            // Taken while this pad's loading jobs, or the kit load's busy bracket, still keep the
            // loading work open: what the pads read so far could not load waits for the last.
            if (! std::exchange (holdsLoadingRun, true))
                sampler.holdLoadingRun (true);

            triggerAsyncUpdate();
            return;
        }
    }

    // Outside the state lock (a kit load that reads every pad at once still holds it, and its
    // busy bracket keeps the loading work open until after it): whoever ends the work tells it.
    if (! namedByTheLoad.isEmpty())
        sampler.tellUnloadedSamples (namedByTheLoad);

    if (heldLoadingRun)
        sampler.holdLoadingRun (false);
}

juce::StringArray KivPresetLoader::getMissingSamples() const
{
    const juce::ScopedLock sl (stateLock);
    return missingSamples;
}

bool KivPresetLoader::hasPadsToRead() const
{
    const juce::ScopedLock sl (stateLock);
    return nextIndex < queue.size();
}

void KivPresetLoader::handleAsyncUpdate()
{
    if (! announceLoad)
    {
        loadQueuedFiles (true);
        return;
    }

    // A host may delete the plug-in from inside a parameter notification of the pad: the end of
    // the step is announced only while the loader is still there.
    const juce::WeakReference<KivPresetLoader> alive (this);
    const auto announce = announceLoad;
    announce (true);
    loadQueuedFiles (true);

    if (alive != nullptr)
        announce (false);
}
