#include "engine/voice/KivVoiceGroupProcessor.h"
#include "support/KivStateRig.h"
#include "support/ResidentPages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The voice groups' EQ filter memory for a band becomes resident off the audio thread as soon as
// a live mapping uses the band, whichever way the band was switched on: the audio thread's first
// note with the band then finds its pages there.
namespace
{
    // Switches the band on without an edit scope, so that nothing is told: what a case's own way of
    // writing then has to pass on.
    void switchOnQuietly (EqSetting& band)
    {
        band.enabled = true;
        band.on = true;
        band.gain = -6.0f;
    }

    struct PrefaultCase
    {
        const char* name;
        int pad, mapping, band;
        int moveToGroup;   // the pad is put in this voice group first; -1 leaves it
        std::function<void (KivStateRig&, KivMapping&, int band)> write;
    };

    void PrintTo (const PrefaultCase& c, std::ostream* os) { *os << c.name; }

    class KivEqPrefaulterWrites : public ::testing::TestWithParam<PrefaultCase>
    {
    protected:
        static void SetUpTestSuite() { sharedKit = std::make_unique<KivStateRig>(); }
        static void TearDownTestSuite() { sharedKit.reset(); }

        static inline std::unique_ptr<KivStateRig> sharedKit;
    };
}

TEST_P (KivEqPrefaulterWrites, MakeTheBandsPagesResident)
{
    const auto& c = GetParam();
    auto& kit = *sharedKit;
    auto& pad = kit.sampler.getPad (c.pad);
    auto& mapping = pad.mappings[c.mapping];

    if (c.moveToGroup >= 0)
        pad.voicegroup = c.moveToGroup;

    const int group = pad.voicegroup.load();
    ASSERT_TRUE (juce::isPositiveAndBelow (group, KivKitShape::numVoiceGroups));
    const auto& memory = kit.engine.voiceGroups[(size_t) group]->getEqMemory();

    // Every voice's filter of that band for the layer that plays the mapping.
    const auto first = memory.storageFor (0, c.mapping);
    const auto last = memory.storageFor (KivKitShape::voicesPerGroup - 1, c.mapping);
    const auto* start = first.base + (size_t) c.band * first.bandStride;
    const auto bytes = (size_t) (last.base + (size_t) c.band * last.bandStride + KivLayerEqMemory::slotBytes - start);
    const auto pages = ResidentPages::of (start, bytes).size();

    ASSERT_GT (pages, 0u);
    ASSERT_EQ (ResidentPages::count (start, bytes), 0) << "resident before the band was used";

    c.write (kit, mapping, c.band);

    EXPECT_EQ ((size_t) ResidentPages::count (start, bytes), pages);
}

INSTANTIATE_TEST_SUITE_P (Ways, KivEqPrefaulterWrites, ::testing::Values (
    PrefaultCase { "the editor's EQ switches the band on", 3, 1, 2, -1,
                   [] (KivStateRig&, KivMapping& mapping, int band)
                   {
                       const KivEqEditSequence::Edit edit (&mapping.eqEdits);
                       auto& setting = mapping.eqBands.getReference (band);
                       setting.setEnabled (true);
                       setting.setOn (true);
                   } },
    PrefaultCase { "bands copied in (a pad applied, the EQ applied to all mappings)", 9, 4, 4, -1,
                   [] (KivStateRig&, KivMapping& mapping, int band)
                   {
                       KivMapping source;
                       switchOnQuietly (source.eqBands.getReference (band));
                       mapping.copyEqBands (source.eqBands.begin(), source.eqBands.size());
                   } },
    PrefaultCase { "a kit read", 17, 6, 0, -1,
                   [] (KivStateRig& kit, KivMapping& mapping, int band)
                   {
                       auto& setting = mapping.eqBands.getReference (band);
                       switchOnQuietly (setting);
                       const auto state = kit.writeState();
                       setting.enabled = false;
                       kit.restore (state);
                       kit.settle();
                       ASSERT_TRUE (setting.enabled) << "the kit read switched the band on";
                   } },
    PrefaultCase { "the host prepares after the pad moved to another voice group", 40, 7, 3, 12,
                   [] (KivStateRig& kit, KivMapping& mapping, int band)
                   {
                       switchOnQuietly (mapping.eqBands.getReference (band));
                       kit.engine.prefaultEqBands();
                   } },
    PrefaultCase { "the message thread finds the pad moved to another voice group", 52, 5, 1, 30,
                   [] (KivStateRig& kit, KivMapping& mapping, int band)
                   {
                       switchOnQuietly (mapping.eqBands.getReference (band));
                       kit.engine.deliverPendingWork();
                   } }));
