/*
 * Tests the field catalogue that ties each pad and mapping setting to its storage. They check that
 * every ordering lists each row once, with row counts matching the parameter layout. They check
 * that no two rows share a stem or reach the same field. They also check how each conversion
 * stores a value into float, int and bool atomics, and that reset() writes only the rows that have
 * a reset value.
 */
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/catalogue/KivFieldCatalogue.h"
#include "model/params/KivMappingParameterLayout.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    namespace Catalogue = KivFieldCatalogue;

    TEST (FieldCatalogue, EveryOrderHoldsItsRowsExactlyOnce)
    {
        // ordersArePermutations fills this with a description when it fails, and the description
        // is streamed into the failure message.
        juce::String problem;
        EXPECT_TRUE (Catalogue::ordersArePermutations (problem)) << problem;

        // Expected counts are 32 pad rows, one mapping row per mapping parameter and 25 entries in
        // the pad apply order.
        EXPECT_EQ (Catalogue::padRows().size(), 32u);
        EXPECT_EQ ((int) Catalogue::mappingRows().size(), KivMappingParameterLayout::parametersPerMapping());
        EXPECT_EQ (Catalogue::padApplyOrder().size(), 25u);
        // The stem order has one more entry than the rows because it also includes the path stem.
        EXPECT_EQ (Catalogue::mappingStemOrder().size(), Catalogue::mappingRows().size() + 1) << "every row and the path";
        // The path stem index must select the path entry of the stems table, or the extra stem in
        // the order would be a different one.
        EXPECT_EQ (KivConstants::mappingStems()[KivConstants::mappingPathStemIndex], KivConstants::MappingStem::path);
    }

    // Two rows that reach the same field, or share a stem, would let one setting overwrite
    // another without any order noticing.
    TEST (FieldCatalogue, StemsAndFieldsAreDistinct)
    {
        KivPad pad;
        // Fields are compared by address, and std::set::insert reports false in .second when that
        // address is already present.
        std::set<const void*> padFields;
        juce::StringArray padStems;

        for (const auto& row : Catalogue::padRows())
        {
            EXPECT_TRUE (padFields.insert (row.field (pad).address()).second) << row.stem;
            EXPECT_FALSE (padStems.contains (row.stem)) << row.stem;
            padStems.add (row.stem);
        }

        std::set<const void*> mappingFields;
        juce::StringArray mappingStems;

        for (const auto& row : Catalogue::mappingRows())
        {
            // Mapping rows are resolved against one mapping of the pad, so their addresses are
            // unique within that mapping.
            EXPECT_TRUE (mappingFields.insert (row.field (pad.mappings[2]).address()).second) << row.stem;
            EXPECT_FALSE (mappingStems.contains (row.stem)) << row.stem;
            mappingStems.add (row.stem);
        }
    }

    // The conversions as the listeners apply them, on the edges that tell them apart.
    TEST (FieldCatalogue, ConversionsIntoEachKindOfField)
    {
        // Each case stores the same value into all three kinds, so one row of the table pins down
        // a conversion for float, int and bool at once.
        std::atomic<float> real { 0.0f };
        std::atomic<int> whole { 0 };
        std::atomic<bool> flag { false };

        struct Case { KivFieldConversion conversion; float value; float intoReal; int intoWhole; bool intoFlag; };
        // The edge cases are truncate taking -2.7 to -2 and 0.9 to 0 (false), round taking -0.7 to
        // 0 while floorRound takes it to -1, and flag taking 0.5 to true while strictFlag needs
        // more than 0.5.
        const Case cases[] = {
            { KivFieldConversion::none,       0.7f,  0.7f,  0,  true },
            { KivFieldConversion::truncate,   2.7f,  2.0f,  2,  true },
            { KivFieldConversion::truncate,  -2.7f, -2.0f, -2,  true },
            { KivFieldConversion::truncate,   0.9f,  0.0f,  0,  false },
            { KivFieldConversion::round,      2.5f,  3.0f,  3,  true },
            { KivFieldConversion::round,     -0.7f,  0.0f,  0,  false },
            { KivFieldConversion::floorRound, -0.7f, -1.0f, -1, true },
            { KivFieldConversion::flag,       0.5f,  1.0f,  1,  true },
            { KivFieldConversion::strictFlag, 0.5f,  0.0f,  0,  false },
            { KivFieldConversion::strictFlag, 0.51f, 1.0f,  1,  true },
        };

        for (const auto& c : cases)
        {
            // Failures are labelled with the conversion's enum number and the input value.
            SCOPED_TRACE (juce::String ((int) c.conversion) + " " + juce::String (c.value));
            KivFieldRef (real).store (c.value, c.conversion);
            KivFieldRef (whole).store (c.value, c.conversion);
            KivFieldRef (flag).store (c.value, c.conversion);
            EXPECT_FLOAT_EQ (real.load(), c.intoReal);
            EXPECT_EQ (whole.load(), c.intoWhole);
            EXPECT_EQ (flag.load(), c.intoFlag);
        }
    }

    // reset() writes each row's reset value; a row without one keeps what the field held.
    TEST (FieldCatalogue, ResetWritesTheResetColumnAndKeepsTheRest)
    {
        // Every field first gets a marker value, 0.375 for floating rows and 1.0 for the rest, so
        // a field reset() leaves alone still shows the marker.
        KivPad pad;

        for (const auto& row : Catalogue::padRows())
            row.field (pad).store (row.parameter.kind == Catalogue::Kind::floating ? 0.375f : 1.0f, KivFieldConversion::none);

        for (const auto& row : Catalogue::mappingRows())
            row.field (pad.mappings[1]).store (row.parameter.kind == Catalogue::Kind::floating ? 0.375f : 1.0f, KivFieldConversion::none);

        // Both resets are called, so the test does not depend on whether the pad's reset also
        // covers its mappings.
        pad.reset();
        pad.mappings[1].reset();

        for (const auto& row : Catalogue::padRows())
            EXPECT_FLOAT_EQ (row.field (pad).load(),
                             row.resetValue.value_or (row.parameter.kind == Catalogue::Kind::floating ? 0.375f : 1.0f)) << row.stem;

        for (const auto& row : Catalogue::mappingRows())
            EXPECT_FLOAT_EQ (row.field (pad.mappings[1]).load(),
                             row.resetValue.value_or (row.parameter.kind == Catalogue::Kind::floating ? 0.375f : 1.0f)) << row.stem;
    }
}
