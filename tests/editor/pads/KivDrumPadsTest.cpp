// The pad grid inside the real editor: pages and placement, selection by mouse, the texts a pad
// shows, dimming under solo and mute, and a click that plays the pad through the processor.

#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/shell/KivSubComponent.h"
#include "model/KivConstants.h"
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
    // Every test reaches the grid through the editor's content, so the views checked are the ones
    // the real editor lays out.
    KivDrumPadsComponent& gridOf (KivEditorTestRig& rig) { return *rig.content().padGrid; }

    // The pad view whose bounds hold the grid-relative point.
    int padAt (KivDrumPadsComponent& grid, juce::Point<int> p)
    {
        // Views of other pages are taken out of the grid rather than only hidden, and their bounds
        // may still hold the point. Only a visible child of the grid counts. A point in no such
        // view gives -1.
        for (int i = 0; i < 64; ++i)
        {
            auto& v = grid.getPadView (i);
            if (v.getParentComponent() == &grid && v.isVisible() && v.getBounds().contains (p))
                return i;
        }
        return -1;
    }

    // Mouse events from rig.input() take window coordinates, so a point local to a pad view is
    // mapped into the window first.
    juce::Point<float> inWindow (KivEditorTestRig& rig, juce::Component& c, juce::Point<int> local)
    {
        return rig.window().getLocalPoint (&c, local).toFloat();
    }

    // Writes the count straight into the view state and lays the grid out again at once through
    // resized, with no action message. Each case then selects its own pad.
    void setVisiblePads (KivEditorTestRig& rig, int visible)
    {
        rig.core->getSampler().getViewState().numberOfVisiblePads = visible;
        gridOf (rig).resized();
    }
}

// visible is pads per page, selected the pad chosen, topLeft and bottomRight the pads expected in
// those corner cells, and first to last the range of pads on the page.
struct PageCase
{
    int visible, selected, topLeft, bottomRight, first, last;
};

TEST (KivDrumPads, PlacesThePageOfTheCurrentPad)
{
    // Pads fill the page from the bottom row upward. Take 32 pads in 4 columns and 8 rows with pad
    // 31 selected: the page is 0 to 31, the bottom row holds 0 to 3, and the top row starts at 28.
    // With 16 pads, pad 47 lies on page 32 to 47, so the top left is 32 + 12 = 44.
    const PageCase cases[] = {
        { 32, 31, 28, 3, 0, 31 },   // pad 31 shown with 28 top left, 3 bottom right
        { 32, 32, 60, 35, 32, 63 }, // pad 32 switches the page
        { 16, 47, 44, 35, 32, 47 },
        { 16, 48, 60, 51, 48, 63 },
        { 64, 5, 56, 7, 0, 63 },
    };

    KivEditorTestRig rig;
    rig.openEditor();
    auto& grid = gridOf (rig);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("visible " + juce::String (c.visible) + " selected " + juce::String (c.selected));
        setVisiblePads (rig, c.visible);
        grid.padSelected (c.selected);

        // Cells are the grid's size divided (truncated) by columns and rows.
        const auto columns = c.visible == 64 ? 8 : 4, rows = c.visible == 16 ? 4 : 8;
        // Truncation can leave a strip on the right. A 403-pixel grid in 4 columns has cells 100
        // wide, so right is 398 and 3 pixels are left over.
        const auto w = grid.getWidth(), cellW = w / columns, cellH = grid.getHeight() / rows;
        const auto right = columns * cellW - 2, bottom = rows * cellH - 2;
        EXPECT_EQ (padAt (grid, { 2, 2 }), c.topLeft);
        EXPECT_EQ (padAt (grid, { right, bottom }), c.bottomRight);
        EXPECT_EQ (padAt (grid, { 2, bottom }), c.first) << "first pad bottom left";
        // right + 4 lies 2 pixels past the last column, in the leftover strip or past the grid; no
        // view covers it either way.
        EXPECT_EQ (padAt (grid, { right + 4, 2 }), -1) << "the leftover strip holds no pad";

        // Exactly the current page's pads may be children of the grid, and the count must match
        // the range size.
        int shown = 0;
        for (int i = 0; i < 64; ++i)
        {
            const auto isChild = grid.getPadView (i).getParentComponent() == &grid;
            EXPECT_EQ (isChild, i >= c.first && i <= c.last) << "pad " << i;
            shown += isChild ? 1 : 0;
        }
        EXPECT_EQ (shown, c.last - c.first + 1);
        EXPECT_EQ (grid.getPadView (c.selected).getWidth(), w / (c.visible == 64 ? 8 : 4));
    }

    // A changed number of pads always returns to pad 0 and the first page.
    grid.padSelected (40);
    // This time the count changes through the sampler's action message, which arrives
    // asynchronously, hence the wait. With 16 pads on page 0 to 15, the top left reads 12.
    rig.core->getSampler().getViewState().numberOfVisiblePads = 16;
    rig.core->getSampler().sendActionMessage (KivConstants::Message::numberOfPadsChanged);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return grid.getCurrentPad() == 0; }));
    EXPECT_EQ (padAt (grid, { 2, 2 }), 12);
}

TEST (KivDrumPads, ClicksSelectAndCtrlShiftBuildTheSelection)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& grid = gridOf (rig);
    setVisiblePads (rig, 32);
    grid.padSelected (2);

    // (20, 10) in a pad's own coordinates lies in its top strip, where a press selects without
    // playing.
    auto top = [&] (int pad) { return inWindow (rig, grid.getPadView (pad), { 20, 10 }); };

    // A click in the top strip selects silently.
    rig.input().pressAt (top (6));
    rig.input().releaseAt (top (6));
    EXPECT_EQ (grid.getCurrentPad(), 6);
    EXPECT_TRUE (grid.getPadView (6).current);
    EXPECT_FALSE (grid.getPadView (2).current);
    // Channel 1 with pad 6's key is checked, so a stray note from the select would show.
    EXPECT_FALSE (rig.core->getSampler().getKeyboardState().isNoteOn (1, rig.core->getSampler().getPad (6).midikey.load()));

    // SHIFT selects from the current pad to the clicked one.
    rig.input().pressAt (top (9), juce::ModifierKeys::shiftModifier);
    rig.input().releaseAt (top (9));
    EXPECT_EQ (grid.getSelection().size(), 4);
    for (int i = 6; i <= 9; ++i)
        EXPECT_TRUE (grid.getPadView (i).selected) << i;
    EXPECT_EQ (grid.getCurrentPad(), 6) << "SHIFT does not move the current pad";

    // CTRL on a selected pad takes it out; CTRL on another adds it.
    rig.input().pressAt (top (8), juce::ModifierKeys::ctrlModifier);
    rig.input().releaseAt (top (8));
    EXPECT_FALSE (grid.getSelection().contains (8));
    rig.input().pressAt (top (20), juce::ModifierKeys::ctrlModifier);
    rig.input().releaseAt (top (20));
    EXPECT_TRUE (grid.getSelection().contains (20));
    EXPECT_TRUE (grid.getPadView (20).selected);

    // A plain click clears the selection.
    rig.input().pressAt (top (1));
    rig.input().releaseAt (top (1));
    EXPECT_TRUE (grid.getSelection().isEmpty());
    EXPECT_FALSE (grid.getPadView (20).selected);
    EXPECT_EQ (grid.getCurrentPad(), 1);
    EXPECT_EQ (rig.core->getSampler().getViewState().selectedPad, 1);
}

TEST (KivDrumPads, ShowsDefaultTextsAndNamesWithSpaces)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& grid = gridOf (rig);
    auto& pad = rig.core->getSampler().getPad (4);
    auto& view = grid.getPadView (4);

    // The view reads key and voice group from the pad model when asked, so no refresh is needed
    // here. The name has to be pulled with refreshName at the next step.
    pad.midikey = 60;
    pad.voicegroup = 0;
    EXPECT_EQ (view.getNoteNameText(), "C2") << "octave setting absent reads as 2: key 60 is entry 84";
    // The voice group is stored from 0 and shown from 1 in two digits: 0 shows 01 and 11 shows 12.
    EXPECT_EQ (view.getVoiceGroupText(), "VG 01");
    pad.voicegroup = 11;
    EXPECT_EQ (view.getVoiceGroupText(), "VG 12");
    EXPECT_TRUE (view.getNameText().isEmpty()) << "no name and no sample";

    pad.name = "Kick_Hard_2";
    view.refreshName();
    // Underscores in the stored name are shown as spaces.
    EXPECT_EQ (view.getNameText(), "Kick Hard 2");
    EXPECT_EQ (view.getTooltip(), "Drag to switch pads\r\nCTRL + Drag to copy pad\r\nSHIFT + CTRL + Drag to export audio\r\n"
                                  "SHIFT or CTRL to select multiple pads");
}

TEST (KivDrumPads, SoloDimsTheOthersAndMuteDimsTheSoloedPad)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& grid = gridOf (rig);
    auto& params = rig.core->getParams();

    params.setParameterValue (makePadParameterId (KivConstants::PadStem::padSolo, 4), 1.0f);
    // Calling step on each poll drives the grid's tick by hand, and that tick is what updates each
    // view's audible flag.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { grid.step(); return ! grid.getPadView (0).audible; }));
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (grid.getPadView (i).audible, i == 4) << i;

    // Mute wins over solo: the soloed pad goes dim too.
    params.setParameterValue (makePadParameterId (KivConstants::PadStem::padMute, 4), 1.0f);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { grid.step(); return ! grid.getPadView (4).audible; }));

    params.setParameterValue (makePadParameterId (KivConstants::PadStem::padSolo, 4), 0.0f);
    params.setParameterValue (makePadParameterId (KivConstants::PadStem::padMute, 4), 0.0f);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { grid.step(); return grid.getPadView (0).audible && grid.getPadView (4).audible; }));
}

TEST (KivDrumPads, AClickBelowTheTopStripPlaysThePadUntilRelease)
{
    KivEditorTestRig rig;
    auto& core = *rig.core;
    // The processor must be prepared before processBlock renders voices.
    core.setRateAndBufferSizeDetails (48000.0, 256);
    core.prepareToPlay (48000.0, 256);

    // A sample of constant level, long enough to sound through several blocks.
    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("hit.wav");
    juce::WavAudioFormat wav;
    // One second of mono at 48 kHz and a constant 0.5 lasts far longer than the few 256-sample
    // blocks rendered.
    ASSERT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeBuffer (1, 48000, [] (int, int) { return 0.5f; }), 48000.0, 24));
    core.getParams().setSamplePath (3, 0, file.getFullPathName(), false, false, false, false);
    // Loading runs asynchronously, so the test waits for the model's sample before opening the
    // editor.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return core.getSampler().getMapping (3, 0).loadedSample.load() != nullptr; }));

    rig.openEditor();
    auto& grid = gridOf (rig);
    auto& view = grid.getPadView (3);
    // The view learns of the sample on its own, separately from the model.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return view.hasSample(); }));
    const auto key = core.getSampler().getPad (3).midikey.load();

    // The MIDI buffer stays empty; the note reaches the sampler through its keyboard state. The
    // peak of channel 0 over the block is returned.
    auto render = [&] {
        juce::AudioBuffer<float> buffer (juce::jmax (2, core.getTotalNumOutputChannels()), 256);
        buffer.clear();
        juce::MidiBuffer midi;
        core.processBlock (buffer, midi);
        return buffer.getMagnitude (0, 0, 256);
    };

    EXPECT_EQ (render(), 0.0f) << "silent before the click";

    // 20 pixels above the view's bottom edge is below the top strip, so the press plays as well as
    // selects.
    const auto below = inWindow (rig, view, { view.getWidth() / 2, view.getHeight() - 20 });
    rig.input().pressAt (below);
    EXPECT_EQ (grid.getCurrentPad(), 3);
    EXPECT_TRUE (core.getSampler().getKeyboardState().isNoteOn (1, key));

    float heard = 0.0f;
    // Four blocks are rendered and the loudest kept, so the check allows for a voice that begins
    // sounding a block late.
    for (int i = 0; i < 4; ++i)
        heard = juce::jmax (heard, render());
    EXPECT_GT (heard, 0.1f) << "the click is heard on the pad's output";

    rig.input().releaseAt (below);
    EXPECT_FALSE (core.getSampler().getKeyboardState().isNoteOn (1, key)) << "mouse-up ends the note";

    // The played flag the audio thread raises becomes the flash on the message thread's tick.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! view.getFlash().isActive(); }));
    // Raised by hand, as the audio thread does when the pad plays.
    core.getSampler().getPad (3).noteOnFlag.store (true);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return view.getFlash().isActive(); }));
    EXPECT_FALSE (core.getSampler().getPad (3).noteOnFlag.load()) << "the tick consumes the flag";
}
