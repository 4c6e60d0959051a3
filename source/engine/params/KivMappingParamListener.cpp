#include "engine/params/KivMappingParamListener.h"
#include "model/KivLatencyInputs.h"

#include "engine/params/KivFixedPositions.h"
#include "engine/params/KivParamConversion.h"
#include "engine/params/KivParameterIdMatch.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivMapping.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

namespace
{
    using namespace KivParamConversion;
    namespace Stem = KivConstants::MappingStem;

    enum class FollowUp { none, fixPositions, reloadSample };

    struct MappingRow
    {
        const juce::String& stem;
        void (*apply) (KivMapping&, float);
        FollowUp followUp;
    };

    constexpr auto none = FollowUp::none;
    constexpr auto fix = FollowUp::fixPositions;
    constexpr auto reload = FollowUp::reloadSample;

    // One row per named mapping parameter; the 24 matrix parameters are matched per slot below.
    const MappingRow mappingRows[] = {
        { Stem::start,             [] (KivMapping& m, float v) { m.start = v; },                       fix },
        { Stem::end,               [] (KivMapping& m, float v) { m.end = v; },                         fix },
        { Stem::loopStart,         [] (KivMapping& m, float v) { m.loopstart = v; },                   fix },
        { Stem::loopEnd,           [] (KivMapping& m, float v) { m.loopend = v; },                     fix },
        { Stem::velocityStart,     [] (KivMapping& m, float v) { m.velocitystart = truncated (v); },   none },
        { Stem::velocityEnd,       [] (KivMapping& m, float v) { m.velocityend = truncated (v); },     none },
        { Stem::solo,              [] (KivMapping& m, float v) { m.solo = truncatedAsFloat (v); },     none },
        { Stem::mute,              [] (KivMapping& m, float v) { m.mute = truncatedAsFloat (v); },     none },
        { Stem::fadeIn,            [] (KivMapping& m, float v) { m.fadein = v; },                      none },
        { Stem::fadeOut,           [] (KivMapping& m, float v) { m.fadeout = v; },                     none },
        { Stem::truncateStart,     [] (KivMapping& m, float v) { m.truncatestart = v; },               fix },
        { Stem::truncateEnd,       [] (KivMapping& m, float v) { m.truncateend = v; },                 fix },
        { Stem::volume,            [] (KivMapping& m, float v) { m.volume = v; },                      none },
        { Stem::pan,               [] (KivMapping& m, float v) { m.pan = v; },                         none },
        { Stem::tune,              [] (KivMapping& m, float v) { m.tune = v; },                        none },
        { Stem::fineTune,          [] (KivMapping& m, float v) { m.finetune = v; },                    none },
        { Stem::phase,             [] (KivMapping& m, float v) { m._phase = v; },                      none },
        { Stem::channelSwitch,     [] (KivMapping& m, float v) { m.channelswitch = v; },               none },
        { Stem::mono,              [] (KivMapping& m, float v) { m.mono = v; },                        none },
        { Stem::outputMode,        [] (KivMapping& m, float v) { m.outputmode = truncated (v); },      none },
        { Stem::velocityIntensity, [] (KivMapping& m, float v) { m.velocityintensity = v; },           none },
        { Stem::delay,             [] (KivMapping& m, float v) { m.delay = v; KivLatencyInputs::changed(); },                 none },
        { Stem::bpm,               [] (KivMapping& m, float v) { m.bpm = v; },                         reload },
        { Stem::stretchEnabled,    [] (KivMapping& m, float v) { m.stretchenabled = v; },              reload },
        { Stem::stretchMode,       [] (KivMapping& m, float v) { m.stretchmode = floorRounded (v); },  reload },
        { Stem::stretchGrainSize,  [] (KivMapping& m, float v) { m.stretchgrainsize = v; },            reload },
        { Stem::preserveFormant,   [] (KivMapping& m, float v) { m.preserveformant = v; },             reload },
        { Stem::offlinePitch,      [] (KivMapping& m, float v) { m.offlinepitch = v; },                reload },
        { Stem::reverseEnabled,    [] (KivMapping& m, float v) { m.reversenabled = v; },               none },
        { Stem::normalizeSample,   [] (KivMapping& m, float v) { m.normalizesample = v; },             none },
        { Stem::loopEnabled,       [] (KivMapping& m, float v) { m.loopenabled = v; },                 none },
        { Stem::loopMode,          [] (KivMapping& m, float v) { m.loopmode = v; },                    none },
        { Stem::loopFade,          [] (KivMapping& m, float v) { m.loopfade = v; },                    none },
        { Stem::stretchFixEnabled, [] (KivMapping& m, float v) { m.stretchfixenabled = v; },           reload },
        { Stem::stretchFixFactor,  [] (KivMapping& m, float v) { m.stretchfixfactor = v; },            reload },
        { Stem::filterType,        [] (KivMapping& m, float v) { m.filtertype = truncated (v); },      none },
        { Stem::filterCutoff,      [] (KivMapping& m, float v) { m.filtercutoff = v; },                none },
        { Stem::filterResonance,   [] (KivMapping& m, float v) { m.filterresonance = v; },             none },
        { Stem::filterDrive,       [] (KivMapping& m, float v) { m.filterdrive = v; },                 none },
        { Stem::highpassCutoff,    [] (KivMapping& m, float v) { m.highpasscutoff = v; },              none },
        { Stem::lfoWaveform,       [] (KivMapping& m, float v) { m.lfowaveform = truncated (v); },     none },
        { Stem::lfoRate,           [] (KivMapping& m, float v) { m.lforate = v; },                     none },
        { Stem::lfoPhase,          [] (KivMapping& m, float v) { m.lfophase = v; },                    none },
        { Stem::lfoDelay,          [] (KivMapping& m, float v) { m.lfodelay = v; },                    none },
        { Stem::lfoSync,           [] (KivMapping& m, float v) { m.lfosync = v; },                     none },
        { Stem::lfoTrigger,        [] (KivMapping& m, float v) { m.lfotrigger = v; },                  none },
        { Stem::ampShape,          [] (KivMapping& m, float v) { m.ampshape = v; },                    none },
        { Stem::ampAttack,         [] (KivMapping& m, float v) { m.ampattack = v; },                   none },
        { Stem::ampHold,           [] (KivMapping& m, float v) { m.amphold = v; },                     none },
        { Stem::ampDecay,          [] (KivMapping& m, float v) { m.ampdecay = v; },                    none },
        { Stem::ampSustain,        [] (KivMapping& m, float v) { m.ampsustain = v; },                  none },
        { Stem::ampRelease,        [] (KivMapping& m, float v) { m.amprelease = v; },                  none },
        { Stem::env1Shape,         [] (KivMapping& m, float v) { m.env1shape = v; },                   none },
        { Stem::env1Attack,        [] (KivMapping& m, float v) { m.env1attack = v; },                  none },
        { Stem::env1Hold,          [] (KivMapping& m, float v) { m.env1hold = v; },                    none },
        { Stem::env1Decay,         [] (KivMapping& m, float v) { m.env1decay = v; },                   none },
        { Stem::env1Sustain,       [] (KivMapping& m, float v) { m.env1sustain = v; },                 none },
        { Stem::env1Release,       [] (KivMapping& m, float v) { m.env1release = v; },                 none },
        { Stem::env2Shape,         [] (KivMapping& m, float v) { m.env2shape = v; },                   none },
        { Stem::env2Attack,        [] (KivMapping& m, float v) { m.env2attack = v; },                  none },
        { Stem::env2Hold,          [] (KivMapping& m, float v) { m.env2hold = v; },                    none },
        { Stem::env2Decay,         [] (KivMapping& m, float v) { m.env2decay = v; },                   none },
        { Stem::env2Sustain,       [] (KivMapping& m, float v) { m.env2sustain = v; },                 none },
        { Stem::env2Release,       [] (KivMapping& m, float v) { m.env2release = v; },                 none },
    };

    /** Writes one matrix parameter into its slot; false when the identifier names none. */
    bool applyMatrixParameter (KivMapping& m, const juce::String& id, const juce::String& suffix, float v)
    {
        for (size_t slot = 0; slot < (size_t) KivKitShape::numMatrixSlots; ++slot)
        {
            if (isStemWithSuffix (id, Stem::matrixDestination[slot], suffix))
                m.matrixdestination[slot] = truncated (v);
            else if (isStemWithSuffix (id, Stem::matrixSource[slot], suffix))
                m.matrixsource[slot] = truncated (v);
            // The raw 0..1 value: reading it as -1..1 is the modulation's business.
            else if (isStemWithSuffix (id, Stem::matrixIntensity[slot], suffix))
                m.matrixintensity[slot] = v;
            else if (isStemWithSuffix (id, Stem::matrixInverse[slot], suffix))
                m.matrixinverse[slot] = isAtLeastHalf (v);
            else
                continue;

            return true;
        }

        return false;
    }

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
      idSuffix (makeMappingParameterId ({}, padIndexToUse, mappingIndexToUse)),
      startParameter (findParameter (params, Stem::start, padIndex, mappingIndex)),
      endParameter (findParameter (params, Stem::end, padIndex, mappingIndex)),
      loopStartParameter (findParameter (params, Stem::loopStart, padIndex, mappingIndex)),
      loopEndParameter (findParameter (params, Stem::loopEnd, padIndex, mappingIndex)),
      truncateEndParameter (findParameter (params, Stem::truncateEnd, padIndex, mappingIndex))
{
}

KivMappingParamListener::~KivMappingParamListener()
{

    for (const auto& id : parameterIds)
        params.removeParameterListener (id, this);
}

void KivMappingParamListener::addParameterId (const juce::String& id)
{
    if (params.getParameter (id) == nullptr)
        return;

    params.addParameterListener (id, this);
    parameterIds.addIfNotAlreadyThere (id);
    parameterChanged (id, params.getParameterRealValue (id));
}

void KivMappingParamListener::addOwnParameterIds()
{
    const auto& stems = KivConstants::mappingStems();

    for (int i = 0; i < stems.size(); ++i)
        if (i != KivConstants::mappingPathStemIndex)   // the sample path is a state property
            addParameterId (makeMappingParameterId (stems[i], padIndex, mappingIndex));
}

void KivMappingParamListener::parameterChanged (const juce::String& id, float value)
{
    for (const auto& row : mappingRows)
    {
        if (isStemWithSuffix (id, row.stem, idSuffix))
        {
            row.apply (mapping, value);

            if (row.followUp == FollowUp::fixPositions)
                updateFixedPositions();
            else if (row.followUp == FollowUp::reloadSample)
                samplePathChanged();

            return;
        }
    }

    applyMatrixParameter (mapping, id, idSuffix, value);
}

void KivMappingParamListener::updateFixedPositions()
{
    // The lock is held for the whole check so that it never interleaves with a panel reading the
    // window, a loading job changing the length, or another correction. Only the message thread
    // may wait for it: a loading job holds it around its field updates.
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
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
    if (mapping.stretchenabled <= 0.0f || mapping.path.isEmpty())
        return false;

    submitSamplePath (false);
    return true;
}

void KivMappingParamListener::submitSamplePath (bool undoable)
{
    // The path is written on the message thread only, which is where this runs.
    if (mapping.path.isEmpty())
        return;

    params.setSamplePath (padIndex, mappingIndex, mapping.path,
                          false,   // no metadata: a tempo read from the file would overwrite "bpm"
                          true,    // notify: panels redraw the new audio
                          false,   // no purge: other processings of the file stay for reuse
                          undoable);
}
