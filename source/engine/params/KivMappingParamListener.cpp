#include "engine/params/KivMappingParamListener.h"

#include "engine/params/KivFixedPositions.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivLatencyInputs.h"
#include "model/KivMapping.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

namespace
{
    namespace Stem = KivConstants::MappingStem;
    namespace Catalogue = KivFieldCatalogue;

    juce::RangedAudioParameter* findParameter (Params& params, const juce::String& stem, int pad, int mapping)
    {
        return params.getParameter (makeMappingParameterId (stem, pad, mapping));
    }
}

KivMappingParamListener::KivMappingParamListener (KivMapping& mappingToWrite, Params& paramsToUse,
                                                  IKivSampler& samplerToUse, int padIndexToUse,
                                                  int mappingIndexToUse)
    : mapping (mappingToWrite),
      params (paramsToUse),
      sampler (samplerToUse),
      padIndex (padIndexToUse),
      mappingIndex (mappingIndexToUse),
      startParameter (findParameter (params, Stem::start, padIndex, mappingIndex)),
      endParameter (findParameter (params, Stem::end, padIndex, mappingIndex)),
      loopStartParameter (findParameter (params, Stem::loopStart, padIndex, mappingIndex)),
      loopEndParameter (findParameter (params, Stem::loopEnd, padIndex, mappingIndex)),
      truncateEndParameter (findParameter (params, Stem::truncateEnd, padIndex, mappingIndex)),
      bindings (paramsToUse)
{
    // Bound in the order of the stored stem list, which is the order they register in; the
    // sample path has no row (it is a state property, not a parameter).
    for (const auto* row : Catalogue::mappingStemOrder())
    {
        if (row == nullptr)
            continue;

        // The binding keeps the parameter's own identifier text (shared, not a copy) and its entry,
        // found here once: 45 000 of them per instance.
        auto id = makeMappingParameterId (row->stem, padIndex, mappingIndex);
        const auto* entry = params.getIndex().find (id);

        if (entry != nullptr)
            id = entry->parameter->paramID;

        auto& binding = bindings.add (std::move (id), row->field (mapping), row->conversion, row->followUp, this);
        binding.entry = entry;
        binding.entryLookedUp = true;
    }
}

KivMappingParamListener::~KivMappingParamListener()
{
    bindings.stopListening();
}

void KivMappingParamListener::addParameterId (const juce::String& id)
{
    if (auto* binding = bindings.find (id))
        bindings.listen (*binding);
}

void KivMappingParamListener::addOwnParameterIds()
{
    bindings.listenToAll();
}

void KivMappingParamListener::parameterChanged (const juce::String& id, float value)
{
    if (auto* binding = bindings.find (id))
        binding->apply (value);
}

void KivMappingParamListener::fieldFollowUp (KivFieldCatalogue::FollowUp followUp)
{
    if (followUp == Catalogue::FollowUp::fixPositions)
        updateFixedPositions();
    else if (followUp == Catalogue::FollowUp::reloadSample)
        samplePathChanged();
    else if (followUp == Catalogue::FollowUp::latency)
        KivLatencyInputs::changed();
}

void KivMappingParamListener::updateFixedPositions()
{
    // The lock is held for the whole check so that it never interleaves with a panel reading the
    // window, a loading job changing the length, or another correction. Only the message thread
    // may wait for it: a loading job holds it around its field updates.
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        // An undo or redo puts back a window that was in order when it was stored, one value
        // after the other, while the sample may still be the one of the step undone: checked on
        // the way, a value would be moved to a frame of that other sample's length and stay
        // there. The history's values are kept exactly.
        if (params.undoManager.isPerformingUndoRedo())
            return;

        const juce::ScopedLock lock (sampler.getLock());
        fixPositionsHoldingLock();
        return;
    }

    const juce::ScopedTryLock lock (sampler.getLock());

    if (lock.isLocked())
        fixPositionsHoldingLock();
    else
        fixPending.store (true, std::memory_order_release);
}

void KivMappingParamListener::fixPositionsHoldingLock()
{
    KivSampleWindow window;
    window.start = mapping.start;
    window.end = mapping.end;
    window.loopstart = mapping.loopstart;
    window.loopend = mapping.loopend;
    window.truncatestart = mapping.truncatestart;
    window.truncateend = mapping.truncateend;

    const auto fixes = KivFixedPositions::compute (window, mapping.length);

    if (! fixes.correctsAnything())
        return;

    writeCorrection (fixes.start, startParameter, mapping.start);
    writeCorrection (fixes.end, endParameter, mapping.end);
    writeCorrection (fixes.loopstart, loopStartParameter, mapping.loopstart);
    writeCorrection (fixes.loopend, loopEndParameter, mapping.loopend);
    writeCorrection (fixes.truncateend, truncateEndParameter, mapping.truncateend);

    sampler.deferredMessages.send (KivConstants::Message::fixedStartEndPositions);
}

void KivMappingParamListener::writeCorrection (std::optional<float> corrected,
                                               juce::RangedAudioParameter* parameter,
                                               std::atomic<float>& field)
{
    if (! corrected.has_value())
        return;

    // setValue, not setValueNotifyingHost: a notification would run this listener (and the
    // engine's) again for a value that is already in order. The field is written here instead,
    // so that what plays is the window the parameter shows and a saved kit holds.
    if (parameter != nullptr)
        parameter->setValue (parameter->convertTo0to1 (*corrected));

    field = *corrected;
}

void KivMappingParamListener::samplePathChanged()
{
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
        submitSamplePath (true);
    else
        resubmitPending.store (true, std::memory_order_release);
}

void KivMappingParamListener::deliverPendingWork()
{
    if (fixPending.exchange (false, std::memory_order_acq_rel))
        updateFixedPositions();

    if (resubmitPending.exchange (false, std::memory_order_acq_rel))
        submitSamplePath (true);
}

bool KivMappingParamListener::hostTempoChanged()
{
    if (mapping.stretchenabled <= 0.0f || livePath().isEmpty())
        return false;

    submitSamplePath (false);
    return true;
}

// Loading jobs set and give up the live path on their workers, and a host thread's restore sets
// it, all under the sampler's lock: it is read under that lock too.
juce::String KivMappingParamListener::livePath() const
{
    const juce::ScopedLock lock (sampler.getLock());
    return mapping.path;
}

void KivMappingParamListener::submitSamplePath (bool undoable)
{
    // Message thread. The path is copied first: setSamplePath takes the kit state's lock, which
    // comes before the sampler's.
    const auto path = livePath();

    if (path.isEmpty())
        return;

    params.setSamplePath (padIndex, mappingIndex, path,
                          false,   // no metadata: a tempo read from the file would overwrite "bpm"
                          true,    // notify: panels redraw the new audio
                          false,   // no purge: other processings of the file stay for reuse
                          undoable);
}
