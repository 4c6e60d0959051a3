/*
 * Tests KivSamplePath, a reference-counted record holding a sample path and three flags:
 * readMetaData, notify and purgeUnused. The checks cover the defaults of the path-only
 * constructor, that the four-argument constructor stores each flag where it belongs, and that a
 * record can travel in a juce::ValueTree property through a var and outlive that property.
 */
#include "model/samples/KivSamplePath.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

TEST (KivSamplePath, NewRecordPurgesAndNotifiesButReadsNoMetaData)
{
    // With only a path, the record purges and notifies but does not read metadata, and a new
    // record has no holders.
    const KivSamplePath record ("/samples/kick.wav");

    EXPECT_EQ (record.path, juce::String ("/samples/kick.wav"));
    EXPECT_TRUE (record.purgeUnused);
    EXPECT_TRUE (record.notify);
    EXPECT_FALSE (record.readMetaData);
    EXPECT_EQ (record.getReferenceCount(), 0);
}

struct FlagCase
{
    bool readMetaData, notify, purgeUnused;
};

class KivSamplePathFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P (KivSamplePathFlags, CreatorsSetAllThree)
{
    const auto& c = GetParam();
    const KivSamplePath record ("/samples/snare.wav", c.readMetaData, c.notify, c.purgeUnused);

    EXPECT_EQ (record.readMetaData, c.readMetaData);
    EXPECT_EQ (record.notify, c.notify);
    EXPECT_EQ (record.purgeUnused, c.purgeUnused);
}

// Each flag on alone, all three on, and none on, so swapping any two constructor arguments would
// fail one case.
INSTANTIATE_TEST_SUITE_P (Combinations, KivSamplePathFlags, ::testing::Values (
    FlagCase { true, false, false },
    FlagCase { false, true, false },
    FlagCase { false, false, true },
    FlagCase { true, true, true },
    FlagCase { false, false, false }));

TEST (KivSamplePath, TravelsAsAStateProperty)
{
    juce::ValueTree state ("state");
    state.setProperty ("pathmap0000", juce::var (new KivSamplePath ("/samples/hat.wav", true, false, false)), nullptr);

    auto* stored = dynamic_cast<KivSamplePath*> (state["pathmap0000"].getObject());

    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->path, juce::String ("/samples/hat.wav"));
    EXPECT_TRUE (stored->readMetaData);
    EXPECT_FALSE (stored->notify);

    // After the property is removed, this Ptr is the record's only holder, so its count is 1.
    KivSamplePath::Ptr held (stored);
    state.removeProperty ("pathmap0000", nullptr);
    EXPECT_EQ (held->getReferenceCount(), 1);
}
