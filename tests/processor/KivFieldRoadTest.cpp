#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivPad.h"
#include "model/catalogue/KivFieldCatalogue.h"
#include "model/params/KivParamIds.h"
#include "processor/KivPadApplier.h"
#include "processor/KivPropertiesBase.h"
#include "processor/document/KivKitDocumentWriter.h"
#include "support/KivStateRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

// Drives every row of the field catalogue along the whole road a setting travels: a pad
// snapshot carries it (or a host sets it, for the fields a snapshot leaves alone), the applier
// writes the parameter, the engine's listener stores it into the model field, the writer puts it
// into the kit document, and reading that document into a fresh kit brings parameter and field
// back. A row with a wrong stem, accessor, order entry or snapshot flag stops somewhere on it.
namespace
{
    namespace Catalogue = KivFieldCatalogue;

    constexpr int padIndex = 5;
    constexpr int mappingIndex = 3;

    // A value the parameter can hold exactly, away from its default, and for continuous rows
    // different from every other row's (row number k), so that two rows sharing a field show.
    // The sample window keeps its positions in order, so that no rule of the window has
    // anything to correct.
    float roadValue (const juce::String& stem, const Catalogue::ParameterShape& shape, float defaultValue, int k)
    {
        namespace Stem = KivConstants::MappingStem;

        const std::map<juce::String, float> window {
            { Stem::truncateStart, 0.125f }, { Stem::start, 0.25f }, { Stem::loopStart, 0.375f },
            { Stem::loopEnd, 0.625f }, { Stem::end, 0.75f }, { Stem::truncateEnd, 0.875f }
        };

        if (const auto found = window.find (stem); found != window.end())
            return found->second;

        switch (shape.kind)
        {
            case Catalogue::Kind::boolean:
                return defaultValue >= 0.5f ? 0.0f : 1.0f;

            case Catalogue::Kind::integer:
                return defaultValue == shape.maximum ? shape.minimum : shape.maximum;

            case Catalogue::Kind::floating:
                break;
        }

        const auto normalisedDefault = (defaultValue - shape.minimum) / (shape.maximum - shape.minimum);
        const auto step = 0.00390625f * (float) k;
        return shape.minimum + (shape.maximum - shape.minimum) * (normalisedDefault < 0.5f ? 0.8125f - step : 0.1875f + step);
    }

    // What the parameter makes of the value (a float range with an interval snaps it).
    float asParameterHoldsIt (juce::RangedAudioParameter& parameter, float value)
    {
        return parameter.convertFrom0to1 (parameter.convertTo0to1 (value));
    }

    float realValue (juce::RangedAudioParameter& parameter)
    {
        return parameter.convertFrom0to1 (parameter.getValue());
    }

    constexpr float tolerance = 1.0e-4f;

    class FieldRoad : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()    { rig = std::make_unique<KivStateRig>(); }
        static void TearDownTestSuite() { rig.reset(); }

        void SetUp() override { rig->reset(); }

        juce::RangedAudioParameter& padParameter (const Catalogue::PadRow& row)
        {
            return *rig->params.getParameter (makePadParameterId (row.stem, padIndex));
        }

        juce::RangedAudioParameter& mappingParameter (const Catalogue::MappingRow& row)
        {
            return *rig->params.getParameter (makeMappingParameterId (row.stem, padIndex, mappingIndex));
        }

        KivPad& livePad() { return rig->sampler.getPad (padIndex); }
        KivMapping& liveMapping() { return rig->sampler.getMapping (padIndex, mappingIndex); }

        static inline std::unique_ptr<KivStateRig> rig;
    };

    TEST_F (FieldRoad, EveryRowTravelsFromSnapshotToDocumentAndBack)
    {
        std::map<const void*, float> expected;   // by row

        // 1. The snapshot: every field a snapshot carries at its road value.
        KivPad snapshot (livePad());
        snapshot.index = padIndex;
        snapshot.numMappings = KivKitShape::mappingsPerPad;

        int k = 0;

        for (const auto& row : Catalogue::padRows())
        {
            // A locked pad ignores a document; the lock travels at its default, off.
            const auto value = row.stem == KivConstants::PadStem::lockEnabled
                                   ? 0.0f
                                   : asParameterHoldsIt (padParameter (row),
                                                         roadValue (row.stem, row.parameter, Catalogue::padParameterDefault (row, padIndex), k++));
            expected[&row] = value;
            row.field (snapshot).store (value, KivFieldConversion::none);
        }

        for (const auto& row : Catalogue::mappingRows())
        {
            const auto value = asParameterHoldsIt (mappingParameter (row),
                                                   roadValue (row.stem, row.parameter, row.parameter.parameterDefault, k++));
            expected[&row] = value;
            row.field (snapshot.mappings[mappingIndex]).store (value, KivFieldConversion::none);
        }

        // 2. Snapshot -> parameter: the applier writes what a snapshot carries; the host sets
        //    the rest (routing, key, voice group, choke, mute, solo).
        KivPadApplier (rig->params, rig->sampler).applyPad (snapshot);

        for (const auto& row : Catalogue::padRows())
        {
            auto& parameter = padParameter (row);

            if (! row.inSnapshot)
                parameter.setValueNotifyingHost (parameter.convertTo0to1 (expected[&row]));

            EXPECT_NEAR (realValue (parameter), expected[&row], tolerance) << "parameter of pad row " << row.stem;
        }

        for (const auto& row : Catalogue::mappingRows())
            EXPECT_NEAR (realValue (mappingParameter (row)), expected[&row], tolerance) << "parameter of mapping row " << row.stem;

        // 3. Parameter -> listener -> model field.
        for (const auto& row : Catalogue::padRows())
            EXPECT_NEAR (row.field (livePad()).load(), expected[&row], tolerance) << "field of pad row " << row.stem;

        for (const auto& row : Catalogue::mappingRows())
            EXPECT_NEAR (row.field (liveMapping()).load(), expected[&row], tolerance) << "field of mapping row " << row.stem;

        // 4. Model -> document: every value differs from its default, so every one is written.
        const KivPropertiesBase settings { juce::File() };
        const auto document = KivKitDocumentWriter (rig->params, rig->sampler, settings).createStateXml ({}, {});
        const auto* padElement = document->getChildByName ("pads")->getChildElement (padIndex);
        const auto* mappingElement = padElement->getChildByName ("mappings")->getChildElement (mappingIndex);

        for (const auto& row : Catalogue::padRows())
        {
            if (expected[&row] != Catalogue::padParameterDefault (row, padIndex))
                EXPECT_TRUE (padElement->hasAttribute (row.stem)) << "document of pad row " << row.stem;

            EXPECT_NEAR (padElement->getDoubleAttribute (row.stem, Catalogue::padParameterDefault (row, padIndex)),
                         expected[&row], tolerance) << "document of pad row " << row.stem;
        }

        for (const auto& row : Catalogue::mappingRows())
        {
            EXPECT_TRUE (mappingElement->hasAttribute (row.stem)) << "document of mapping row " << row.stem;
            EXPECT_NEAR (mappingElement->getDoubleAttribute (row.stem), expected[&row], tolerance)
                << "document of mapping row " << row.stem;
        }

        // 5. Document -> a fresh kit -> parameter and field again.
        juce::MemoryBlock block;
        KivStateBlock::write (*document, block);
        rig->reset();
        rig->restore (block);
        rig->settle();

        for (const auto& row : Catalogue::padRows())
        {
            EXPECT_NEAR (realValue (padParameter (row)), expected[&row], tolerance) << "read back: parameter of pad row " << row.stem;
            EXPECT_NEAR (row.field (livePad()).load(), expected[&row], tolerance) << "read back: field of pad row " << row.stem;
        }

        for (const auto& row : Catalogue::mappingRows())
        {
            EXPECT_NEAR (realValue (mappingParameter (row)), expected[&row], tolerance) << "read back: parameter of mapping row " << row.stem;
            EXPECT_NEAR (row.field (liveMapping()).load(), expected[&row], tolerance) << "read back: field of mapping row " << row.stem;
        }
    }
}
