#include "engine/params/KivPadParamListener.h"

#include "engine/params/KivParamConversion.h"
#include "engine/params/KivParameterIdMatch.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"

namespace
{
    using namespace KivParamConversion;
    namespace Stem = KivConstants::PadStem;

    struct PadRow
    {
        const juce::String& stem;
        void (*apply) (KivPad&, float);
    };

    // One row per pad parameter. Flags differ on purpose: mute and solo need more than 0.5.
    const PadRow padRows[] = {
        { Stem::volume,              [] (KivPad& p, float v) { p.volume = v; } },
        { Stem::phase,               [] (KivPad& p, float v) { p.phase = isAtLeastHalf (v); } },
        { Stem::pan,                 [] (KivPad& p, float v) { p.pan = v; } },
        { Stem::pitch,               [] (KivPad& p, float v) { p.pitch = v; } },
        { Stem::output,              [] (KivPad& p, float v) { p.output = truncated (v); } },
        { Stem::midiKey,             [] (KivPad& p, float v) { p.midikey = rounded (v); } },
        { Stem::voiceGroup,          [] (KivPad& p, float v) { p.voicegroup = rounded (v); } },
        { Stem::oneShot,             [] (KivPad& p, float v) { p.oneshot = isAtLeastHalf (v); } },
        { Stem::velocityCurve,       [] (KivPad& p, float v) { p.velocitycurve = v; } },
        { Stem::voiceGroupChoke,     [] (KivPad& p, float v) { p.voicegroupchoke = v; } },
        { Stem::padMute,             [] (KivPad& p, float v) { p.padmute = isAboveHalf (v); } },
        { Stem::padSolo,             [] (KivPad& p, float v) { p.padsolo = isAboveHalf (v); } },
        { Stem::lockEnabled,         [] (KivPad& p, float v) { p.lockenabled = v; } },
        { Stem::sampleRateEnabled,   [] (KivPad& p, float v) { p.samplerateenabled = v; } },
        { Stem::sampleRate,          [] (KivPad& p, float v) { p.samplerate = v; } },
        { Stem::bitEnabled,          [] (KivPad& p, float v) { p.bitenabled = v; } },
        { Stem::companding,          [] (KivPad& p, float v) { p.companding = v; } },
        { Stem::bit,                 [] (KivPad& p, float v) { p.bit = v; } },
        { Stem::hardClip,            [] (KivPad& p, float v) { p.hardclip = v; } },
        { Stem::saturation,          [] (KivPad& p, float v) { p.saturation = v; } },
        { Stem::jitter,              [] (KivPad& p, float v) { p.jitter = v; } },
        { Stem::hiss,                [] (KivPad& p, float v) { p.hiss = v; } },
        { Stem::timing,              [] (KivPad& p, float v) { p.timing = v; } },
        { Stem::analog,              [] (KivPad& p, float v) { p.analog = v; } },
        { Stem::robin,               [] (KivPad& p, float v) { p.robin = rounded (v); } },
        { Stem::fadeOutTime,         [] (KivPad& p, float v) { p.fadeouttime = rounded (v); } },
        { Stem::compressorAttack,    [] (KivPad& p, float v) { p.compressorattack = v; } },
        { Stem::compressorRelease,   [] (KivPad& p, float v) { p.compressorrelease = v; } },
        { Stem::compressorRatio,     [] (KivPad& p, float v) { p.compressorratio = v; } },
        { Stem::compressorKnee,      [] (KivPad& p, float v) { p.compressorknee = v; } },
        { Stem::compressorEnabled,   [] (KivPad& p, float v) { p.compressorenabled = v; } },
        { Stem::compressorThreshold, [] (KivPad& p, float v) { p.compressorthreshold = v; } },
    };
}

KivPadParamListener::KivPadParamListener (int padIndexToUse, IKivSampler& sampler, KivPad& padToWrite,
                                          Params& paramsToUse)
    : padIndex (padIndexToUse),
      pad (padToWrite),
      params (paramsToUse),
      idSuffix (makePadParameterId ({}, padIndexToUse))
{
    for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
        mappingListeners[(size_t) m] = std::make_unique<KivMappingParamListener> (pad.mappings[m], params, sampler,
                                                                                  padIndex, m);
}

KivPadParamListener::~KivPadParamListener()
{
    for (const auto& id : parameterIds)
        params.removeParameterListener (id, this);

    for (auto m = mappingListeners.rbegin(); m != mappingListeners.rend(); ++m)
        m->reset();
}

void KivPadParamListener::addParameterId (const juce::String& id)
{
    if (params.getParameter (id) == nullptr)
        return;

    params.addParameterListener (id, this);
    parameterIds.addIfNotAlreadyThere (id);
    parameterChanged (id, params.getParameterRealValue (id));
}

void KivPadParamListener::addOwnParameterIds()
{
    for (auto& mappingListener : mappingListeners)
        mappingListener->addOwnParameterIds();

    for (const auto& stem : KivConstants::padStems())
        addParameterId (makePadParameterId (stem, padIndex));
}

void KivPadParamListener::parameterChanged (const juce::String& id, float value)
{
    for (const auto& row : padRows)
    {
        if (isStemWithSuffix (id, row.stem, idSuffix))
        {
            row.apply (pad, value);
            return;
        }
    }
}

void KivPadParamListener::hostTempoChanged()
{
    for (auto& mappingListener : mappingListeners)
        mappingListener->hostTempoChanged();
}

KivMappingParamListener& KivPadParamListener::getMappingListener (int mapping) noexcept
{
    return *mappingListeners[(size_t) mapping];
}

void KivPadParamListener::deliverPendingWork()
{
    for (auto& listener : mappingListeners)
        listener->deliverPendingWork();
}
