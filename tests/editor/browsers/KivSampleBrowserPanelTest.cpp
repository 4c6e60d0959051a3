/*
 * Tests the sample browser panel against a fake browser that records loads, auditions and
 * settings, and checks the preview slider's decibel text, stored preview settings and the
 * browser's text buttons. Each panel test builds a PanelRig, calls the panel's methods or flips
 * its toggles, then reads back what the fake recorded. The preview tests follow one cycle:
 * switching PREVIEW on remembers the target pad's own sample, each selection loads onto the
 * target, and switching off or changing target loads the remembered sample back.
 */
#include "BrowserTestSupport.h"
#include "FakeSampleBrowser.h"

#include "editor/browsers/KivSampleBrowserComponent.h"
#include "editor/shell/KivSharedLookAndFeel.h"
#include "model/KivConstants.h"

#include <gtest/gtest.h>

using namespace browsertest;

namespace
{
    // Members are built in declaration order, so the look and feel, fake browser and broadcaster
    // exist before the panel that is given them; the panel, declared last, is also destroyed
    // first.
    struct PanelRig
    {
        explicit PanelRig (juce::Array<juce::Component*> extras = {})
            : panel (browser, broadcaster, extras)
        {
            // This size sets the tab geometry asserted in TabsWithAndWithoutExtraPages; settle is
            // called on the navigation once the panel is laid out.
            panel.setBounds (0, 0, 324, 948);
            settle (panel.navigation);
        }

        // sendNotification makes the panel react as it would to a click on the toggle.
        void setPreview (bool on) { panel.preview.previewToggle.setToggleState (on, juce::sendNotification); }

        KivSharedLookAndFeel lookAndFeel;
        FakeSampleBrowser browser;
        juce::ActionBroadcaster broadcaster;
        KivSampleBrowserComponent panel;
    };

    using Load = FakeSampleBrowser::Load;
}

TEST (KivSampleBrowserPanel, TabsWithAndWithoutExtraPages)
{
    {
        PanelRig rig;
        EXPECT_EQ (rig.panel.firstTab.text, "PRESETS");
        // Two tabs share the width: each is 162 wide from x = 2, and the second starts at 2 + 162
        // + 2 = 166.
        EXPECT_EQ (rig.panel.firstTab.getBounds(), juce::Rectangle<int> (2, 2, 162, 26));
        EXPECT_EQ (rig.panel.samplesTab.getBounds(), juce::Rectangle<int> (166, 2, 162, 26));
        // A fresh panel opens on tab 1, the samples tab.
        EXPECT_EQ (rig.panel.getTab(), 1);
    }

    juce::Component mix ("MIX"), ctrl ("CTRL");
    PanelRig rig ({ &mix, &ctrl });
    // With extra pages the first tab reads KITS instead of PRESETS.
    EXPECT_EQ (rig.panel.firstTab.text, "KITS");
    ASSERT_EQ (rig.panel.extraTabs.size(), 2);
    EXPECT_EQ (rig.panel.extraTabs[1]->text, "CTRL");
    // Four tabs of 78 wide each step 80 from x = 2, so the fourth (CTRL) starts at 2 + 3 × 80 =
    // 242, written here as 2 × 78 + 6 + 80.
    EXPECT_EQ (rig.panel.extraTabs[1]->getBounds(), juce::Rectangle<int> (2 * 78 + 6 + 80, 2, 78, 26));

    // Index 2 is the first extra page, which takes the navigation's bounds.
    rig.panel.setTab (2);
    EXPECT_TRUE (mix.isVisible());
    EXPECT_EQ (mix.getBounds(), rig.panel.navigation.getBounds());
    rig.panel.setTab (0);
    EXPECT_FALSE (mix.isVisible());
    EXPECT_TRUE (rig.panel.navigation.isKitsMode());
    EXPECT_FALSE (rig.panel.preview.isVisible());
    // An index with no tab falls back to the samples tab rather than leaving the panel blank.
    rig.panel.setTab (9);
    EXPECT_EQ (rig.panel.getTab(), 1) << "an unknown tab shows the samples";
    EXPECT_FALSE (rig.panel.navigation.isKitsMode());
    EXPECT_TRUE (rig.panel.preview.isVisible());
}

TEST (KivSampleBrowserPanel, PreviewModeLoadsSelectionsAndRestoresTheTargetsSampleWhenSwitchedOff)
{
    PanelRig rig;
    // The fake's paths are keyed by pad and mapping; with no pad selected the target is pad 0,
    // mapping 0.
    rig.browser.paths[{ 0, 0 }] = "/kit/original.wav";

    rig.setPreview (true);
    EXPECT_TRUE (rig.browser.loads.empty()) << "no file shown yet: nothing loads";
    // Turning PREVIEW on remembers the target's sample once, but with no file selected it loads
    // nothing.
    EXPECT_EQ (rig.browser.remembered, 1);

    rig.panel.fileSelected (juce::File ("/s/a.wav"));
    rig.panel.fileSelected (juce::File ("/s/b.wav"));
    rig.setPreview (false);

    // Preview loads carry true in their last field, while the give-back of the remembered sample
    // carries false and clears the memory.
    const std::vector<Load> expected { { "/s/a.wav", 0, 0, true }, { "/s/b.wav", 0, 0, true }, { "/kit/original.wav", 0, 0, false } };
    EXPECT_EQ (rig.browser.loads, expected);
    EXPECT_EQ (rig.browser.restored, 1);
    EXPECT_EQ (rig.panel.preview.getRememberedSample(), "");

    // Switching off with nothing remembered loads nothing.
    rig.browser.loads.clear();
    // A second switch-off has no remembered sample, so neither a load nor a restore notice
    // follows.
    rig.setPreview (false);
    EXPECT_TRUE (rig.browser.loads.empty());
    EXPECT_EQ (rig.browser.restored, 1);
}

TEST (KivSampleBrowserPanel, SwitchingPreviewOnLoadsTheSelectedRowAndOffGivesTheTargetsOwnSampleBack)
{
    PanelRig rig;
    rig.browser.paths[{ 3, 1 }] = "/kit/own.wav";
    rig.panel.selectPad (3, 1);

    // With PREVIEW off a selection is only kept, and switching on later loads that kept row.
    rig.panel.fileSelected (juce::File ("/s/row.wav"));
    EXPECT_TRUE (rig.browser.loads.empty()) << "PREVIEW off: selecting loads nothing";

    rig.setPreview (true);
    ASSERT_EQ (rig.browser.loads.size(), 1u);
    EXPECT_EQ (rig.browser.loads.back(), (Load { "/s/row.wav", 3, 1, true }));
    // The target's own path is read before the row's load replaces it.
    EXPECT_EQ (rig.panel.preview.getRememberedSample(), "/kit/own.wav") << "remembered before the row replaced it";

    rig.setPreview (false);
    EXPECT_EQ (rig.browser.loads.back(), (Load { "/kit/own.wav", 3, 1, false }));
    EXPECT_EQ (rig.browser.getSamplePath (3, 1), "/kit/own.wav");
}

TEST (KivSampleBrowserPanel, AnotherTargetGetsItsOldSampleBackAndTheSameTargetChangesNothing)
{
    PanelRig rig;
    rig.browser.paths[{ 0, 0 }] = "/kit/original.wav";
    rig.setPreview (true);
    rig.panel.fileSelected (juce::File ("/s/a.wav"));

    // Reselecting the current target keeps both PREVIEW and the remembered sample.
    rig.panel.selectPad (0, 0);
    EXPECT_TRUE (rig.panel.preview.previewToggle.getToggleState());
    EXPECT_EQ (rig.panel.preview.getRememberedSample(), "/kit/original.wav");

    // A different target first gives the old target its sample back, then turns PREVIEW off and
    // takes the new pad and mapping.
    rig.panel.selectPad (5, 2);
    EXPECT_EQ (rig.browser.loads.back(), (Load { "/kit/original.wav", 0, 0, false }));
    EXPECT_FALSE (rig.panel.preview.previewToggle.getToggleState());
    EXPECT_EQ (rig.panel.getTargetPad(), 5);
    EXPECT_EQ (rig.panel.getTargetMapping(), 2);

    // A drop on a pad forgets the remembered sample without restoring it.
    rig.setPreview (true);
    rig.panel.fileSelected (juce::File ("/s/c.wav"));
    const auto loads = rig.browser.loads.size();
    // The message reaches the panel asynchronously, hence the wait below.
    rig.broadcaster.sendActionMessage (KivConstants::Message::disablePreview);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! rig.panel.preview.previewToggle.getToggleState(); }));
    EXPECT_EQ (rig.panel.preview.getRememberedSample(), "");
    EXPECT_EQ (rig.browser.loads.size(), loads);
}

TEST (KivSampleBrowserPanel, OpeningAFileLoadsItAndMakesItTheRememberedSampleInPreviewMode)
{
    PanelRig rig;
    rig.browser.paths[{ 0, 0 }] = "/kit/original.wav";
    rig.setPreview (true);
    rig.panel.fileSelected (juce::File ("/s/a.wav"));

    rig.panel.loadFile (juce::File ("/s/opened.wav"));
    EXPECT_EQ (rig.browser.loads.back(), (Load { "/s/opened.wav", 0, 0, true }));
    EXPECT_TRUE (rig.panel.preview.previewToggle.getToggleState());
    EXPECT_EQ (rig.panel.preview.getRememberedSample(), "/s/opened.wav");

    // A default File has an empty path, so the last load stays the opened file.
    rig.panel.loadFile (juce::File());
    EXPECT_EQ (rig.browser.loads.back().path, "/s/opened.wav") << "an empty path opens nothing";
}

TEST (KivSampleBrowserPanel, SelectingAuditionsTheRowOnTheTargetPadButNeverKitsSfzOrFolders)
{
    const auto folder = freshFolder ("audition");
    folder.getChildFile ("Sub").createDirectory();
    for (auto name : { "a.kivbeat", "b.sfz", "c.wav" })
        touch (folder, name);

    PanelRig rig;
    // Kits mode lists the Sub folder and the kit and SFZ files but not c.wav, and selecting any of
    // these rows neither plays nor loads.
    rig.panel.navigation.setKitsMode (true);
    rig.panel.navigation.changeDirectory (folder, {});
    ASSERT_TRUE (settle (rig.panel.navigation));
    rig.panel.selectPad (7, 1);
    rig.panel.preview.auditionToggle.setToggleState (true, juce::sendNotification);
    // The audition setting is stored as the string "1".
    EXPECT_EQ (rig.browser.getProperty ("auditionenabled"), "1");
    rig.setPreview (true);

    auto& list = rig.panel.navigation.fileList;
    ASSERT_EQ (list.rows.size(), 3) << "the kits mode lists the folder and the kit and SFZ files";

    for (int i = 0; i < 3; ++i)
        list.selectRow (i);

    EXPECT_TRUE (rig.browser.played.empty());
    EXPECT_TRUE (rig.browser.loads.empty());

    // In samples mode the rows are Sub and c.wav, so row 1 is c.wav.
    rig.panel.navigation.setKitsMode (false);
    rig.panel.navigation.changeDirectory (folder, {});
    ASSERT_TRUE (settle (rig.panel.navigation));
    rig.setPreview (true);
    list.selectRow (1);
    ASSERT_EQ (rig.browser.played.size(), 1u);
    EXPECT_EQ (rig.browser.played[0], folder.getChildFile ("c.wav").getFullPathName());
    EXPECT_EQ (rig.browser.playedPad, 7);
    // The audition plays at the preview slider's default of 0.75.
    EXPECT_FLOAT_EQ (rig.browser.playedVolume, 0.75f);
    EXPECT_EQ (rig.browser.loads.back(), (Load { folder.getChildFile ("c.wav").getFullPathName(), 7, 1, true }));

    // The play toggle falls back once the preview has ended, by the panel's timer, which runs
    // while the panel shows in a window.
    EXPECT_TRUE (rig.panel.preview.playButton.getToggleState());
    rig.panel.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    rig.panel.setVisible (true);
    // The fake now reports playback over, which the panel's timer reads to release the play
    // toggle.
    rig.browser.playing = false;
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! rig.panel.preview.playButton.getToggleState(); }));
    rig.panel.removeFromDesktop();
}

TEST (KivSampleBrowserPanel, SelectFileOpensItsFolderOnTheSamplesTabAndSelectsItsRow)
{
    const auto folder = freshFolder ("shown");
    for (auto name : { "a.wav", "b.wav", "c.wav" })
        touch (folder, name);

    PanelRig rig;
    rig.panel.setTab (0);
    // Selecting a file from the presets tab switches to samples, lists its folder and selects
    // c.wav at index 2 of a, b, c.
    rig.panel.selectFile (folder.getChildFile ("c.wav"));
    ASSERT_TRUE (settle (rig.panel.navigation));
    EXPECT_EQ (rig.panel.getTab(), 1);
    EXPECT_EQ (rig.panel.navigation.fileList.currentIndex, 2);
    EXPECT_TRUE (rig.panel.navigation.fileList.rows[2]->isSelected);
}

TEST (KivSamplePreview, VolumeTextIsTheGainInDecibels)
{
    KivSharedLookAndFeel lookAndFeel;
    KivFileBrowserSliderComponent slider;

    struct Shown { double value; const char* text; };
    // The cases trace dB = 20 × log10(value / 0.75): 0.75 gives 0.0, 1.0 gives 20 × log10(1.333) ≈
    // 2.5, 0.375 gives ≈ −6.0, and 0 is shown as −100.0.
    for (const auto& c : { Shown { 0.75, "0.0 dB" }, Shown { 1.0, "2.5 dB" }, Shown { 0.0, "-100.0 dB" }, Shown { 0.375, "-6.0 dB" } })
        EXPECT_EQ (slider.getTextFromValue (c.value), juce::String (c.text)) << c.value;

    struct Typed { const char* text; double value; };
    // Typed text inverts the same curve and clamps to 0..1: −6 dB gives 0.75 × 10^(−0.3) ≈ 0.3759,
    // +3 dB would be ≈ 1.06 and clamps to 1.0, and −100 or −250 dB land at or near 0.
    for (const auto& c : { Typed { "-6", 0.3759 }, Typed { "3", 1.0 }, Typed { "-100", 0.0 }, Typed { "-250 dB", 0.0 }, Typed { "0 dB", 0.75 } })
    {
        slider.setValue (slider.getValueFromText (c.text), juce::dontSendNotification);
        EXPECT_NEAR (slider.getValue(), c.value, 0.001) << c.text;
    }
}

TEST (KivSamplePreview, SettingsAreReadBackAndBadStoredVolumesGiveUnity)
{
    KivSharedLookAndFeel lookAndFeel;
    FakeSampleBrowser browser;

    // A bare callback standing in for the panel, so the preview component can be built alone; it
    // counts only remember notices.
    struct NoPanel : IPlaySampleCallback
    {
        void playSample (float) override {}
        void stopSample() override {}
        void setLoadOnSelect (bool) override {}
        void targetSampleRemembered() override { ++remembered; }
        void targetSampleRestored() override {}
        int remembered = 0;
    } panel;

    // Zero, negative and non-numeric stored volumes all give the 0.75 default, while a valid 0.5
    // is kept.
    for (const auto& [stored, expected] : { std::pair<const char*, double> { "0", 0.75 }, { "-1", 0.75 }, { "loud", 0.75 }, { "0.5", 0.5 } })
    {
        browser.settings["previewvolumeproperty"] = stored;
        KivSamplePreviewComponent preview (panel, browser);
        EXPECT_NEAR (preview.volumeSlider.getValue(), expected, 1e-6) << stored;
        // The preview writes back the volume it settled on, so a bad stored value is replaced.
        EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return browser.settings["previewvolumeproperty"] == juce::String (expected); }));
    }

    {
        // Each block builds a new preview on the same fake settings, so the audition toggle's
        // state carries from one instance to the next.
        KivSamplePreviewComponent preview (panel, browser);
        EXPECT_FALSE (preview.auditionToggle.getToggleState());
        preview.auditionToggle.setToggleState (true, juce::sendNotification);
    }
    {
        KivSamplePreviewComponent preview (panel, browser);
        EXPECT_TRUE (preview.auditionToggle.getToggleState());
        preview.auditionToggle.setToggleState (false, juce::sendNotification);
        // Switching audition off stores an empty string, not "0".
        EXPECT_EQ (browser.settings["auditionenabled"], "");

        preview.rememberTargetSample ("/first.wav");
        preview.rememberTargetSample ("/second.wav");
        // While a sample is remembered, a second remember is ignored and the panel is told only
        // once.
        EXPECT_EQ (preview.getRememberedSample(), "/first.wav");
        EXPECT_EQ (panel.remembered, 1);
    }
}

TEST (KivFileBrowserWidgets, TextButtonsColourAndNotifyAsTheirModeSays)
{
    KivSharedLookAndFeel lookAndFeel;
    KivFileBrowserTextButton button ("KITS", false);
    button.isHovered = true;
    EXPECT_EQ (button.getFillColour().getARGB(), 0xff575757u) << "hovered off colour moves a sixth towards white";

    juce::Component parent;
    parent.setSize (200, 100);
    KivFileBrowserTextButton momentary ("B", true);
    int momentaryCalls = 0;
    momentary.onClick = [&] { ++momentaryCalls; };

    // The press and release below are sent straight to the button's mouse handlers.
    for (auto* b : { &momentary })
    {
        parent.addAndMakeVisible (b);
        b->setBounds (0, 0, 50, 20);
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys::leftButtonModifier,
                                      1.0f, 0.0f, 0.0f, 0.0f, 0.0f, b, b, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
        b->mouseDown (press);
        // The release is moved to (5, 5), inside the 50 × 20 bounds, so it counts as a release
        // over the button.
        b->mouseUp (press.withNewPosition (juce::Point<float> (5.0f, 5.0f)));
    }

    EXPECT_EQ (momentaryCalls, 2) << "a momentary button notifies on press and on release";
    // A momentary button fires on both press and release and never stays toggled on.
    EXPECT_FALSE (momentary.getToggleState());
}
