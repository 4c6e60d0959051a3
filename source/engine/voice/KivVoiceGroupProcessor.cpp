#include "engine/voice/KivVoiceGroupProcessor.h"

#include "engine/dsp/KivRandom.h"
#include "model/KivKitShape.h"

#include <cstdlib>
#include <limits>

namespace
{
    // What a choked voice is handed: any note will do, the placeholder pad plays nothing.
    constexpr int chokeNote = 60;
    constexpr int chokeVelocity = 1;

    // 2^-31: scales the generator state (top bit cleared) into 0..1.
    constexpr float stateScale = 4.656612873077393e-10f;

    int positiveModulo (int value, int divisor) noexcept
    {
        const int remainder = value % divisor;
        return remainder < 0 ? remainder + divisor : remainder;
    }

    bool hasLoopingMapping (const KivPad& pad) noexcept
    {
        const int used = juce::jlimit (0, KivKitShape::mappingsPerPad, pad.numMappings.load());

        for (int m = 0; m < used; ++m)
            if (pad.mappings[m].loopenabled.load() > 0.5f)
                return true;

        return false;
    }
}

KivVoiceGroupProcessor::KivVoiceGroupProcessor (const PadTable& kitPads, int group, const float* performance,
                                                KivPad& chokePlaceholder)
    : pads (kitPads),
      groupIndex (group),
      placeholderPad (chokePlaceholder)
{
    // Seeded once on the thread that builds the engine; the C library's 0 would stick at 0.
    randomSeed = static_cast<int32_t> (std::rand());
    if (randomSeed == 0)
        randomSeed = 12;

    for (int v = 0; v < KivKitShape::voicesPerGroup; ++v)
        voices[(size_t) v] = std::make_unique<KivVoice> (performance, &eqMemory, v);

    for (auto* pad : pads)
        if (pad != nullptr)
            pad->robinCounter = 0;
}

KivVoiceGroupProcessor::~KivVoiceGroupProcessor() = default;

void KivVoiceGroupProcessor::setSampleRate (float sampleRate)
{
    for (auto& voice : voices)
        voice->setSampleRate (sampleRate);
}

void KivVoiceGroupProcessor::makeLayers (int layer)
{
    for (auto& voice : voices)
        voice->makeLayer (layer);
}

void KivVoiceGroupProcessor::setPlayMode (int mode) noexcept
{
    playMode.store (mode, std::memory_order_relaxed);
}

void KivVoiceGroupProcessor::prefaultEqBands (const KivMapping& mapping, int mappingIndex) noexcept
{
    eqMemory.populateBandsInUse (mapping, mappingIndex);
}

int KivVoiceGroupProcessor::getPlayMode() const noexcept
{
    return playMode.load (std::memory_order_relaxed);
}

void KivVoiceGroupProcessor::setVoiceLimit (int limit) noexcept
{
    if (voiceLimit.exchange (limit) != limit)
        voiceCountChanged.store (true);
}

int KivVoiceGroupProcessor::getVoiceLimit() const noexcept
{
    return voiceLimit.load (std::memory_order_relaxed);
}

KivVoice* KivVoiceGroupProcessor::getActiveVoice (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numActiveVoices) ? activeVoices[(size_t) index] : nullptr;
}

void KivVoiceGroupProcessor::resetVoices() noexcept
{
    releaseAllVoices();
    lastPadChoice.fill (0);

    for (auto* pad : pads)
        if (pad != nullptr)
            pad->robinCounter = 0;
}

void KivVoiceGroupProcessor::applyVoiceCountChange() noexcept
{
    if (voiceCountChanged.exchange (false))
        releaseAllVoices();
}

void KivVoiceGroupProcessor::releaseAllVoices() noexcept
{
    // Gates off rather than silence: every sounding note goes through its release.
    for (auto& voice : voices)
    {
        voice->current.gate = false;
        voice->fadeLevel = -1.0f;
    }
}

void KivVoiceGroupProcessor::noteOn (int note, int velocity, bool soloActive) noexcept
{
    removeFinishedVoices();

    if (! juce::isPositiveAndBelow (note, numNotes))
        return;

    int numMatches = 0;

    for (int p = 0; p < KivKitShape::numPads; ++p)
    {
        const auto* pad = pads[(size_t) p];

        if (pad != nullptr && pad->voicegroup.load() == groupIndex && pad->midikey.load() == note)
            matchedPads[(size_t) numMatches++] = p;
    }

    if (numMatches == 0)
        return;

    if (getPlayMode() == playAll)
    {
        for (int i = 0; i < numMatches; ++i)
            startPad (*pads[(size_t) matchedPads[(size_t) i]], note, velocity, soloActive);

        return;
    }

    const int chosen = choosePad (note, numMatches);
    startPad (*pads[(size_t) matchedPads[(size_t) chosen]], note, velocity, soloActive);
}

int KivVoiceGroupProcessor::choosePad (int note, int numMatches) noexcept
{
    const int previous = lastPadChoice[(size_t) note];
    int choice = 0;

    if (getPlayMode() == playRoundRobin)
    {
        // The count keeps rising with every note; at the top of the range it starts over
        // instead of overflowing.
        choice = previous == std::numeric_limits<int>::max() ? 0 : previous + 1;
    }
    else
    {
        KivRandom::next (randomSeed);
        // Single precision on purpose: a state near 2^31 rounds up to numMatches itself, which the
        // reduction below maps onto the first pad.
        const int drawn = static_cast<int> (static_cast<float> (randomSeed & 0x7fffffff)
                                            * (stateScale * static_cast<float> (numMatches)));
        // The previous choice is compared as the pad it selected, so that a previous draw that
        // was moved on past the last pad still counts as that pad.
        choice = positiveModulo (drawn, numMatches) == positiveModulo (previous, numMatches) ? drawn + 1 : drawn;
    }

    lastPadChoice[(size_t) note] = choice;
    const int index = choice % numMatches;
    return juce::isPositiveAndBelow (index, numMatches) ? index : 0;
}

void KivVoiceGroupProcessor::startPad (KivPad& pad, int note, int velocity, bool soloActive) noexcept
{
    allocateVoice()->queueNote (&pad, note, velocity, soloActive);
    chokeOtherPads (pad);
}

void KivVoiceGroupProcessor::chokeOtherPads (const KivPad& chokingPad) noexcept
{
    if (chokingPad.voicegroupchoke.load() < 0.5f)
        return;

    const int chokingIndex = chokingPad.index.load();

    for (int i = 0; i < numActiveVoices; ++i)
    {
        auto& voice = *activeVoices[(size_t) i];
        const auto* pendingPad = voice.pending.pad;

        // Already choked: queuing the placeholder again would restart the hand-over with the
        // placeholder's fade-out time of 0 and cut the fade short.
        if (pendingPad == &placeholderPad)
            continue;

        const int pendingIndex = pendingPad != nullptr ? pendingPad->index.load() : -1;

        if (pendingIndex != chokingIndex)
            voice.queueNote (&placeholderPad, chokeNote, chokeVelocity, false);
    }
}

void KivVoiceGroupProcessor::noteOff (int note) noexcept
{
    for (int i = 0; i < numActiveVoices; ++i)
    {
        auto& voice = *activeVoices[(size_t) i];

        if (voice.current.note == note)
        {
            if (! voice.current.gate)
                continue;

            // A one-shot plays to its end unless one of its mappings loops, which would never end.
            const auto* pad = voice.current.pad;
            if (pad == nullptr || ! pad->oneshot.load() || hasLoopingMapping (*pad))
                voice.current.gate = false;
        }
        else if (voice.fadeLevel >= 0.0f && voice.pending.note == note && voice.pending.gate
                 && voice.pending.pad != nullptr && ! voice.pending.pad->oneshot.load())
        {
            // The note was released before its hand-over fade ended: it never starts, and the
            // note being faded out goes on at full level.
            voice.fadeLevel = -1.0f;
        }
    }
}

void KivVoiceGroupProcessor::removeFinishedVoices() noexcept
{
    for (int i = 0; i < numActiveVoices;)
    {
        if (activeVoices[(size_t) i]->isFree())
            removeActiveVoiceAt (i);
        else
            ++i;
    }
}

KivVoice* KivVoiceGroupProcessor::allocateVoice() noexcept
{
    if (numActiveVoices == 0)
    {
        moveToFront (voices[0].get());
        return voices[0].get();
    }

    if (numActiveVoices <= getVoiceLimit())
    {
        for (auto& voice : voices)
        {
            if (voice->isFree() && ! isActive (voice.get()))
            {
                moveToFront (voice.get());
                return voice.get();
            }
        }
    }

    // Steal the oldest voice. Its sound is not cut here: the new note's hand-over fades it out.
    auto* oldest = activeVoices[(size_t) (numActiveVoices - 1)];

    if (auto* pad = oldest->current.pad)
        for (auto& mapping : pad->mappings)
            mapping.playPosition.exchange (0);

    moveToFront (oldest);
    return oldest;
}

bool KivVoiceGroupProcessor::isActive (const KivVoice* voice) const noexcept
{
    for (int i = 0; i < numActiveVoices; ++i)
        if (activeVoices[(size_t) i] == voice)
            return true;

    return false;
}

void KivVoiceGroupProcessor::moveToFront (KivVoice* voice) noexcept
{
    int position = 0;

    while (position < numActiveVoices && activeVoices[(size_t) position] != voice)
        ++position;

    if (position == numActiveVoices)
    {
        if (numActiveVoices == KivKitShape::voicesPerGroup)
            return;

        ++numActiveVoices;
    }

    for (int i = position; i > 0; --i)
        activeVoices[(size_t) i] = activeVoices[(size_t) (i - 1)];

    activeVoices[0] = voice;
}

void KivVoiceGroupProcessor::removeActiveVoiceAt (int position) noexcept
{
    for (int i = position; i < numActiveVoices - 1; ++i)
        activeVoices[(size_t) i] = activeVoices[(size_t) (i + 1)];

    activeVoices[(size_t) --numActiveVoices] = nullptr;
}

void KivVoiceGroupProcessor::renderVoiceSample (KivVoice& voice) noexcept
{
    const auto* pad = voice.current.idle ? voice.pending.pad : voice.current.pad;
    const int position = pad != nullptr && pad->blockPosition != nullptr ? *pad->blockPosition : 0;
    voice.renderIntoPad (position, 1);
}
