// The EQ page in the real editor: page 8 of the pad editor shows it, and every pad or mapping the
// pad editor switches to re-points its graph at that mapping's bands.
#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "model/KivSampler.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

TEST (EqPageInPadEditorTest, PageEightShowsTheGraphOfTheShownPadAndMapping)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& grid = *rig.content().padGrid;
    auto& sampler = rig.core->getSampler();
    sampler.getPad (5).numMappings = 3;

    grid.showPadEditor (5);
    auto& editor = *grid.padEditor;
    editor.showPage (KivPadEditorComponent::eqPage);
    editor.mappingEditor->selectMapping (2);
    rig.waitUntil ([&] { return editor.getShownMapping() == 2; });

    auto& page = *editor.eqOverlay;
    ASSERT_EQ (page.getParentComponent(), &editor);
    EXPECT_TRUE (page.isVisible());
    ASSERT_NE (page.getGraph(), nullptr);
    EXPECT_EQ (page.getGraph()->getCurve (0)->band, &sampler.getMapping (5, 2).eqBands.getReference (0));
    EXPECT_FALSE (page.getBounds().isEmpty());
    EXPECT_EQ (page.getGraph()->getBounds(), page.getLocalBounds());

    editor.mappingEditor->selectMapping (0);
    rig.waitUntil ([&] { return editor.getShownMapping() == 0; });
    EXPECT_EQ (page.getGraph()->getCurve (0)->band, &sampler.getMapping (5, 0).eqBands.getReference (0));

    editor.showPage (KivPadEditorComponent::samplePage);
    EXPECT_EQ (page.getParentComponent(), nullptr);
}
