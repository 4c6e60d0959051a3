#include "model/KivPad.h"

#include "model/KivKitShape.h"

namespace
{
    template <typename Value>
    void copyAtomic (std::atomic<Value>& destination, const std::atomic<Value>& source) noexcept
    {
        destination.store (source.load());
    }

    constexpr int defaultMidiKey = 60;
}

KivPad::KivPad()
{
    reset();
}

KivPad::KivPad (const KivPad& other)
    : KivPad()
{
    copyAtomic (index, other.index);
    copyFrom (other);
    copyIdentityAndRouting (other);
}

void KivPad::reset()
{
    voicegroup = 0;
    numMappings = 1;
    midikey = defaultMidiKey;
    volume = 0.5f;
    pan = 0.5f;
    pitch = 0.5f;
    currentMapping = 0;
    index = 0;
    output = 0;
    padmute = false;
    padsolo = false;
    phase = false;
    fadeouttime = 0;
    voicegroupchoke = 0.0f;
    changed = false;
    jitter = 0.0f;
    hiss = 0.0f;
    lockenabled = 0.0f;
    saturation = 0.0f;
    compressorattack = 0.0f;
    compressorrelease = 0.0f;
    compressorratio = 0.0f;
    compressorknee = 0.0f;
    compressorenabled = 0.0f;
    compressorthreshold = 1.0f;
    name.clear();
    robinCounter = 0;
    noteOnFlag = false;
    noteOnFlagList = false;
    mutedNoteOnFlag = false;
    alternatingSign = 1.0f;
}

void KivPad::copyFrom (const KivPad& other)
{
    if (&other == this)
        return;

    colour = other.colour;
    copyAtomic (oneshot, other.oneshot);
    copyAtomic (velocitycurve, other.velocitycurve);

    copyAtomic (samplerateenabled, other.samplerateenabled);
    copyAtomic (samplerate, other.samplerate);
    copyAtomic (bitenabled, other.bitenabled);
    copyAtomic (bit, other.bit);
    copyAtomic (companding, other.companding);
    copyAtomic (hardclip, other.hardclip);
    copyAtomic (saturation, other.saturation);
    copyAtomic (jitter, other.jitter);
    copyAtomic (hiss, other.hiss);
    copyAtomic (timing, other.timing);
    copyAtomic (analog, other.analog);

    copyAtomic (volume, other.volume);
    copyAtomic (phase, other.phase);
    copyAtomic (pan, other.pan);
    copyAtomic (pitch, other.pitch);
    copyAtomic (fadeouttime, other.fadeouttime);
    copyAtomic (voicegroupchoke, other.voicegroupchoke);
    copyAtomic (robin, other.robin);
    name = other.name;

    copyAtomic (compressorthreshold, other.compressorthreshold);
    copyAtomic (compressorenabled, other.compressorenabled);
    copyAtomic (compressorattack, other.compressorattack);
    copyAtomic (compressorrelease, other.compressorrelease);
    copyAtomic (compressorratio, other.compressorratio);
    copyAtomic (compressorknee, other.compressorknee);

    copyAtomic (numMappings, other.numMappings);

    for (int i = 0; i < KivKitShape::mappingsPerPad; ++i)
        mappings[i].copyFrom (other.mappings[i]);

    if (numMappings.load() > 0)
        currentMapping = 0;
}

KivMapping* KivPad::getMapping (int mappingIndex) noexcept
{
    return juce::isPositiveAndBelow (mappingIndex, KivKitShape::mappingsPerPad) ? &mappings[mappingIndex] : nullptr;
}

const KivMapping* KivPad::getMapping (int mappingIndex) const noexcept
{
    return juce::isPositiveAndBelow (mappingIndex, KivKitShape::mappingsPerPad) ? &mappings[mappingIndex] : nullptr;
}

void KivPad::copyIdentityAndRouting (const KivPad& other)
{
    copyAtomic (voicegroup, other.voicegroup);
    copyAtomic (midikey, other.midikey);
    copyAtomic (index, other.index);
    copyAtomic (output, other.output);
    copyAtomic (padmute, other.padmute);
    copyAtomic (padsolo, other.padsolo);
}
