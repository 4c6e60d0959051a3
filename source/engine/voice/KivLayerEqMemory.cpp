/*
 * Lays out one filter slot per band, layer and voice in a single page reservation. storageFor
 * gives a voice's layer the address of its band-0 slot and the stride to its next band;
 * populateBandsInUse faults in a band's slots for all voices at once and marks it in a bit set so
 * it is done only once.
 */
#include "engine/voice/KivLayerEqMemory.h"

#include "model/KivMapping.h"

static_assert (KivLayerEqMemory::numBands == KivMapping::numEqBands, "a filter slot per band of a mapping");

KivLayerEqMemory::KivLayerEqMemory (int voices)
    : numVoices (voices),
      pages ((std::size_t) numBands * numLayers * (std::size_t) voices * slotBytes)
{
}

std::size_t KivLayerEqMemory::offsetOf (int band, int layer, int voice) const noexcept
{
    // Band-major: band 1, layer 2, voice 3 lies at ((1 × numLayers + 2) × numVoices + 3) slots.
    return (((std::size_t) band * numLayers + (std::size_t) layer) * (std::size_t) numVoices + (std::size_t) voice) * slotBytes;
}

KivLayerEqMemory::LayerEq::Storage KivLayerEqMemory::storageFor (int voice, int layer) const noexcept
{
    jassert (juce::isPositiveAndBelow (voice, numVoices) && juce::isPositiveAndBelow (layer, numLayers));
    // offsetOf (1, 0, 0) is numLayers × numVoices slots, the distance between two bands of the
    // same layer and voice.
    return { pages.data() + offsetOf (0, layer, voice), offsetOf (1, 0, 0) };
}

void KivLayerEqMemory::populateBandsInUse (const KivMapping& mapping, int layer) noexcept
{
    // An out-of-range layer is ignored, as its bit and offset would fall outside the set and the
    // block.
    if (! juce::isPositiveAndBelow (layer, numLayers))
        return;

    // Read as the audio thread reads them (whole edits only), as another thread may be editing
    // the bands right now.
    EqSetting bands[numBands];
    mapping.readEqBands (bands, numBands, EqSetting());

    for (int band = 0; band < numBands; ++band)
    {
        const auto& setting = bands[band];

        if (! (setting.enabled && setting.on))
            continue;

        const auto bit = std::uint64_t { 1 } << (band * numLayers + layer);

        if ((populated.load (std::memory_order_relaxed) & bit) != 0)
            continue;

        // By the layout, every voice's slot for this band and layer is adjacent, so one call
        // covers numVoices × slotBytes.
        pages.populate (offsetOf (band, layer, 0), (std::size_t) numVoices * slotBytes);
        // The bit is set only after the pages are populated.
        populated.fetch_or (bit, std::memory_order_relaxed);
    }
}
