// The pad editor page inside the real editor: opening from the grid, the key E and the pad list,
// closing with CLOSE and right clicks, its layout at the grid's size, the page switch and the
// mapping switch that re-points the strips.

#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/pads/KivPadListViewComponent.h"
#include "editor/shell/KivSubComponent.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/ViewState.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "support/KivAudioFixtures.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

namespace
{
    KivDrumPadsComponent& gridOf (KivEditorTestRig& rig) { return *rig.content().padGrid; }
    KivPadEditorComponent& pageOf (KivEditorTestRig& rig) { return *gridOf (rig).padEditor; }

    juce::Point<float> inWindow (KivEditorTestRig& rig, juce::Component& c, juce::Point<int> local)
    {
        return rig.window().getLocalPoint (&c, local).toFloat();
    }

    void rightClickAt (KivEditorTestRig& rig, juce::Point<float> p)
    {
        rig.input().pressAt (p, juce::ModifierKeys::rightButtonModifier);
        rig.input().releaseAt (p);
    }

    juce::File writeSample (const juce::String& name, int frames = 4800)
    {
        const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
        juce::WavAudioFormat wav;
        KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeBuffer (1, frames, [] (int, int) { return 0.25f; }), 48000.0, 24);
        return file;
    }
}

TEST (KivPadEditorPage, OpensFromTheGridTheKeyAndThePadListAndClosesWithCloseAndRightClicks)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& grid = gridOf (rig);
    auto& page = pageOf (rig);
    ASSERT_FALSE (grid.isPadEditorShown());

    // The key E opens it on the current pad; CLOSE closes it (once per press: the release finds
    // nothing more to do).
    grid.padSelected (5);
    rig.pressKey (juce::KeyPress ('e'));
    ASSERT_TRUE (grid.isPadEditorShown());
    EXPECT_EQ (page.currentPad, 5);
    rig.click (*page.closeButton);
    EXPECT_FALSE (grid.isPadEditorShown());
    EXPECT_FALSE (page.isVisible());

    // A double click on a pad view asks the grid's timer to open the page on that pad.
    auto& view = grid.getPadView (2);
    const juce::MouseEvent twice (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f }, {}, 0.0f, 0.0f, 0.0f,
                                  0.0f, 0.0f, &view, &view, juce::Time::getCurrentTime(), { 10.0f, 10.0f },
                                  juce::Time::getCurrentTime(), 2, false);
    view.mouseDoubleClick (twice);
    grid.step();
    ASSERT_TRUE (grid.isPadEditorShown());
    EXPECT_EQ (page.currentPad, 2);

    // A right click on the page's own background closes it.
    rightClickAt (rig, inWindow (rig, page, { 0, page.waveform->getY() + 10 }));
    EXPECT_FALSE (grid.isPadEditorShown());

    // A right click on the details strip's bare surface closes it; one on a knob does not.
    grid.showPadEditor (2);
    auto& details = *page.mappingDetails;
    rightClickAt (rig, inWindow (rig, details.volume, { 38, 40 }));
    EXPECT_TRUE (grid.isPadEditorShown()) << "a right click on a control stays with the control";
    rightClickAt (rig, inWindow (rig, details, { 40, 60 }));
    EXPECT_FALSE (grid.isPadEditorShown());

    // The pad list's row click toggles the page on the row's pad.
    grid.togglePadEditor (9);
    EXPECT_TRUE (grid.isPadEditorShown());
    EXPECT_EQ (page.currentPad, 9);
    grid.togglePadEditor (9);
    EXPECT_FALSE (grid.isPadEditorShown());
}

TEST (KivPadEditorPage, LaysItsChildrenOutAtTheGridSize)
{
    KivEditorTestRig rig;
    rig.openEditor();
    gridOf (rig).showPadEditor (0);
    auto& page = pageOf (rig);
    ASSERT_EQ (page.getBounds(), gridOf (rig).getLocalBounds());
    const auto w = page.getWidth(), h = page.getHeight(), b = h / 15;
    const auto waveTop = h / 2 - b - 74;
    const auto editorWidth = (int) ((float) w * 0.62f) - 1;

    struct Case { const char* name; juce::Component* child; juce::Rectangle<int> bounds; };
    const Case cases[] = {
        { "close", page.closeButton.get(), { w - 31, 1, 30, 105 } },
        { "waveform", page.waveform.get(), { 1, waveTop, w - 2, 294 } },
        { "overview", page.overview.get(), { 1, waveTop + 294, w - 2, b } },
        { "tabs", page.mappingEditor.get(), { 1, waveTop + 294 + b, editorWidth, 165 } },
        { "settings", page.sampleSettings.get(), { 1 + editorWidth, waveTop + 294 + b, w - editorWidth - 2, 165 } },
        { "details", page.mappingDetails.get(), { 1, 1, w - 2, waveTop - 1 } },
        { "markers", page.markersOverlay.get(), { 1, waveTop, w - 2, 294 } },
        { "fades", page.fadeOverlay.get(), { 1, waveTop, w - 2, 294 } },
        { "amp envelope", page.adsrOverlay.get(), { 1, waveTop, w - 2, 294 } },
        { "mod envelope", page.modEnvOverlay.get(), { 1, waveTop, w - 2, 294 } },
        { "LFO", page.lfoOverlay.get(), { 1, waveTop, w - 2, 294 + b + 165 } },
        { "slices", page.sliceOverlay.get(), { 1, waveTop, w - 2, 294 + b + 165 } },
        { "envelopes", page.envOverlay.get(), { 1, waveTop, w - 2, 294 + b + 165 } },
        { "matrix", page.matrixOverlay.get(), { 1, waveTop, w - 2, 294 + b } },
        { "EQ", page.eqOverlay.get(), { 1, waveTop, w - 2, 294 + b } },
        { "record", page.recordOverlay.get(), { 1, waveTop, w - 2, 294 + b } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.child->getBounds(), c.bounds) << c.name;

    // The grid is 1034 x 772 at the logical size: the numbers the layout gives there.
    EXPECT_EQ (page.waveform->getBounds(), juce::Rectangle<int> (1, 261, 1032, 294));
    EXPECT_EQ (page.mappingEditor->getBounds(), juce::Rectangle<int> (1, 606, 640, 165));
}

TEST (KivPadEditorPage, PageButtonsShowTheirOverlaysAndThePageSurvivesClosing)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& grid = gridOf (rig);
    grid.showPadEditor (0);
    auto& page = pageOf (rig);
    auto& details = *page.mappingDetails;

    struct Case { const char* button; int page; juce::Array<juce::Component*> overlays; };
    const Case cases[] = {
        { "EQ", 8, { page.eqOverlay.get() } },
        { "LFO", 3, { page.lfoOverlay.get() } },
        { "ENVs", 4, { page.envOverlay.get() } },
        { "MOD ENV", 2, { page.modEnvOverlay.get() } },
        { "MATRIX", 5, { page.matrixOverlay.get() } },
        { "SLICE", 1, { page.sliceOverlay.get() } },
        { "REC", 7, { page.recordOverlay.get() } },
        { "SAMPLE", 0, { page.adsrOverlay.get(), page.markersOverlay.get(), page.fadeOverlay.get() } },
        { "SAMPLE", 0, { page.adsrOverlay.get(), page.markersOverlay.get(), page.fadeOverlay.get() } },
    };

    const auto overlaysShown = [&]
    {
        juce::Array<juce::Component*> shown;
        for (auto* c : page.getChildren())
            for (auto* o : std::initializer_list<juce::Component*> { page.sliceOverlay.get(), page.modEnvOverlay.get(), page.envOverlay.get(), page.lfoOverlay.get(),
                             page.adsrOverlay.get(), page.fadeOverlay.get(), page.matrixOverlay.get(),
                             page.recordOverlay.get(), page.markersOverlay.get(), page.eqOverlay.get() })
                if (c == o)
                    shown.add (o);
        return shown;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        KivTextButton* button = nullptr;
        for (auto* b : details.pageButtons)
            if (b->getButtonText() == c.button)
                button = b;
        ASSERT_NE (button, nullptr);
        rig.click (*button);
        EXPECT_TRUE (button->getToggleState()) << "the pressed page button stays on";
        EXPECT_EQ (page.getCurrentPage(), c.page);
        EXPECT_EQ (overlaysShown(), c.overlays) << "overlays stacked in the page's order";
    }

    page.showPage (6);
    EXPECT_TRUE (overlaysShown().isEmpty());
    page.showPage (42);
    EXPECT_EQ (overlaysShown().size(), 3) << "an unknown page shows the sample page's overlays";

    rig.click (*details.pageButtons[4]); // MOD ENV
    rig.click (*page.closeButton);
    grid.showPadEditor (0);
    EXPECT_EQ (page.getCurrentPage(), 2);

    // Closing the editor window keeps the page in the view state; the new window shows it again.
    rig.closeEditor();
    EXPECT_EQ (rig.core->getSampler().getViewState().padEditorPage, 2);
    rig.openEditor();
    EXPECT_TRUE (gridOf (rig).isPadEditorShown());
    EXPECT_EQ (pageOf (rig).getCurrentPage(), 2);
    EXPECT_TRUE (pageOf (rig).mappingDetails->pageButtons[4]->getToggleState());
}

TEST (KivPadEditorPage, SwitchingPadsRebindsTheStripAndLeavesNoListenerBehind)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& core = *rig.core;
    auto& params = core.getParams();
    auto& grid = gridOf (rig);
    grid.showPadEditor (0);
    auto& page = pageOf (rig);
    auto& notifier = page.mappingEditor->getMultiSelection();
    const auto listened = notifier.getNumListenedParameters();
    ASSERT_GT (listened, 0);

    // A user's clicks come with the message loop running between them; a thousand switches without
    // it would only pile up the listeners' messages in JUCE's queue, which grows slow past a few
    // thousand.
    for (int i = 0; i < 1000; ++i)
    {
        grid.padSelected (i % 64);

        if (i % 64 == 63)
            KivEditorTestRig::deliverPending();
    }

    EXPECT_EQ (notifier.getNumListenedParameters(), listened);
    grid.padSelected (7);
    EXPECT_EQ (page.currentPad, 7);
    EXPECT_EQ (page.mappingDetails->getPad(), 7);
    EXPECT_EQ (core.getSampler().getViewState().selectedPad, 7);

    // The volume knob now drives pad 7's mapping and nothing of the pads shown before.
    page.mappingDetails->volume.setValue (page.mappingDetails->volume.getMinimum(), juce::sendNotificationSync);
    const auto volume = [&] (int pad) { return params.getParameterValue (makeMappingParameterId (KivConstants::MappingStem::volume, pad, 0)); };
    EXPECT_NEAR (volume (7), 0.0f, 1.0e-6f);
    EXPECT_GT (volume (6), 0.0f);
    EXPECT_GT (volume (63), 0.0f);

    // A pad whose current mapping lies beyond its mappings (left from an earlier layout) opens on
    // its last mapping.
    core.getSampler().addMapping (9);
    core.getSampler().addMapping (9);
    core.getSampler().getPad (9).currentMapping = 5;
    grid.padSelected (9);
    EXPECT_EQ (page.getShownMapping(), 2);
    EXPECT_EQ (page.mappingDetails->getMapping(), 2);

    // A multi-selection on an old pad is gone: changing pad 6's mapping 0 copies nothing.
    grid.padSelected (6);
    notifier.toggleMapping (1);
    grid.padSelected (7);
    params.setParameterValue (makeMappingParameterId (KivConstants::MappingStem::tune, 6, 0), 0.9f);
    notifier.copyPendingEdits();
    EXPECT_NE (params.getParameterValue (makeMappingParameterId (KivConstants::MappingStem::tune, 6, 1)), 0.9f);
}

TEST (KivPadEditorPage, LoadSampleRefreshesTheShownPairOnlyWhileShowing)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& core = *rig.core;
    auto& grid = gridOf (rig);
    grid.showPadEditor (3);
    auto& page = pageOf (rig);

    const auto file = writeSample ("kick.wav");
    core.getParams().setSamplePath (3, 0, file.getFullPathName(), false, true, false, false);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return page.mappingDetails->getShownPath() == file.getFullPathName(); }));
    EXPECT_TRUE (page.mappingEditor->deleteButton.isEnabled()) << "the single mapping now holds a sample";

    // Hidden, the page ignores the message; the next opening re-points everything anyway.
    rig.click (*page.closeButton);
    const auto other = writeSample ("snare.wav");
    core.getParams().setSamplePath (3, 0, other.getFullPathName(), false, true, false, false);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return core.getSampler().getMapping (3, 0).path == other.getFullPathName(); }));
    KivEditorTestRig::deliverPending();
    EXPECT_EQ (page.mappingDetails->getShownPath(), file.getFullPathName());
    grid.showPadEditor (3);
    EXPECT_EQ (page.mappingDetails->getShownPath(), other.getFullPathName());

    // A pad whose sample is missing shows its state and the page keeps working.
    core.getParams().setSamplePath (4, 0, "/nowhere/gone.wav", false, true, false, false);
    grid.padSelected (4);
    KivEditorTestRig::deliverPending();
    const auto picture = KivEditorTestRig::snapshot (page);
    EXPECT_TRUE (picture.isValid());
}
