#include "processor/document/KivKitDocumentFormat.h"

#include "model/KivConstants.h"

namespace KivKitDocumentFormat
{
namespace
{
    juce::StringArray buildPadParameterStems()
    {
        using namespace KivConstants::PadStem;

        return { volume, pan, pitch, velocityCurve, oneShot, output, midiKey, voiceGroup,
                 voiceGroupChoke, phase, padMute, padSolo, lockEnabled, sampleRateEnabled,
                 sampleRate, bitEnabled, bit, companding, hardClip, saturation, jitter, hiss,
                 analog, timing, robin, fadeOutTime, compressorAttack, compressorRelease,
                 compressorRatio, compressorKnee, compressorEnabled, compressorThreshold };
    }

    juce::StringArray buildMappingParameterStems()
    {
        using namespace KivConstants::MappingStem;

        juce::StringArray list { start, end, loopStart, loopEnd, fadeIn, fadeOut, truncateStart,
                                 truncateEnd, volume, pan, velocityStart, velocityEnd, tune,
                                 fineTune, phase, channelSwitch, mono, outputMode,
                                 velocityIntensity, delay, bpm, stretchEnabled, stretchMode,
                                 stretchGrainSize, offlinePitch, preserveFormant, reverseEnabled,
                                 normalizeSample, loopEnabled, loopMode, loopFade, solo, mute,
                                 stretchFixEnabled, stretchFixFactor, filterType, filterCutoff,
                                 filterResonance, filterDrive, highpassCutoff, lfoWaveform, lfoRate,
                                 lfoPhase, lfoDelay, lfoSync, lfoTrigger,
                                 ampShape, ampAttack, ampHold, ampDecay, ampSustain, ampRelease,
                                 env1Shape, env1Attack, env1Hold, env1Decay, env1Sustain, env1Release,
                                 env2Shape, env2Attack, env2Hold, env2Decay, env2Sustain, env2Release };

        for (const auto* slots : { &matrixSource, &matrixDestination, &matrixIntensity, &matrixInverse })
            for (const auto& stem : *slots)
                list.add (stem);

        return list;
    }
}

const juce::StringArray& padParameterStems()
{
    static const juce::StringArray list = buildPadParameterStems();
    return list;
}

const juce::StringArray& mappingParameterStems()
{
    static const juce::StringArray list = buildMappingParameterStems();
    return list;
}
}
