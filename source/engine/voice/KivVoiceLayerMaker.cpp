/*
 * Makes each voice group's layers for a mapping slot at most once, under a mutex, and marks each
 * finished slot with an atomic flag that hasLayers reads without the lock. The constructor covers
 * samples already loaded before it registers with the sampler; the destructor unregisters.
 */
#include "engine/voice/KivVoiceLayerMaker.h"

#include "engine/voice/KivVoiceGroupProcessor.h"
#include "interfaces/IKivSampler.h"
#include "model/KivPad.h"

KivVoiceLayerMaker::KivVoiceLayerMaker (IKivSampler& samplerToUse, const KivVoiceGroups& groups)
    : sampler (samplerToUse),
      voiceGroups (groups)
{
    prepareLayersForLoadedSamples();
    sampler.setVoiceLayers (this);
}

KivVoiceLayerMaker::~KivVoiceLayerMaker()
{
    sampler.setVoiceLayers (nullptr);
}

void KivVoiceLayerMaker::prepareLayers (int mappingSlot)
{
    // The unlocked check returns early for a made slot without taking the lock; the second check,
    // under the lock, stops two callers from making one slot twice.
    if (! juce::isPositiveAndBelow (mappingSlot, KivKitShape::mappingsPerPad) || hasLayers (mappingSlot))
        return;

    const std::lock_guard<std::mutex> lock (makingLayers);

    if (hasLayers (mappingSlot))
        return;

    for (auto& group : voiceGroups)
        if (group != nullptr)
            group->makeLayers (mappingSlot);

    // Release pairs with hasLayers' acquire load, so a reader that sees true also sees the groups'
    // layers.
    made[(size_t) mappingSlot].store (true, std::memory_order_release);
}

void KivVoiceLayerMaker::prepareLayersForLoadedSamples()
{
    for (int p = 0; p < KivKitShape::numPads; ++p)
    {
        auto& pad = sampler.getPad (p);

        for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
            if (pad.mappings[m].loadedSample.load (std::memory_order_acquire) != nullptr)
                prepareLayers (m);
    }
}

bool KivVoiceLayerMaker::hasLayers (int mappingSlot) const noexcept
{
    return juce::isPositiveAndBelow (mappingSlot, KivKitShape::mappingsPerPad)
           && made[(size_t) mappingSlot].load (std::memory_order_acquire);
}
