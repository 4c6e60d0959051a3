#pragma once

#include "engine/dsp/EqFilterSimple.h"
#include "engine/dsp/KivParametricEq.h"
#include "engine/dsp/StateVariableFilter.h"
#include "engine/voice/KivZeroPages.h"
#include "model/KivKitShape.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class KivMapping;

// The EQ band filters of every layer of a set of voices (a voice group's 16, or one voice of its
// own), in one reservation of untouched memory (KivZeroPages). A layer's filter for a band is made
// there the first time the band is in use in that layer (KivParametricEq), so the memory of bands
// no layer uses is never touched.
//
// The filters lie band by band, then layer by layer, then voice by voice: all voices' filters of one
// band of one layer (which play the same mapping slot of the group's pads) share a few pages, which
// populateBandsInUse makes resident before a note needs them.
//
// Built and destroyed with its voices, off the audio thread; it must outlive them. storageFor runs
// at the voices' construction. populateBandsInUse runs on any thread but the audio thread (it takes
// page faults on purpose), also concurrently with itself and with the audio thread's use.
class KivLayerEqMemory
{
public:
    using BandFilter = EqFilterSimple<StateVariableFilter>;
    using LayerEq = KivParametricEq<BandFilter>;

    static constexpr int numBands = 5;
    static constexpr int numLayers = KivKitShape::mappingsPerPad;

    explicit KivLayerEqMemory (int numVoices);

    // Where the EQ of that layer of that voice keeps its band filters.
    LayerEq::Storage storageFor (int voice, int layer) const noexcept;

    // Makes resident the filters of every voice for each band that is in use and switched on in
    // the mapping, for the layer that plays it (the mapping's index in its pad). Pages populated
    // once stay: a band already done is skipped without a system call.
    void populateBandsInUse (const KivMapping& mapping, int layer) noexcept;

    // What the block reserves (whole pages), touched or not.
    std::size_t getReservedBytes() const noexcept { return pages.size(); }

    // One filter's share of the block: whole cache lines, so that no two layers' filters share a
    // line and every filter starts at the same alignment.
    static constexpr std::size_t slotBytes = (sizeof (BandFilter) + 63) / 64 * 64;

private:
    std::size_t offsetOf (int band, int layer, int voice) const noexcept;

    const int numVoices;
    KivZeroPages pages;
    // Bit band * numLayers + layer: that band of that layer has been populated.
    std::atomic<std::uint64_t> populated { 0 };

    static_assert (numBands * numLayers <= 64, "one bit per band and layer");
    static_assert (alignof (BandFilter) <= 64, "slots are aligned to cache lines");
};
