/*
 * Checks the editor content on a test rig. It covers where each panel and top-bar control sits
 * with the sample browser shown and hidden, what the header paints, which keys the content takes
 * and when it holds keyboard focus. It also covers how the pad page list follows the pad-count
 * parameter, which view settings outlive closing the editor, and how top-bar controls follow their
 * parameters. Each test opens its own editor through KivEditorTestRig. Changes made through the
 * core reach the view asynchronously, so those checks wait with waitUntil before reading it.
 * Painted results are checked by searching a snapshot image for a colour within a tolerance.
 */
#include "model/KivConstants.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "model/ViewState.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

namespace
{
    using R = juce::Rectangle<int>;

    struct Placement
    {
        const char* what;
        // Returns a reference, so each test reads bounds from the live component of the rig whose
        // content it passes in.
        std::function<juce::Component&(KivSubComponent&)> component;
        R withBrowser, withoutBrowser;
    };

    // The layout of the content at its logical size, as designed.
    const std::vector<Placement>& placements()
    {
        // Built once as a function-local static. Without the browser most rows move left by 284
        // (pad grid x 352 to 68, master volume 1266 to 982), while the two centred panels move by
        // half of that, 142 (300 to 158).
        static const std::vector<Placement> table {
            { "pad grid", [] (KivSubComponent& c) -> juce::Component& { return *c.padGrid; }, { 352, 40, 1034, 772 }, { 68, 40, 1034, 772 } },
            { "bottom panel", [] (KivSubComponent& c) -> juce::Component& { return *c.bottomPanel; }, { 352, 824, 1034, 166 }, { 68, 824, 1034, 166 } },
            { "settings panel", [] (KivSubComponent& c) -> juce::Component& { return *c.settingsPanel; }, { 300, 301, 800, 400 }, { 158, 301, 800, 400 } },
            { "missing samples", [] (KivSubComponent& c) -> juce::Component& { return *c.missingSamplesPanel; }, { 300, 301, 800, 400 }, { 158, 301, 800, 400 } },
            { "master volume", [] (KivSubComponent& c) -> juce::Component& { return c.topBar->masterVolume; }, { 1266, 6, 120, 26 }, { 982, 6, 120, 26 } },
            { "speaker", [] (KivSubComponent& c) -> juce::Component& { return c.topBar->speaker; }, { 1226, 6, 36, 26 }, { 942, 6, 36, 26 } },
            { "MIDI LEARN", [] (KivSubComponent& c) -> juce::Component& { return c.topBar->midiLearn; }, { 960, 6, 90, 26 }, { 676, 6, 90, 26 } },
            { "MIDI menu", [] (KivSubComponent& c) -> juce::Component& { return c.topBar->midiMenu; }, { 1056, 6, 20, 26 }, { 772, 6, 20, 26 } },
            { "settings button", [] (KivSubComponent& c) -> juce::Component& { return c.topBar->settingsButton; }, { 1195, 5, 27, 27 }, { 911, 5, 27, 27 } },
            { "pad count", [] (KivSubComponent& c) -> juce::Component& { return c.topBar->padCount; }, { 440, 6, 100, 26 }, { 156, 6, 100, 26 } },
            { "pad page", [] (KivSubComponent& c) -> juce::Component& { return c.topBar->padPage; }, { 394, 6, 44, 26 }, { 110, 6, 44, 26 } },
            { "browser toggle", [] (KivSubComponent& c) -> juce::Component& { return c.topBar->browserToggle; }, { 344, 6, 40, 26 }, { 60, 6, 40, 26 } },
        };
        return table;
    }

    // Scans the area row by row and returns on the first pixel whose red, green and blue each lie
    // within the tolerance of the wanted colour. Alpha is not compared, and an empty area returns
    // false.
    bool hasColourNear (const juce::Image& image, R area, juce::Colour wanted, int tolerance)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                if (std::abs (c.getRed() - wanted.getRed()) <= tolerance && std::abs (c.getGreen() - wanted.getGreen()) <= tolerance
                    && std::abs (c.getBlue() - wanted.getBlue()) <= tolerance)
                    return true;
            }

        return false;
    }
}

TEST (KivEditorContent, EveryPanelAndControlSitsAtItsPlaceInBothBrowserStates)
{
    KivEditorTestRig rig;
    // 1400 by 1002 is the size the table's bounds hold for; the toolbar spans it whole while the
    // browser shows.
    rig.openEditor().setSize (1400, 1002);
    auto& content = rig.content();

    for (const auto& p : placements())
        EXPECT_EQ (p.component (content).getBounds(), p.withBrowser) << p.what;

    EXPECT_EQ (content.sampleBrowser->getBounds(), R (14, 42, 324, 948));
    EXPECT_TRUE (content.sampleBrowser->isVisible());
    EXPECT_EQ (content.versionLabel->getBounds(), R (274, 4, 60, 32));
    EXPECT_TRUE (content.versionLabel->isVisible());
    EXPECT_EQ (content.toolbar->getBounds(), R (0, 0, 1400, 1002));
    EXPECT_EQ (content.toolbar->getXShift(), 0);

    // Hiding the browser narrows the toolbar by the same 284 the controls move (1400 to 1116) and
    // shifts it by -142, half of that.
    rig.click (content.topBar->browserToggle);

    for (const auto& p : placements())
        EXPECT_EQ (p.component (content).getBounds(), p.withoutBrowser) << p.what;

    EXPECT_FALSE (content.sampleBrowser->isVisible());
    EXPECT_FALSE (content.versionLabel->isVisible());
    EXPECT_EQ (content.toolbar->getBounds(), R (0, 0, 1116, 1002));
    EXPECT_EQ (content.toolbar->getXShift(), -142);
}

TEST (KivEditorContent, HeaderShowsTitleVersionAndLatencyOnlyAboveZero)
{
    KivEditorTestRig rig;
    rig.openEditor().setSize (1400, 1002);
    auto& content = rig.content();

    EXPECT_EQ (content.versionLabel->getName(), "Version Info");
    EXPECT_EQ (content.versionLabel->getText(), "V 2.9.1");

    const R latencyArea (1096, 6, 120, 26);
    // The latency mark's translucent colour as it looks once drawn over the opaque one; the looser
    // tolerance of 12 used with it allows for rounding in that blend.
    const auto latencyRed = juce::Colour (0xff212121).overlaidWith (juce::Colour (0xccff5555));
    const juce::Colour titleGrey (0xffd1d1d1);

    // At a latency of zero the mark must be absent, so its area is checked before any latency is
    // set.
    auto picture = rig.snapshot();
    EXPECT_TRUE (hasColourNear (picture, { 14, 0, 200, 40 }, titleGrey, 4)) << "title at the top left";
    EXPECT_FALSE (hasColourNear (picture, latencyArea, latencyRed, 12));

    rig.core->setLatencySamples (512);
    // The shown latency follows the core asynchronously, so each snapshot waits until the content
    // reports the new value.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return content.getShownLatency() == 512; }));
    EXPECT_TRUE (hasColourNear (rig.snapshot(), latencyArea, latencyRed, 12));

    rig.core->setLatencySamples (0);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return content.getShownLatency() == 0; }));
    EXPECT_FALSE (hasColourNear (rig.snapshot(), latencyArea, latencyRed, 12));

    // Without the browser the title reads upwards in the left strip.
    rig.click (content.topBar->browserToggle);
    picture = rig.snapshot();
    // The lower left strip must now hold the title colour, and the top left, where the title sat
    // before, must not.
    EXPECT_TRUE (hasColourNear (picture, { 0, 800, 50, 190 }, titleGrey, 4));
    EXPECT_FALSE (hasColourNear (picture, { 70, 0, 200, 38 }, titleGrey, 4));
}

TEST (KivEditorContent, TheEKeyTogglesThePadEditorOnlyWithoutModifiers)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& grid = *rig.content().padGrid;

    EXPECT_FALSE (grid.isPadEditorShown());
    // Shift or Ctrl with e is left unhandled: pressKey returns false and the pad editor stays
    // closed.
    EXPECT_FALSE (rig.pressKey (juce::KeyPress ('e', juce::ModifierKeys::shiftModifier, 'E')));
    EXPECT_FALSE (rig.pressKey (juce::KeyPress ('e', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (grid.isPadEditorShown());

    // A bare e opens the pad editor and a bare E, with no modifier flags, closes it again; a plain
    // key it does not use, such as x, is not taken.
    EXPECT_TRUE (rig.pressKey (juce::KeyPress ('e')));
    EXPECT_TRUE (grid.isPadEditorShown());
    EXPECT_TRUE (rig.pressKey (juce::KeyPress ('E')));
    EXPECT_FALSE (grid.isPadEditorShown());

    EXPECT_FALSE (rig.pressKey (juce::KeyPress ('x')));
}

TEST (KivEditorContent, TakesKeyboardFocusWhenShownAndWhenAPanelIsClicked)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& content = rig.content();
    // Focus arrives only after the editor is shown, so the test waits for the content or a child
    // of it to hold it.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return content.hasKeyboardFocus (true); }));

    // A text editor briefly added inside the content takes the focus, then is removed again before
    // the click.
    juce::TextEditor elsewhere;
    content.addAndMakeVisible (elsewhere);
    elsewhere.setBounds (500, 500, 100, 20);
    elsewhere.grabKeyboardFocus();
    content.removeChildComponent (&elsewhere);

    // A click on a panel must give the focus to the content itself (hasKeyboardFocus with false
    // excludes children), and keys then reach it.
    rig.click (*content.bottomPanel);
    EXPECT_TRUE (content.hasKeyboardFocus (false));
    EXPECT_TRUE (rig.pressKey (juce::KeyPress ('e')));
}

TEST (KivEditorContent, PadPagesFollowTheNumberOfVisiblePads)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& pages = rig.content().topBar->padPage;
    auto* mode = rig.core->getParams().getParameter (KivConstants::GlobalStem::numberOfPadsMode);
    ASSERT_NE (mode, nullptr);

    // Each case pairs a normalised pad-mode value with the page count it must give: 1.0 gives one
    // page, 0.0 four, 0.5 two. After each change the first page is selected and the last item's
    // text is the count.
    struct Case { float normalised; int items; };
    for (const auto& c : { Case { 1.0f, 1 }, Case { 0.0f, 4 }, Case { 0.5f, 2 } })
    {
        mode->setValueNotifyingHost (c.normalised);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return pages.getNumItems() == c.items; })) << c.items;
        EXPECT_EQ (pages.getSelectedId(), 1);
        EXPECT_EQ (pages.getItemText (c.items - 1), juce::String (c.items));
    }
}

TEST (KivEditorContent, TheViewSurvivesClosingAndReopening)
{
    KivEditorTestRig rig;
    rig.openEditor();
    // Tab 3 and pad 12 are set on the open editor and must come back when it reopens over the same
    // core.
    rig.content().sampleBrowser->setTab (3);
    rig.content().padGrid->showPadEditor (12);
    rig.closeEditor();

    rig.openEditor();
    EXPECT_EQ (rig.content().sampleBrowser->getTab(), 3);
    EXPECT_TRUE (rig.content().padGrid->isPadEditorShown());
    EXPECT_EQ (rig.content().padGrid->getCurrentPad(), 12);

    // The stored tab is set to 9 both before and after closing, so it is still 9 when the editor
    // reopens, whatever closing stores; the out-of-range value then falls back to tab 1.
    rig.core->getSampler().getViewState().browserTab = 9;
    rig.closeEditor();
    rig.core->getSampler().getViewState().browserTab = 9;
    rig.openEditor();
    EXPECT_EQ (rig.content().sampleBrowser->getTab(), 1) << "a stored tab outside 0..3 shows SAMPLES";
}

TEST (KivEditorContent, TopBarControlsAreBoundToTheirParameters)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& top = *rig.content().topBar;
    auto& params = rig.core->getParams();

    // Each click on MIDI LEARN flips the parameter to the other side of the 0.5 midpoint.
    rig.click (top.midiLearn);
    EXPECT_GE (params.getParameter (KivConstants::GlobalStem::midiLearn)->getValue(), 0.5f);
    rig.click (top.midiLearn);
    EXPECT_LT (params.getParameter (KivConstants::GlobalStem::midiLearn)->getValue(), 0.5f);

    // No wait follows: a normalised 1.0 must already have selected id 3, labelled 64 PADS, when
    // the call returns.
    params.getParameter (KivConstants::GlobalStem::numberOfPadsMode)->setValueNotifyingHost (1.0f);
    EXPECT_EQ (top.padCount.getSelectedId(), 3);
    EXPECT_EQ (top.padCount.getText(), "64 PADS");

    auto* volume = params.getParameter (KivConstants::GlobalStem::volume);
    // The slider's position as a proportion of its length must match the normalised 0.25 to within
    // 0.01.
    volume->setValueNotifyingHost (0.25f);
    EXPECT_NEAR (top.masterVolume.valueToProportionOfLength (top.masterVolume.getValue()), 0.25, 0.01);

    // The speaker is decoration: a click on it reaches nothing, so it never lights up.
    rig.input().press (top.speaker);
    // Read while the mouse is still down, between press and release.
    EXPECT_FALSE (top.speaker.getToggleState());
    rig.input().release (top.speaker);
}
