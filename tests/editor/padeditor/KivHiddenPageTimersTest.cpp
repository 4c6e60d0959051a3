// The timers of the editor's pages in the real editor: a page that is hidden (the pad editor
// behind the pad grid, a pad editor page not chosen, the pad list's tab not on) runs no timer, and
// a page shown again is current at once, even where something changed while it was hidden.

#include "editor/browsers/KivSampleBrowserComponent.h"
#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/pads/KivBottomComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/pads/KivPadListViewComponent.h"
#include "editor/shell/KivSubComponent.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

namespace
{
    struct PadEditorTimers
    {
        explicit PadEditorTimers (KivEditorTestRig& r) : rig (r), page (*r.content().padGrid->padEditor) {}

        KivKnobModComponent& volumeRing() const { return *page.mappingDetails->modulationRings->ringOver (page.mappingDetails->volume); }

        // Every timer of the pad editor's pages, by name, with whether it runs now.
        std::vector<std::pair<juce::String, bool>> running() const
        {
            std::vector<std::pair<juce::String, bool>> list;
            auto& details = *page.mappingDetails;
            for (const auto& [name, knob] : { std::pair<const char*, juce::Component*> { "TUNE", &details.tune }, { "VOLUME", &details.volume },
                                              { "CUTOFF", &details.cutoff }, { "DECAY", &details.ampDecay } })
                list.push_back ({ juce::String ("ring over ") + name, details.modulationRings->ringOver (*knob)->isTicking() });
            list.push_back ({ "amp envelope", page.adsrOverlay->isTicking() });
            list.push_back ({ "mod envelope 1", page.envOverlay->envelope1->isTicking() });
            list.push_back ({ "LFO rate ring", page.lfoOverlay->controls.rateModulation.isTicking() });
            list.push_back ({ "record page", page.recordOverlay->isTicking() });
            if (auto* graph = page.eqOverlay->getGraph())
                list.push_back ({ "graphic EQ", graph->isTicking() });
            return list;
        }

        // Which timers run: those named, and no other.
        void expectRunning (const juce::StringArray& names, const char* when) const
        {
            for (const auto& [name, isRunning] : running())
                EXPECT_EQ (isRunning, names.contains (name) || (name.startsWith ("ring over") && names.contains ("rings")))
                    << name << ", " << when;
        }

        void clickPageButton (int padEditorPage)
        {
            const auto& pages = KivMappingDetailsComponent::pageOfButton;
            const auto index = (int) (std::find (std::begin (pages), std::end (pages), padEditorPage) - std::begin (pages));
            rig.click (*page.mappingDetails->pageButtons[index]);
            ASSERT_EQ (page.getCurrentPage(), padEditorPage);
        }

        KivEditorTestRig& rig;
        KivPadEditorComponent& page;
    };

    void setMatrixSlot (Params& params, int slot, float source, float destination, float intensity)
    {
        using namespace KivConstants::MappingStem;
        const auto set = [&params] (const juce::String& stem, float realValue)
        {
            auto* p = params.getParameter (makeMappingParameterId (stem, 0, 0));
            ASSERT_NE (p, nullptr);
            p->setValueNotifyingHost (p->convertTo0to1 (realValue));
        };
        set (matrixSource[(size_t) slot], source);
        set (matrixDestination[(size_t) slot], destination);
        set (matrixIntensity[(size_t) slot], intensity);
    }
}

TEST (KivHiddenPageTimers, ThePadEditorsTimersRunOnlyOnTheShownPage)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& content = rig.content();
    auto& grid = *content.padGrid;
    PadEditorTimers timers (rig);
    ASSERT_FALSE (grid.isPadEditorShown());
    timers.expectRunning ({}, "the pad editor closed");

    // EDIT opens it on the sample page: the details strip's rings and the amp envelope.
    rig.click (content.bottomPanel->edit);
    ASSERT_TRUE (grid.isPadEditorShown());
    ASSERT_EQ (timers.page.getCurrentPage(), (int) KivPadEditorComponent::samplePage);
    timers.expectRunning ({ "rings", "amp envelope" }, "the sample page");

    timers.clickPageButton (KivPadEditorComponent::eqPage);
    ASSERT_NE (timers.page.eqOverlay->getGraph(), nullptr);
    timers.expectRunning ({ "rings", "graphic EQ" }, "the EQ page");

    timers.clickPageButton (KivPadEditorComponent::envelopePage);
    timers.expectRunning ({ "rings", "mod envelope 1" }, "the envelope page");

    timers.clickPageButton (KivPadEditorComponent::lfoPage);
    timers.expectRunning ({ "rings", "LFO rate ring" }, "the LFO page");

    timers.clickPageButton (KivPadEditorComponent::recordPage);
    timers.expectRunning ({ "rings", "record page" }, "the record page");

    timers.clickPageButton (KivPadEditorComponent::samplePage);
    rig.click (*timers.page.closeButton);
    ASSERT_FALSE (grid.isPadEditorShown());
    timers.expectRunning ({}, "closed again");
}

TEST (KivHiddenPageTimers, AModulationRingShownAgainShowsWhatTheMatrixChangedWhileItWasHidden)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& content = rig.content();
    auto& params = rig.core->getParams();
    const auto& mapping = rig.core->getSampler().getMapping (0, 0);
    PadEditorTimers timers (rig);
    auto& ring = timers.volumeRing();

    rig.click (content.bottomPanel->edit);
    ASSERT_TRUE (ring.isTicking());
    EXPECT_FALSE (ring.getBands().visible) << "no slot reaches VOLUME";

    // A few ticks on, its next look at the slots is many ticks away.
    for (int t = 0; t < 5; ++t)
        ring.tick();
    rig.click (*timers.page.closeButton);
    ASSERT_FALSE (ring.isTicking());

    // While the pad editor is closed, slot 2 starts moving VOLUME ("LFO Bipolar", "Volume").
    setMatrixSlot (params, 2, 4.0f, 1.0f, 0.75f);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return mapping.matrixdestination[2].load() == 1; }));
    EXPECT_FALSE (ring.isTicking()) << "a change while hidden starts nothing";

    // Shown again, the ring draws the slot's range at once, before any tick of its timer.
    rig.click (content.bottomPanel->edit);
    ASSERT_TRUE (ring.isTicking());
    ASSERT_TRUE (ring.isTargeted());
    const auto bands = ring.getBands();
    ASSERT_TRUE (bands.visible);
    EXPECT_NEAR (bands.hi - bands.value, juce::jmin (0.5f, 1.0f - bands.value), 1e-5);

    // And the slot's end while hidden takes the range away at once too.
    rig.click (*timers.page.closeButton);
    setMatrixSlot (params, 2, 4.0f, 0.0f, 0.75f);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return mapping.matrixdestination[2].load() == 0; }));
    rig.click (content.bottomPanel->edit);
    EXPECT_FALSE (ring.isTargeted());
    EXPECT_FALSE (ring.getBands().visible);
}

TEST (KivHiddenPageTimers, ThePadListsTimerRunsOnlyOnItsTabAndOpensWithoutStaleFlashes)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& content = rig.content();
    auto& browser = *content.sampleBrowser;
    auto& list = *content.padList;
    rig.click (browser.samplesTab);
    ASSERT_EQ (browser.getTab(), 1);
    EXPECT_FALSE (list.isTicking());
    EXPECT_TRUE (browser.isTicking()) << "the column itself shows";

    // A pad played while the tab is off raises its flag; the tab opens without flashing it.
    auto* mixTab = browser.extraTabs[0];
    ASSERT_EQ (mixTab->text, "MIX");
    rig.core->getSampler().getPad (3).noteOnFlagList.store (true);
    rig.click (*mixTab);
    ASSERT_TRUE (list.isShowing());
    EXPECT_TRUE (list.isTicking());
    EXPECT_FALSE (list.getList().getRowOfPad (3).getFlash().isActive());
    EXPECT_FALSE (rig.core->getSampler().getPad (3).noteOnFlagList.load());

    // Played while it shows, the row flashes.
    rig.core->getSampler().getPad (3).noteOnFlagList.store (true);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return list.getList().getRowOfPad (3).getFlash().isActive(); }));

    rig.click (browser.samplesTab);
    EXPECT_FALSE (list.isTicking());
}
