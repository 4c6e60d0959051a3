#pragma once

#include "interfaces/IKivVoiceLayers.h"
#include "engine/voice/KivVoiceGroups.h"
#include "model/KivKitShape.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

class IKivSampler;

/*  Makes the voice groups' layers for a mapping slot when the kit first needs it: a slot's layers,
    in every voice of every group, once any pad's mapping in that slot is to get a sample. An
    empty kit then holds no layer at all, a kit of one sample per pad one per voice, instead of
    eight in each of the thousand voices.

    Made by the engine after its voice groups and dropped before them, on the message thread; it
    registers with the sampler (IKivSampler::setVoiceLayers) for the life of the engine, so every
    sample load asks for its slot first. prepareLayers runs on the thread that asks for a load or
    prepares to play, never the audio thread; it takes a lock of its own, which nothing else is
    taken under. The audio thread only reads the layers made (KivVoice). */
class KivVoiceLayerMaker : public IKivVoiceLayers
{
public:

    KivVoiceLayerMaker (IKivSampler& sampler, const KivVoiceGroups& voiceGroups);
    ~KivVoiceLayerMaker() override;

    KivVoiceLayerMaker (const KivVoiceLayerMaker&) = delete;
    KivVoiceLayerMaker& operator= (const KivVoiceLayerMaker&) = delete;

    void prepareLayers (int mappingSlot) override;

    // The slots of every mapping that holds a sample now: for samples that reached a mapping
    // other than through the sampler's loads. The host's prepare calls it, before it renders.
    void prepareLayersForLoadedSamples();

    bool hasLayers (int mappingSlot) const noexcept;

private:
    IKivSampler& sampler;
    const KivVoiceGroups& voiceGroups;
    std::mutex makingLayers;
    std::array<std::atomic<bool>, KivKitShape::mappingsPerPad> made {};
};
