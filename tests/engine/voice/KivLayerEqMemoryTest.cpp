#include "engine/voice/KivLayerEqMemory.h"

#include "model/KivMapping.h"
#include "support/ResidentPages.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
    using Memory = KivLayerEqMemory;

    // The bytes of every voice's filter of one band of one layer.
    struct Region
    {
        const std::byte* start;
        std::size_t bytes;

        bool holdsPartOf (const std::byte* page, std::size_t pageBytes) const
        {
            return page < start + bytes && start < page + pageBytes;
        }
    };

    Region regionOf (const Memory& memory, int numVoices, int band, int layer)
    {
        const auto first = memory.storageFor (0, layer);
        const auto last = memory.storageFor (numVoices - 1, layer);
        const auto* start = first.base + (std::size_t) band * first.bandStride;
        const auto* end = last.base + (std::size_t) band * last.bandStride + Memory::slotBytes;
        return { start, (std::size_t) (end - start) };
    }

    // Pages of the whole block that are resident but hold no byte of any of the regions.
    int residentOutside (const Memory& memory, const std::vector<Region>& regions)
    {
        const auto* block = memory.storageFor (0, 0).base;
        const auto page = ResidentPages::pageSize();
        const auto resident = ResidentPages::of (block, memory.getReservedBytes());
        int outside = 0;

        for (size_t i = 0; i < resident.size(); ++i)
        {
            if (! resident[i])
                continue;

            bool inside = false;
            for (const auto& region : regions)
                inside = inside || region.holdsPartOf (block + i * page, page);

            outside += inside ? 0 : 1;
        }

        return outside;
    }

    void switchOn (EqSetting& band)
    {
        band.setEnabled (true);
        band.setOn (true);
        band.setGain (-6.0f);
    }
}

// The 16 voices of a group are built and moved to a rate without touching the block; a note whose
// third mapping uses band 3 makes only that band's filter for that layer, in that band and layer's
// pages.
TEST (KivLayerEqMemory, AVoiceGroupTouchesOnlyThePagesOfTheBandsItPlays)
{
    constexpr int numVoices = 16;
    Memory memory (numVoices);
    const auto* block = memory.storageFor (0, 0).base;

    VoiceRig rig;
    rig.pad.numMappings = 3;
    for (int m = 0; m < 3; ++m)
        rig.load (VoiceTestSamples::sine (4000, 200.0f * (float) (m + 1)), m);
    switchOn (rig.mapping (2).eqBands.getReference (3));

    std::vector<std::unique_ptr<KivVoice>> others;
    for (int v = 0; v < numVoices; ++v)
        if (v != 5)
            others.push_back (std::make_unique<KivVoice> (rig.performance, &memory, v));
    rig.voice = std::make_unique<KivVoice> (rig.performance, &memory, 5);

    // As the engine makes a group's layers for the slots its kit fills.
    for (int m = 0; m < 3; ++m)
    {
        for (auto& voice : others)
            voice->makeLayer (m);
        rig.voice->makeLayer (m);
    }

    for (auto& voice : others)
        voice->setSampleRate (48000.0f);
    rig.voice->setSampleRate (48000.0f);

    ASSERT_FALSE (ResidentPages::of (block, memory.getReservedBytes()).empty());
    EXPECT_EQ (ResidentPages::count (block, memory.getReservedBytes()), 0);

    rig.voice->queueNote (&rig.pad, rig.pad.midikey.load(), 127, false);
    rig.skip (2000);

    const auto storage = memory.storageFor (5, 2);
    EXPECT_EQ ((size_t) ResidentPages::count (storage.base + 3 * storage.bandStride, Memory::slotBytes), ResidentPages::of (storage.base + 3 * storage.bandStride, Memory::slotBytes).size())
        << "the filter of band 3 of layer 2 of voice 5 was made";
    EXPECT_EQ (residentOutside (memory, { regionOf (memory, numVoices, 3, 2) }), 0);
}

// populateBandsInUse makes resident every voice's filter pages of the bands in use and switched
// on, and no others, without changing what is already there.
TEST (KivLayerEqMemory, PopulateMakesTheBandsInUseResidentAndKeepsTheirContents)
{
    constexpr int numVoices = 16;
    constexpr int layer = 6;
    Memory memory (numVoices);

    KivMapping mapping;
    switchOn (mapping.eqBands.getReference (0));
    switchOn (mapping.eqBands.getReference (4));
    mapping.eqBands.getReference (2).setEnabled (true);   // in use, switched off
    mapping.eqBands.getReference (1).setOn (true);        // switched on, not in use

    // A filter made already in band 0 of the layer, here as a pattern.
    const auto storage = memory.storageFor (7, layer);
    std::memset (storage.base, 0x5a, Memory::slotBytes);

    memory.populateBandsInUse (mapping, layer);

    for (size_t i = 0; i < Memory::slotBytes; ++i)
        ASSERT_EQ (storage.base[i], std::byte { 0x5a }) << "byte " << i;

    for (const int band : { 0, 4 })
    {
        const auto region = regionOf (memory, numVoices, band, layer);
        EXPECT_EQ ((size_t) ResidentPages::count (region.start, region.bytes), ResidentPages::of (region.start, region.bytes).size())
            << "band " << band;
    }

    EXPECT_EQ (residentOutside (memory, { regionOf (memory, numVoices, 0, layer), regionOf (memory, numVoices, 4, layer) }), 0);

    // A band switched on later is populated on the next call, the others are left as they are.
    mapping.eqBands.getReference (2).setOn (true);
    memory.populateBandsInUse (mapping, layer);
    const auto added = regionOf (memory, numVoices, 2, layer);
    EXPECT_EQ ((size_t) ResidentPages::count (added.start, added.bytes), ResidentPages::of (added.start, added.bytes).size());
}
