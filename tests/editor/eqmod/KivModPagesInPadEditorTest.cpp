// The modulation pages in the real editor's pad editor: the mapping switch re-binds the matrix
// page and re-points the details strip's modulation rings to the pad and mapping on show.
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/shell/KivSubComponent.h"
#include "model/KivConstants.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

TEST (KivModPagesInPadEditor, TheMappingSwitchRebindsTheMatrixPageAndTheStripsRings)
{
    using namespace KivConstants::MappingStem;
    KivEditorTestRig rig;
    rig.openEditor();
    auto& params = rig.core->getParams();

    const auto set = [&params] (const juce::String& stem, int pad, float realValue)
    {
        auto* p = params.getParameter (makeMappingParameterId (stem, pad, 0));
        ASSERT_NE (p, nullptr);
        p->setValueNotifyingHost (p->convertTo0to1 (realValue));
    };
    set (matrixSource[2], 2, 4.0f);       // "LFO Bipolar"
    set (matrixDestination[2], 2, 1.0f);  // "Volume"
    set (matrixIntensity[2], 2, 0.75f);

    auto& grid = *rig.content().padGrid;
    grid.showPadEditor (2);
    auto& page = *grid.padEditor;
    ASSERT_TRUE (page.mappingDetails->pressPageButton (KivPadEditorComponent::matrixPage));
    KivEditorTestRig::deliverPending();

    ASSERT_EQ (page.getCurrentPage(), (int) KivPadEditorComponent::matrixPage);
    EXPECT_TRUE (page.matrixOverlay->isShowing());
    EXPECT_EQ (page.matrixOverlay->padIndex, 2);
    EXPECT_EQ (page.matrixOverlay->rows[2].source->getText(), "LFO Bipolar");
    EXPECT_EQ (page.matrixOverlay->rows[2].destination->getText(), "Volume");

    // The ring over VOLUME shows the slot's range once its targeting check has run.
    auto* ring = page.mappingDetails->modulationRings->ringOver (page.mappingDetails->volume);
    ASSERT_NE (ring, nullptr);
    EXPECT_EQ (ring->getBounds(), page.mappingDetails->volume.getBounds());
    for (int t = 0; t < KivKnobModComponent::targetCheckTicks; ++t)
        ring->tick();
    const auto bands = ring->getBounds().isEmpty() ? KivKnobModComponent::Bands {} : ring->getBands();
    ASSERT_TRUE (bands.visible);
    EXPECT_NEAR (bands.hi - bands.value, juce::jmin (0.5f, 1.0f - bands.value), 1e-5);
    EXPECT_FALSE (page.mappingDetails->modulationRings->ringOver (page.mappingDetails->pan)->getBands().visible);

    // Another pad: the rows and the rings follow it.
    grid.showPadEditor (5);
    EXPECT_EQ (page.matrixOverlay->padIndex, 5);
    EXPECT_EQ (page.matrixOverlay->rows[2].destination->getSelectedId(), 1);
    for (int t = 0; t < KivKnobModComponent::targetCheckTicks; ++t)
        ring->tick();
    EXPECT_FALSE (ring->getBands().visible);
}
