#include "model/KivConstants.h"

namespace KivConstants
{
namespace
{
    void addAll (juce::StringArray& list, const std::array<juce::String, 6>& slots)
    {
        for (const auto& stem : slots)
            list.add (stem);
    }

    juce::StringArray buildMappingStems()
    {
        using namespace MappingStem;

        juce::StringArray list { volume, pan, tune, fineTune, phase, channelSwitch, mono, outputMode,
                                 velocityIntensity, delay, loopFade, bpm, stretchEnabled, stretchMode,
                                 stretchGrainSize, offlinePitch, preserveFormant, reverseEnabled,
                                 loopEnabled, loopMode, normalizeSample, stretchFixFactor,
                                 stretchFixEnabled, filterType, filterCutoff, filterResonance,
                                 filterDrive, highpassCutoff, lfoWaveform, lfoRate, lfoPhase, lfoDelay,
                                 lfoSync, lfoTrigger };

        addAll (list, matrixSource);
        addAll (list, matrixDestination);
        addAll (list, matrixIntensity);
        addAll (list, matrixInverse);

        list.addArray (juce::StringArray { path, start, end, fadeIn, fadeOut, loopStart, loopEnd,
                                           velocityStart, velocityEnd, truncateStart, truncateEnd,
                                           solo, mute,
                                           ampShape, ampAttack, ampHold, ampDecay, ampSustain, ampRelease,
                                           env1Shape, env1Attack, env1Hold, env1Decay, env1Sustain, env1Release,
                                           env2Shape, env2Attack, env2Hold, env2Decay, env2Sustain, env2Release });
        return list;
    }

    juce::StringArray buildPadStems()
    {
        using namespace PadStem;

        return { output, midiKey, voiceGroup, voiceGroupChoke, volume, pan, pitch, oneShot,
                 velocityCurve, phase, padMute, padSolo, lockEnabled, sampleRateEnabled, sampleRate,
                 bitEnabled, companding, bit, hardClip, saturation, jitter, hiss, compressorAttack,
                 compressorRelease, compressorRatio, compressorThreshold, compressorKnee,
                 compressorEnabled, timing, analog, robin, fadeOutTime };
    }

    juce::StringArray buildGlobalStems()
    {
        using namespace GlobalStem;

        juce::StringArray list { volume, numberOfPadsMode, robin, voices };

        for (const auto& stem : performance)
            list.add (stem);

        list.addArray (juce::StringArray { panelMode, presetUp, presetDown, midiLearn, midiClear, midiClock });
        return list;
    }

    juce::StringArray buildNoteNames()
    {
        static constexpr const char* semitoneNames[] { "C", "C#", "D", "D#", "E", "F",
                                                       "F#", "G", "G#", "A", "A#", "B" };
        juce::StringArray names;

        for (int octave = -5; octave <= 11; ++octave)
            for (const auto* semitone : semitoneNames)
                names.add (juce::String (semitone) + juce::String (octave));

        jassert (names.size() == numNoteNames);
        return names;
    }
}

const juce::StringArray& mappingStems()
{
    static const juce::StringArray list = buildMappingStems();
    return list;
}

const juce::StringArray& padStems()
{
    static const juce::StringArray list = buildPadStems();
    return list;
}

const juce::StringArray& globalStems()
{
    static const juce::StringArray list = buildGlobalStems();
    return list;
}

const juce::StringArray& sfzHeaders()
{
    static const juce::StringArray list { SfzHeader::global, SfzHeader::control,
                                          SfzHeader::group, SfzHeader::region };
    return list;
}

const juce::StringArray& noteNames()
{
    static const juce::StringArray list = buildNoteNames();
    return list;
}
}
