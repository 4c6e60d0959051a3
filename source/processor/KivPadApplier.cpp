#include "processor/KivPadApplier.h"

#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivPad.h"
#include "model/params/Params.h"
#include "processor/KivPadDisplayName.h"

namespace
{
    namespace PadStem = KivConstants::PadStem;
    namespace Stem = KivConstants::MappingStem;

    struct PadField
    {
        const juce::String& stem;
        float (*read) (const KivPad&);
    };

    float flag (bool b) { return b ? 1.0f : 0.0f; }

    // The pad parameters a snapshot carries, in the order they are written. Routing, key, voice
    // group, choke, mute, solo and lock stay with the live pad.
    const PadField padFields[] = {
        { PadStem::oneShot,             [] (const KivPad& p) { return flag (p.oneshot); } },
        { PadStem::volume,              [] (const KivPad& p) { return p.volume.load(); } },
        { PadStem::pan,                 [] (const KivPad& p) { return p.pan.load(); } },
        { PadStem::pitch,               [] (const KivPad& p) { return p.pitch.load(); } },
        { PadStem::phase,               [] (const KivPad& p) { return flag (p.phase); } },
        { PadStem::velocityCurve,       [] (const KivPad& p) { return p.velocitycurve.load(); } },
        { PadStem::sampleRateEnabled,   [] (const KivPad& p) { return p.samplerateenabled.load(); } },
        { PadStem::sampleRate,          [] (const KivPad& p) { return p.samplerate.load(); } },
        { PadStem::bitEnabled,          [] (const KivPad& p) { return p.bitenabled.load(); } },
        { PadStem::companding,          [] (const KivPad& p) { return p.companding.load(); } },
        { PadStem::bit,                 [] (const KivPad& p) { return p.bit.load(); } },
        { PadStem::hardClip,            [] (const KivPad& p) { return p.hardclip.load(); } },
        { PadStem::saturation,          [] (const KivPad& p) { return p.saturation.load(); } },
        { PadStem::jitter,              [] (const KivPad& p) { return p.jitter.load(); } },
        { PadStem::hiss,                [] (const KivPad& p) { return p.hiss.load(); } },
        { PadStem::timing,              [] (const KivPad& p) { return p.timing.load(); } },
        { PadStem::compressorAttack,    [] (const KivPad& p) { return p.compressorattack.load(); } },
        { PadStem::compressorRelease,   [] (const KivPad& p) { return p.compressorrelease.load(); } },
        { PadStem::compressorRatio,     [] (const KivPad& p) { return p.compressorratio.load(); } },
        { PadStem::compressorKnee,      [] (const KivPad& p) { return p.compressorknee.load(); } },
        { PadStem::compressorEnabled,   [] (const KivPad& p) { return p.compressorenabled.load(); } },
        { PadStem::compressorThreshold, [] (const KivPad& p) { return p.compressorthreshold.load(); } },
        { PadStem::analog,              [] (const KivPad& p) { return p.analog.load(); } },
        { PadStem::robin,               [] (const KivPad& p) { return (float) p.robin.load(); } },
        { PadStem::fadeOutTime,         [] (const KivPad& p) { return (float) p.fadeouttime.load(); } },
    };

    struct MappingField
    {
        const juce::String& stem;
        float (*read) (const KivMapping&);
    };

    // The 64 named mapping parameters in the order they are written; the 24 matrix parameters
    // follow them, intensities, inverse flags, sources, then destinations.
    const MappingField mappingFields[] = {
        { Stem::velocityStart,     [] (const KivMapping& m) { return (float) m.velocitystart.load(); } },
        { Stem::velocityEnd,       [] (const KivMapping& m) { return (float) m.velocityend.load(); } },
        { Stem::volume,            [] (const KivMapping& m) { return m.volume.load(); } },
        { Stem::start,             [] (const KivMapping& m) { return m.start.load(); } },
        { Stem::end,               [] (const KivMapping& m) { return m.end.load(); } },
        { Stem::fadeIn,            [] (const KivMapping& m) { return m.fadein.load(); } },
        { Stem::fadeOut,           [] (const KivMapping& m) { return m.fadeout.load(); } },
        { Stem::loopStart,         [] (const KivMapping& m) { return m.loopstart.load(); } },
        { Stem::loopEnd,           [] (const KivMapping& m) { return m.loopend.load(); } },
        { Stem::truncateStart,     [] (const KivMapping& m) { return m.truncatestart.load(); } },
        { Stem::truncateEnd,       [] (const KivMapping& m) { return m.truncateend.load(); } },
        { Stem::pan,               [] (const KivMapping& m) { return m.pan.load(); } },
        { Stem::tune,              [] (const KivMapping& m) { return m.tune.load(); } },
        { Stem::fineTune,          [] (const KivMapping& m) { return m.finetune.load(); } },
        { Stem::phase,             [] (const KivMapping& m) { return m._phase.load(); } },
        { Stem::channelSwitch,     [] (const KivMapping& m) { return m.channelswitch.load(); } },
        { Stem::mono,              [] (const KivMapping& m) { return m.mono.load(); } },
        { Stem::outputMode,        [] (const KivMapping& m) { return (float) m.outputmode.load(); } },
        { Stem::velocityIntensity, [] (const KivMapping& m) { return m.velocityintensity.load(); } },
        { Stem::delay,             [] (const KivMapping& m) { return m.delay.load(); } },
        { Stem::loopFade,          [] (const KivMapping& m) { return m.loopfade.load(); } },
        { Stem::bpm,               [] (const KivMapping& m) { return m.bpm.load(); } },
        { Stem::stretchEnabled,    [] (const KivMapping& m) { return m.stretchenabled.load(); } },
        { Stem::stretchMode,       [] (const KivMapping& m) { return (float) m.stretchmode.load(); } },
        { Stem::stretchGrainSize,  [] (const KivMapping& m) { return m.stretchgrainsize.load(); } },
        { Stem::offlinePitch,      [] (const KivMapping& m) { return m.offlinepitch.load(); } },
        { Stem::preserveFormant,   [] (const KivMapping& m) { return m.preserveformant.load(); } },
        { Stem::reverseEnabled,    [] (const KivMapping& m) { return m.reversenabled.load(); } },
        { Stem::loopEnabled,       [] (const KivMapping& m) { return m.loopenabled.load(); } },
        { Stem::loopMode,          [] (const KivMapping& m) { return m.loopmode.load(); } },
        { Stem::normalizeSample,   [] (const KivMapping& m) { return m.normalizesample.load(); } },
        { Stem::solo,              [] (const KivMapping& m) { return m.solo.load(); } },
        { Stem::mute,              [] (const KivMapping& m) { return m.mute.load(); } },
        { Stem::stretchFixFactor,  [] (const KivMapping& m) { return m.stretchfixfactor.load(); } },
        { Stem::stretchFixEnabled, [] (const KivMapping& m) { return m.stretchfixenabled.load(); } },
        { Stem::filterType,        [] (const KivMapping& m) { return (float) m.filtertype.load(); } },
        { Stem::filterCutoff,      [] (const KivMapping& m) { return m.filtercutoff.load(); } },
        { Stem::filterResonance,   [] (const KivMapping& m) { return m.filterresonance.load(); } },
        { Stem::filterDrive,       [] (const KivMapping& m) { return m.filterdrive.load(); } },
        { Stem::highpassCutoff,    [] (const KivMapping& m) { return m.highpasscutoff.load(); } },
        { Stem::lfoWaveform,       [] (const KivMapping& m) { return (float) m.lfowaveform.load(); } },
        { Stem::lfoRate,           [] (const KivMapping& m) { return m.lforate.load(); } },
        { Stem::lfoPhase,          [] (const KivMapping& m) { return m.lfophase.load(); } },
        { Stem::lfoDelay,          [] (const KivMapping& m) { return m.lfodelay.load(); } },
        { Stem::lfoSync,           [] (const KivMapping& m) { return m.lfosync.load(); } },
        { Stem::lfoTrigger,        [] (const KivMapping& m) { return m.lfotrigger.load(); } },
        { Stem::ampShape,          [] (const KivMapping& m) { return m.ampshape.load(); } },
        { Stem::ampAttack,         [] (const KivMapping& m) { return m.ampattack.load(); } },
        { Stem::ampHold,           [] (const KivMapping& m) { return m.amphold.load(); } },
        { Stem::ampDecay,          [] (const KivMapping& m) { return m.ampdecay.load(); } },
        { Stem::ampSustain,        [] (const KivMapping& m) { return m.ampsustain.load(); } },
        { Stem::ampRelease,        [] (const KivMapping& m) { return m.amprelease.load(); } },
        { Stem::env1Shape,         [] (const KivMapping& m) { return m.env1shape.load(); } },
        { Stem::env1Attack,        [] (const KivMapping& m) { return m.env1attack.load(); } },
        { Stem::env1Hold,          [] (const KivMapping& m) { return m.env1hold.load(); } },
        { Stem::env1Decay,         [] (const KivMapping& m) { return m.env1decay.load(); } },
        { Stem::env1Sustain,       [] (const KivMapping& m) { return m.env1sustain.load(); } },
        { Stem::env1Release,       [] (const KivMapping& m) { return m.env1release.load(); } },
        { Stem::env2Shape,         [] (const KivMapping& m) { return m.env2shape.load(); } },
        { Stem::env2Attack,        [] (const KivMapping& m) { return m.env2attack.load(); } },
        { Stem::env2Hold,          [] (const KivMapping& m) { return m.env2hold.load(); } },
        { Stem::env2Decay,         [] (const KivMapping& m) { return m.env2decay.load(); } },
        { Stem::env2Sustain,       [] (const KivMapping& m) { return m.env2sustain.load(); } },
        { Stem::env2Release,       [] (const KivMapping& m) { return m.env2release.load(); } },
    };
}

KivPadApplier::KivPadApplier (Params& p, IKivSampler& s)
    : params (p), sampler (s)
{
}

void KivPadApplier::applyPad (const KivPad& source)
{
    const int index = source.index.load();

    if (index < 0 || index >= KivKitShape::numPads)
        return;

    auto& target = sampler.getPad (index);
    const bool undoing = params.undoManager.isPerformingUndoRedo();

    const int numMappings = juce::jlimit (1, KivKitShape::mappingsPerPad, source.numMappings.load());
    target.numMappings = numMappings;

    const int selection = juce::jmin (numMappings - 1, source.currentMapping);
    if (selection >= 0 && selection < target.numMappings)
        target.currentMapping = selection;

    if (undoing || ! params.lockPadNames)
        target.name = source.name.isNotEmpty() ? source.name : getPadDisplayName (source.mappings[0]);

    target.colour = source.colour;

    if (! undoing)
        applyPadParameters (source, index);

    applyMappings (source, target, undoing);
}

void KivPadApplier::applyPadParameters (const KivPad& source, int pad)
{
    for (const auto& field : padFields)
        params.setPadParameter (field.stem, pad, field.read (source));
}

void KivPadApplier::applyMappings (const KivPad& source, KivPad& target, bool undoing)
{
    const int pad = target.index.load();

    for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
    {
        const auto& from = source.mappings[m];
        auto& to = target.mappings[m];

        to.envelope.copyFrom (from.envelope);
        to.slicePoints = from.slicePoints;
        to.copyEqBands (from.eqBands.begin(), from.eqBands.size());

        if (undoing)
            continue;

        to.path = {};

        for (const auto& field : mappingFields)
            params.setMappingParameter (field.stem, pad, m, field.read (from));

        for (int slot = 0; slot < KivKitShape::numMatrixSlots; ++slot)
            params.setMappingParameter (Stem::matrixIntensity[(size_t) slot], pad, m, from.matrixintensity[slot].load());
        for (int slot = 0; slot < KivKitShape::numMatrixSlots; ++slot)
            params.setMappingParameter (Stem::matrixInverse[(size_t) slot], pad, m, flag (from.matrixinverse[slot]));
        for (int slot = 0; slot < KivKitShape::numMatrixSlots; ++slot)
            params.setMappingParameter (Stem::matrixSource[(size_t) slot], pad, m, (float) from.matrixsource[slot].load());
        for (int slot = 0; slot < KivKitShape::numMatrixSlots; ++slot)
            params.setMappingParameter (Stem::matrixDestination[(size_t) slot], pad, m, (float) from.matrixdestination[slot].load());

        params.setSamplePath (pad, m, from.path, false, true, false, true);
    }
}
