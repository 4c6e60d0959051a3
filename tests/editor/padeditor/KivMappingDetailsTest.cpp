// The details strip of the pad editor: controls bound to the shown mapping, the filter knobs'
// dimming, the sample browser's target, and OPEN, show-in-browser and shuffle acting once per press.

#include "editor/browsers/KivSampleBrowserComponent.h"
#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/shell/KivSubComponent.h"
#include "editor/shell/platform/KivBoundedRandom.h"
#include "editor/shell/platform/KivDesktopOpener.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/ViewState.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "support/KivAudioFixtures.h"
#include "support/KivEditorTestRig.h"
#include "editor/padeditor/KivPadEditorFixture.h"

#include <gtest/gtest.h>

namespace
{
    // Adds helpers to write a sample file and to load one into a mapping of the fixture's pad and
    // wait until it is shown.
    struct Fixture : KivPadEditorFixture
    {
        Fixture() : KivPadEditorFixture (2) {}

        juce::File writeSample (const juce::File& folder, const juce::String& name)
        {
            // Makes the folder if needed; an existing folder is left as it is.
            folder.createDirectory();
            const auto file = folder.getChildFile (name);
            juce::WavAudioFormat wav;
            // 2400 frames of constant 0.25 at 48 kHz, 50 ms of mono 24-bit audio; writeAudio's
            // result is not checked here.
            KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeBuffer (1, 2400, [] (int, int) { return 0.25f; }), 48000.0, 24);
            return file;
        }

        void loadAndShow (const juce::File& file, int mapping)
        {
            params().setSamplePath (pad, mapping, file.getFullPathName(), false, true, false, false);
            // The load finishes later, and the strip follows after it, so both the model's path
            // and the strip's shown path must match.
            ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return rig.core->getSampler().getMapping (pad, mapping).path == file.getFullPathName()
                                                                && details().getShownPath() == file.getFullPathName(); }));
        }
    };
}

TEST (KivMappingDetails, ControlsAreBoundToTheShownMappingOnly)
{
    Fixture f;
    // A second mapping gives the other side of each check; clicking tab 0 binds the strip to
    // mapping 0.
    f.rig.click (f.page().mappingEditor->addButton);
    f.rig.click (f.page().mappingEditor->getTab (0));
    auto& d = f.details();
    namespace Stem = KivConstants::MappingStem;

    // Each knob of the strip with the mapping parameter stem it must write.
    struct Case { juce::Slider* knob; juce::String stem; };
    const Case cases[] = {
        { &d.volume, Stem::volume }, { &d.pan, Stem::pan }, { &d.stereo, Stem::mono }, { &d.delay, Stem::delay },
        { &d.tune, Stem::tune }, { &d.fine, Stem::fineTune }, { &d.velocity, Stem::velocityIntensity },
        { &d.ampShape, Stem::ampShape }, { &d.ampAttack, Stem::ampAttack }, { &d.ampHold, Stem::ampHold },
        { &d.ampDecay, Stem::ampDecay }, { &d.ampSustain, Stem::ampSustain }, { &d.ampRelease, Stem::ampRelease },
        { &d.cutoff, Stem::filterCutoff }, { &d.resonance, Stem::filterResonance }, { &d.drive, Stem::filterDrive },
        { &d.highPass, Stem::highpassCutoff },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stem);
        const auto before = f.value (c.stem, 1);
        // The knob at its maximum must make mapping 0's value read 1, while mapping 1 keeps what
        // it had before.
        c.knob->setValue (c.knob->getMaximum(), juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (f.value (c.stem, 0), 1.0f);
        EXPECT_FLOAT_EQ (f.value (c.stem, 1), before) << "the other mapping keeps its value";
    }

    f.rig.click (d.phaseInvert);
    f.rig.click (d.channelSwap);
    // Output mode id 3 reads back 1 for mapping 0 below; mapping 1's phase stays 0.
    d.outputMode.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (f.value (Stem::phase, 0), 1.0f);
    EXPECT_FLOAT_EQ (f.value (Stem::channelSwitch, 0), 1.0f);
    EXPECT_FLOAT_EQ (f.value (Stem::outputMode, 0), 1.0f);
    EXPECT_FLOAT_EQ (f.value (Stem::phase, 1), 0.0f);

    // Showing mapping 1 shows its values, and the browser now loads into it.
    f.rig.click (f.page().mappingEditor->getTab (1));
    // Switching tabs re-binds the strip, the sample browser's target and the view state to mapping
    // 1.
    EXPECT_EQ (d.getMapping(), 1);
    EXPECT_FLOAT_EQ ((float) d.volume.getValue(), f.params().getParameterRealValue (makeMappingParameterId (Stem::volume, f.pad, 1)));
    EXPECT_FALSE (d.phaseInvert.getToggleState());
    EXPECT_EQ (d.outputMode.getSelectedId(), 1);
    EXPECT_EQ (f.rig.content().sampleBrowser->getTargetPad(), f.pad);
    EXPECT_EQ (f.rig.content().sampleBrowser->getTargetMapping(), 1);
    EXPECT_EQ (f.rig.core->getSampler().getViewState().selectedMapping, 1);
}

TEST (KivMappingDetails, TheFilterKnobsDimWhileTheFilterIsOff)
{
    Fixture f;
    auto& d = f.details();
    // Filter type id 1 dims the three knobs to 128/255, about 0.5, and the others leave them at
    // full alpha; id 1 comes twice to show the dim returns after being lifted.
    const std::pair<int, float> cases[] = { { 2, 1.0f }, { 1, 128.0f / 255.0f }, { 5, 1.0f }, { 3, 1.0f }, { 1, 128.0f / 255.0f } };

    for (const auto& [id, alpha] : cases)
    {
        d.filterType.setSelectedId (id, juce::sendNotificationSync);
        for (auto* knob : { &d.cutoff, &d.resonance, &d.drive })
        {
            EXPECT_FLOAT_EQ (knob->getAlpha(), alpha) << "filter type " << id;
            // Dimming is alpha only; the knobs stay enabled.
            EXPECT_TRUE (knob->isEnabled());
        }
    }

    // The binding sets the combo after a switch, and the dimming follows it.
    d.filterType.setSelectedId (4, juce::sendNotificationSync);
    // Mapping 0 keeps type 4, and the new mapping is shown dimmed; going back to tab 0 must lift
    // the dim again.
    f.rig.click (f.page().mappingEditor->addButton);
    EXPECT_FLOAT_EQ (d.cutoff.getAlpha(), 128.0f / 255.0f) << "the new mapping's filter is off";
    f.rig.click (f.page().mappingEditor->getTab (0));
    EXPECT_FLOAT_EQ (d.cutoff.getAlpha(), 1.0f);
}

// "MAPPING" and "FILTER    AMP" are the pad editor's title strips: a 44-pixel band with a rule at
// its right, and the title in large light letters reading upwards inside the band.
TEST (KivMappingDetails, TheGroupTitlesAreTitleStripsOfThePadEditorPages)
{
    Fixture f;
    auto& d = f.details();
    const auto picture = KivEditorTestRig::snapshot (d);
    // The bottom 28 pixels are left out of the count.
    const auto titleBottom = d.getHeight() - 28;

    // Light title pixels (the title colour is 0xffbbbbbb) in the columns [from, to).
    auto lightPixels = [&] (int from, int to) {
        // Counts pixels brighter than 0.65 in the columns [from, to), above titleBottom.
        int count = 0;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < titleBottom; ++y)
                if (picture.getPixelAt (x, y).getBrightness() > 0.65f)
                    ++count;
        return count;
    };

    // The two strips: one at the left edge, one 70 pixels left of the amp shape knob.
    for (const auto left : { 0, d.ampShape.getX() - 70 })
    {
        SCOPED_TRACE (left);
        // Columns 22 to 43 are the right half of the 44-pixel band; more than 150 light pixels
        // there show the title reaches it.
        EXPECT_GT (lightPixels (left + 22, left + 44), 150) << "the title fills the band's width, right half included";
        // Columns 46 to 55 lie past the rule at x 44 and must hold no title pixels.
        EXPECT_EQ (lightPixels (left + 46, left + 56), 0) << "nothing of it outside the band";
        // Sampled at y 2, in the band, on the rule and beside the strip, to compare their shades.
        const auto band = picture.getPixelAt (left + 2, 2);
        const auto rule = picture.getPixelAt (left + 44, 2);
        const auto beside = picture.getPixelAt (left + 50, 2);
        EXPECT_GT (band.getBrightness(), beside.getBrightness()) << "the band is lighter than the strip beside it";
        EXPECT_GT (rule.getBrightness(), band.getBrightness()) << "the rule at its right edge is lighter still";
    }
}

TEST (KivMappingDetails, OpenShowInBrowserAndShuffleActOncePerPress)
{
    Fixture f;
    auto& d = f.details();
    std::vector<juce::String> opened;
    // Every target the opener gets while the recorder lives is added to opened.
    KivDesktopOpener::ScopedRecorder recorder ([&] (KivDesktopOpener::Kind, const juce::String& target) { opened.push_back (target); });

    // Without a sample OPEN does nothing.
    f.rig.click (d.openButton);
    EXPECT_TRUE (opened.empty());

    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Kicks");
    const juce::StringArray names { "kick 1.wav", "kick 2.wav", "kick 3.wav" };
    juce::StringArray paths;
    for (auto& name : names)
        paths.add (f.writeSample (folder, name).getFullPathName());
    f.loadAndShow (juce::File (paths[0]), 0);

    // Checked between press and release: one call on the press, none added by the release, and it
    // opens the sample's folder.
    f.rig.input().press (d.openButton);
    EXPECT_EQ (opened.size(), 1u);
    f.rig.input().release (d.openButton);
    EXPECT_EQ (opened, std::vector<juce::String> { folder.getFullPathName() }) << "once, on the press";

    // Shuffle assigns a file of the same folder, once per press.
    KivBoundedRandom::seed (7);
    f.rig.input().press (d.shuffle);
    // Read right after the press; the same path after the release shows the release did not
    // shuffle again.
    const auto afterPress = f.rig.core->getSamplePath (f.pad, 0);
    f.rig.input().release (d.shuffle);
    // The pick is one of the three files written to the folder.
    EXPECT_TRUE (paths.contains (afterPress));
    EXPECT_EQ (f.rig.core->getSamplePath (f.pad, 0), afterPress);

    // The up arrow opens the sample's folder in the browser.
    f.loadAndShow (juce::File (paths[1]), 0);
    f.rig.click (d.showInBrowser);
    // Waited for, since the browser's tab may change after the click returns.
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return f.rig.content().sampleBrowser->getTab() == 1; }));
}

TEST (KivMappingDetails, APadThatIsLoadingOrMissingShowsItsStateWithoutCrashing)
{
    Fixture f;
    auto& sampler = f.rig.core->getSampler();
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Hits");
    f.loadAndShow (f.writeSample (folder, "hit.wav"), 0);
    // The path shown before the sampler is marked busy.
    const auto shown = f.details().getShownPath();

    // While the sampler is busy the strip keeps its text and the tabs draw only their background.
    sampler.setLoading (true);
    // While busy, a new path and a fresh setPad must leave the strip's text as it was, and
    // painting must still produce an image.
    f.rig.core->getParams().setSamplePath (f.pad, 0, "/nowhere/missing.wav", false, true, false, false);
    f.page().mappingEditor->setPad (f.pad);
    EXPECT_EQ (f.details().getShownPath(), shown);
    EXPECT_TRUE (KivEditorTestRig::snapshot (f.page()).isValid());
    // Clearing the busy state lets the pending path take effect in the model.
    sampler.setLoading (false);

    // A missing file: the tab names it, the strip shows its path and the page keeps working.
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return sampler.getMapping (f.pad, 0).path == "/nowhere/missing.wav"; }));
    // setPad after the model holds the missing path makes the strip show it.
    f.page().mappingEditor->setPad (f.pad);
    EXPECT_EQ (f.details().getShownPath(), "/nowhere/missing.wav");
    // OPEN on a missing file must not break the page; the snapshot after it must still be valid.
    f.rig.click (f.details().openButton);
    EXPECT_TRUE (KivEditorTestRig::snapshot (f.page()).isValid());
}
