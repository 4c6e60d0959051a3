// The top bar's MIDI menu, page choice and settings button, and the automation page's twelve
// knobs, inside the real editor.

#include "editor/shell/KivAutomationViewComponent.h"
#include "editor/shell/KivSubComponent.h"
#include "model/KivConstants.h"
#include "model/KivSampler.h"
#include "model/ViewState.h"
#include "model/params/Params.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    using namespace KivConstants;

    // Stands in for a host: it records each parameter change as an index and value, and counts
    // gesture begins and ends.
    struct HostLog : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.add ({ index, value }); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }

        juce::Array<std::pair<int, float>> changes;
        int begins = 0, ends = 0;
    };

    // Returns the parameter's normalised value, the one a host sees.
    float value (KivEditorTestRig& rig, const juce::String& id)
    {
        return rig.core->getParams().getParameter (id)->getValue();
    }

    // Gives the host index that HostLog entries carry, so changes can be matched to one parameter.
    int indexOf (KivEditorTestRig& rig, const juce::String& id)
    {
        return rig.core->getParams().getParameter (id)->getParameterIndex();
    }
}

TEST (KivTopBar, MidiMenuItemsShowAndSwitchTheirParameters)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& bar = *rig.content().topBar;
    auto& params = rig.core->getParams();

    // At 0.7 the Lock item shows ticked, as the first menu listing below expects.
    params.getParameter (GlobalStem::midiClock)->setValueNotifyingHost (0.7f);
    // Writes each menu item as its text, then " *" if it is ticked, then its id, for example "Lock
    // *2".
    auto texts = [] (const juce::PopupMenu& menu) {
        juce::StringArray result;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            result.add (it.getItem().text + (it.getItem().isTicked ? " *" : "") + juce::String (it.getItem().itemID));
        return result;
    };
    EXPECT_EQ (texts (bar.createMidiMenu()), juce::StringArray ("Clear1", "Lock *2", "Edit selected pad3"));

    HostLog host;
    rig.core->addListener (&host);

    // Choosing the ticked Lock item turns it off, setting the clock parameter to 0.
    bar.midiMenuChosen (KivTopBarControls::midiLockItem);
    EXPECT_EQ (value (rig, GlobalStem::midiClock), 0.0f);

    // Edit selected pad flips panelMode between 1 and 0 on each choice, and its tick follows the
    // value.
    bar.midiMenuChosen (KivTopBarControls::editSelectedPadItem);
    EXPECT_EQ (value (rig, GlobalStem::panelMode), 1.0f);
    EXPECT_EQ (texts (bar.createMidiMenu()), juce::StringArray ("Clear1", "Lock2", "Edit selected pad *3"));
    bar.midiMenuChosen (KivTopBarControls::editSelectedPadItem);
    EXPECT_EQ (value (rig, GlobalStem::panelMode), 0.0f);

    // Clears earlier changes, so only those made by Clear are counted.
    host.changes.clear();
    bar.midiMenuChosen (KivTopBarControls::midiClearItem);
    EXPECT_EQ (value (rig, GlobalStem::midiClear), 0.0f) << "Clear leaves it at 0";
    const auto clear = indexOf (rig, GlobalStem::midiClear);
    juce::Array<float> seen;
    for (auto& [index, v] : host.changes)
        if (index == clear)
            seen.add (v);
    // Clear acts like a momentary button: it sends 1 and then 0, so the parameter ends at 0 while
    // a host that records still sees the press.
    EXPECT_EQ (seen, juce::Array<float> ({ 1.0f, 0.0f })) << "a recording host sees the 1 and the 0";

    // Ids 0 and 99 are not menu items; choosing them must change nothing, and the clock parameter
    // stays at 0.
    bar.midiMenuChosen (0);
    bar.midiMenuChosen (99);
    rig.core->removeListener (&host);
    EXPECT_EQ (value (rig, GlobalStem::midiClock), 0.0f);
}

TEST (KivTopBar, MidiMenuButtonOpensOneMenuPerPress)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& bar = *rig.content().topBar;

    // Each shown menu is a window of its own on the desktop.
    auto& desktop = juce::Desktop::getInstance();
    // Each open menu is a window of its own on the desktop, so the desktop count tells how many
    // menus are open.
    const auto before = desktop.getNumComponents();

    // The button's own handler, counted: the release must reach it (and be turned away there).
    int notified = 0;
    // Wraps the button's own handler to count its calls, and restores it after the check.
    auto handler = bar.midiMenu.onClick;
    bar.midiMenu.onClick = [&] { ++notified; handler(); };

    rig.input().press (bar.midiMenu);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return desktop.getNumComponents() == before + 1; }));
    rig.input().release (bar.midiMenu);
    // The handler runs on both the press and the release; the release must reach it and be turned
    // away, opening no second menu.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return notified == 2 && ! bar.midiMenu.getToggleState(); }))
        << notified << " notifications";
    ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
    EXPECT_EQ (desktop.getNumComponents(), before + 1) << "the release opens no second menu";
    bar.midiMenu.onClick = handler;

    // True means the one menu opened by the press was still open.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return desktop.getNumComponents() == before; }));
}

TEST (KivTopBar, PageChoiceSelectsTheFirstPadOfThePageUnlessTheCurrentPadIsOnIt)
{
    struct Case { float padsMode; int current, page, expected; };
    // Pad and page choices per case: pad 37 is on page 3 when a page holds 16 pads. Choosing page
    // 2 then selects its first pad, (2 - 1) * 16 = 16, while choosing page 3 keeps pad 37.
    const Case cases[] = {
        { 0.0f, 37, 2, 16 }, // 16 pads: page 2 starts at pad 16
        { 0.0f, 37, 3, 37 }, // pad 37 already on page 3
        { 0.5f, 5, 2, 32 },  // 32 pads: page 2 starts at 32
        { 0.5f, 40, 1, 0 },
    };

    KivEditorTestRig rig;
    rig.openEditor();
    auto& content = rig.content();
    auto& params = rig.core->getParams();

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + juce::String (c.padsMode) + " current " + juce::String (c.current) + " page " + juce::String (c.page));
        params.getParameter (GlobalStem::numberOfPadsMode)->setValueNotifyingHost (c.padsMode);
        // Mode 0 gives 4 pages of 16 pads and mode 0.5 gives 2 pages of 32; mode 1 at the end
        // gives a single page.
        const auto pages = c.padsMode == 0.0f ? 4 : 2;
        const auto padsPerPage = 64 / pages;
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return content.topBar->padPage.getNumItems() == pages; }));
        // The new items come with a page chosen by notification, which must reach the editor before
        // the player's own choice; and the combo follows a selected pad on its timer, so a player
        // chooses from a combo that shows the current pad's page (choosing that same page changes
        // nothing and tells nobody).
        ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
        content.padGrid->padSelected (c.current);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] {
            // The combo's ids count pages from 1: pad 40 with 32 pads a page is on page 40 / 32 +
            // 1 = 2.
            return content.topBar->padPage.getSelectedId() == c.current / padsPerPage + 1;
        }));
        // A synchronous notification, so the pad it selects can be checked straight after the
        // call.
        content.topBar->padPage.setSelectedId (c.page, juce::sendNotificationSync);
        EXPECT_EQ (content.padGrid->getCurrentPad(), c.expected);
        EXPECT_EQ (content.bottomPanel->getCurrentPad(), c.expected);
    }

    params.getParameter (GlobalStem::numberOfPadsMode)->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return content.topBar->padPage.getNumItems() == 1; }));
    // With one page, the combo holds a single item and shows id 1.
    EXPECT_EQ (content.topBar->padPage.getSelectedId(), 1);
}

// The grid moves to another page of 16 pads without the combo: the combo must come to show it,
// and showing it must not select a pad of its own.
TEST (KivTopBar, ThePageComboShowsThePageTheGridMovedTo)
{
    KivEditorTestRig rig;
    // The processor is prepared so that processBlock can run the host's note below.
    rig.core->setRateAndBufferSizeDetails (48000.0, 256);
    rig.core->prepareToPlay (48000.0, 256);
    auto& params = rig.core->getParams();

    // Every pad gets key 90 except pad 19, which gets key 77, so a note 77 under MIDI SELECT can
    // select only pad 19.
    for (int pad = 0; pad < 64; ++pad)
        params.setPadParameter (PadStem::midiKey, pad, (float) (pad == 19 ? 77 : 90));

    rig.openEditor();
    auto* content = &rig.content();
    auto shownPage = [&] { return content->topBar->padPage.getText(); };
    // Waits for the combo's text to change, then requires the grid and the bottom panel to be on
    // the given pad at once.
    auto showsPage = [&] (const char* page, int pad) {
        return KivEditorTestRig::waitUntil ([&] { return shownPage() == page; })
            && content->padGrid->getCurrentPad() == pad && content->bottomPanel->getCurrentPad() == pad;
    };

    // The bottom panel's right arrow, from the last pad of page 1.
    content->padGrid->padSelected (15);
    ASSERT_TRUE (showsPage ("1", 15));
    // The step from pad 15, the last pad of page 1, to pad 16 crosses onto page 2.
    rig.click (content->bottomPanel->right);
    EXPECT_TRUE (showsPage ("2", 16)) << "shows " << shownPage() << ", pad " << content->padGrid->getCurrentPad();
    rig.click (content->bottomPanel->left);
    EXPECT_TRUE (showsPage ("1", 15)) << "shows " << shownPage();

    // MIDI SELECT and a host note on pad 20's key.
    rig.click (content->bottomPanel->midiSelect);
    // Runs the block on a thread of its own, as a host's audio thread would; it is joined before
    // the test waits for the selection.
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (juce::jmax (2, rig.core->getTotalNumOutputChannels()), 256);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 77, (juce::uint8) 100), 0);
        rig.core->processBlock (buffer, midi);
    });
    audio.join();
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return content->padGrid->getCurrentPad() == 19; }));
    EXPECT_TRUE (showsPage ("2", 19)) << "shows " << shownPage();
    // Turns MIDI SELECT off again.
    rig.click (content->bottomPanel->midiSelect);

    // The editor reopened on pad 25.
    content->padGrid->padSelected (24);
    rig.closeEditor();
    rig.openEditor();
    // The old content went with the closed editor, so the pointer is taken again from the new one.
    content = &rig.content();
    // Pad 24 is on page 24 / 16 + 1 = 2, and the new editor must show it from the start.
    EXPECT_TRUE (showsPage ("2", 24)) << "shows " << shownPage();
}

TEST (KivTopBar, SettingsButtonShowsTheSettingsPanelOnce)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& content = rig.content();
    ASSERT_FALSE (content.settingsPanel->isShowing());

    rig.click (content.topBar->settingsButton);
    EXPECT_TRUE (content.settingsPanel->isShowing());
    // The panel is a direct child of the content, not of the top bar.
    EXPECT_EQ (content.settingsPanel->getParentComponent(), &content);
    EXPECT_EQ (content.settingsPanel->getBounds(), juce::Rectangle<int> (300, 301, 800, 400));

    // A second click on the button must not add the shown panel to the content again, so the child
    // count stays the same.
    const auto children = content.getNumChildComponents();
    rig.click (content.topBar->settingsButton);
    EXPECT_EQ (content.getNumChildComponents(), children) << "a shown panel is not added again";
}

TEST (KivAutomationPanel, TwelveKnobsBoundToThePerformanceParameters)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& panel = *rig.content().automationPanel;
    EXPECT_EQ (panel.getName(), "CTRL");
    EXPECT_NE (panel.getParentComponent(), &rig.content()) << "a page of the browser column, not a child of the content";

    // Tab 3 of the browser column is the CTRL page that holds the panel.
    rig.content().sampleBrowser->setTab (3);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return panel.isShowing(); }));
    auto& params = rig.core->getParams();

    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (i);
        auto& knob = panel.getKnob (i);
        // Captions are "P " and the knob's number from 1, padded to two digits: "P 01" to "P 12".
        EXPECT_EQ (knob.captionLabel->getText(), "P " + juce::String (i + 1).paddedLeft ('0', 2));
        // The first six knobs are unipolar, the last six bipolar.
        EXPECT_EQ (knob.bipolar, i >= 6);
        // Four columns 76 pixels apart and three rows 120 apart: knob 5 is in column 1, row 1, at
        // (90, 160).
        EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (14 + 76 * (i % 4), 40 + 120 * (i / 4), 76, 94));

        // A host automating the parameter moves the knob.
        params.getParameter (GlobalStem::performance[(size_t) i])->setValueNotifyingHost (0.25f);
        // Compares the knob's proportion rather than its value, so the test does not depend on the
        // knob's range.
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return std::abs (knob.valueToProportionOfLength (knob.getValue()) - 0.25) < 1.0e-3; }));
    }
}

TEST (KivAutomationPanel, AKnobDraggedByTheUserReachesTheHostAsOneGesture)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& automation = *rig.content().automationPanel;

    // Shown on the browser column's "CTRL" tab.
    rig.content().sampleBrowser->setTab (3);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return automation.isShowing(); }));
    auto& knob = automation.getKnob (11);

    HostLog host;
    rig.core->addListener (&host);
    // The knob's centre in window coordinates, where the rig's mouse input is given.
    const auto centre = rig.window().getLocalPoint (&knob, knob.getLocalBounds().getCentre()).toFloat();
    rig.input().pressAt (centre);
    // Drags up in 5-pixel steps to 40 pixels above the centre, so the value is sent many times
    // during one drag.
    for (int dy = 5; dy <= 40; dy += 5)
        rig.input().dragTo (centre.translated (0.0f, (float) -dy));
    rig.input().releaseAt (centre.translated (0.0f, -40.0f));
    rig.core->removeListener (&host);

    const auto index = indexOf (rig, GlobalStem::performance[11]);
    // An upward drag must leave the value above 0.5.
    EXPECT_GT (value (rig, GlobalStem::performance[11]), 0.5f);
    // The whole drag must reach the host as one gesture: one begin and one end around all the
    // changes.
    EXPECT_EQ (host.begins, 1);
    EXPECT_EQ (host.ends, 1);
    EXPECT_FALSE (host.changes.isEmpty());
    // Each change the host saw must belong to this knob's parameter.
    for (auto& change : host.changes)
        EXPECT_EQ (change.first, index);
}
