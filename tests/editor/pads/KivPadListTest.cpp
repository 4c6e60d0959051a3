// The pad list ("MIX" page) inside the real editor: row order and scrolling, opacity, the row
// clicks and their effect on the grid, flashes from host notes, and rows bound to their own pads.

#include "editor/pads/KivPadListViewComponent.h"
#include "editor/shell/KivSubComponent.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "support/KivAudioFixtures.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    using namespace KivConstants;

    // The "MIX" tab of the browser column.
    KivPadListViewComponent& showList (KivEditorTestRig& rig)
    {
        // Tab 2 of the sample browser holds the list, and the wait runs the rig's loop until the
        // view is on screen, so callers can read its layout and viewport right after the call
        // returns.
        auto& view = *rig.content().padList;
        rig.content().sampleBrowser->setTab (2);
        KivEditorTestRig::waitUntil ([&] { return view.isShowing(); });
        return view;
    }

    // Tab 1 takes the list off screen again; each test calls this at its end, and the flash test
    // relies on it to check what a hidden list does with a raised flag.
    void hideList (KivEditorTestRig& rig) { rig.content().sampleBrowser->setTab (1); }

    juce::Point<float> inWindow (KivEditorTestRig& rig, juce::Component& c, juce::Point<int> local)
    {
        // The rig's input presses at window positions, so a point local to c is mapped through the
        // window before it is used.
        return rig.window().getLocalPoint (&c, local).toFloat();
    }

    // The row's own area left of its controls (the name).
    juce::Point<float> onRow (KivEditorTestRig& rig, juce::Component& row) { return inWindow (rig, row, { 60, 10 }); }
}

// Rows are 56 px tall, so 64 rows make 3584 px; pad index 63 sits at y 0 and index 0 at 63 * 56 =
// 3528.
TEST (KivPadList, RowsRunFromPad64DownToPad1WithTheLast16Visible)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& view = showList (rig);
    auto& list = view.getList();

    EXPECT_EQ (list.getHeight(), 64 * 56);
    EXPECT_EQ (list.getRowOfPad (63).getY(), 0) << "top row is pad 64";
    EXPECT_EQ (list.getRowOfPad (0).getY(), 63 * 56);
    ASSERT_TRUE (view.isShowing());
    // The viewport is 896 px tall, which is 16 rows of 56, and it sits against the bottom edge of
    // the view.
    EXPECT_EQ (view.getViewport().getBounds(), juce::Rectangle<int> (0, view.getHeight() - 896, view.getWidth(), 896));

    // Pad p lies at (63 - p) * 56, so the test expects the view to start scrolled to the end: pad
    // 15 starts at y 2688 and fits, while pad 16 starts at 2632 and lies partly above the view.
    const auto visible = view.getViewport().getViewArea();
    for (int pad = 0; pad < 64; ++pad)
        EXPECT_EQ (visible.contains (list.getRowOfPad (pad).getBounds()), pad < 16) << pad;

    auto& row = list.getRowOfPad (0);
    // Each row's output box lists 16 outputs, named from "Out 1" to "Out 16".
    EXPECT_EQ (row.output->getNumItems(), 16);
    EXPECT_EQ (row.output->getItemText (0), "Out 1");
    EXPECT_EQ (row.output->getItemText (15), "Out 16");
    hideList (rig);
}

TEST (KivPadList, RowsWithoutASampleAreDimmedUntilOneLoads)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& view = showList (rig);
    auto& row = view.getList().getRowOfPad (5);
    // A pad with no sample is drawn at half opacity.
    EXPECT_NEAR (row.getAlpha(), 0.5f, 0.01f);

    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("hit.wav");
    juce::WavAudioFormat wav;
    // The fixture is one channel of 4800 frames at 48 kHz, 0.1 s of a constant 0.5, saved as
    // 24-bit.
    ASSERT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeBuffer (1, 4800, [] (int, int) { return 0.5f; }), 48000.0, 24));
    rig.core->getParams().setSamplePath (5, 0, file.getFullPathName(), false, true, false, false);
    // The sample loads in the background, so the test polls until the row's opacity reaches full.
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return row.getAlpha() == 1.0f; }));
    hideList (rig);
}

TEST (KivPadList, ClicksOpenThePadOrChangeTheSelection)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& view = showList (rig);
    auto& list = view.getList();
    auto& grid = *rig.content().padGrid;

    // CTRL on the current pad's row adds it while nothing is selected.
    grid.padSelected (2);
    // padSelected(2) only made pad 2 current, so the selection is still empty and a CTRL click on
    // its row adds it.
    rig.input().pressAt (onRow (rig, list.getRowOfPad (2)), juce::ModifierKeys::ctrlModifier);
    rig.input().releaseAt (onRow (rig, list.getRowOfPad (2)));
    EXPECT_TRUE (grid.getSelection().contains (2));

    // CTRL on another row adds it, SHIFT adds the range from the current pad.
    rig.input().pressAt (onRow (rig, list.getRowOfPad (6)), juce::ModifierKeys::ctrlModifier);
    rig.input().releaseAt (onRow (rig, list.getRowOfPad (6)));
    EXPECT_TRUE (grid.getSelection().contains (6));
    // SHIFT from current pad 2 to pad 4 adds the range, which brings in pad 3 as well as pad 4.
    rig.input().pressAt (onRow (rig, list.getRowOfPad (4)), juce::ModifierKeys::shiftModifier);
    rig.input().releaseAt (onRow (rig, list.getRowOfPad (4)));
    EXPECT_TRUE (grid.getSelection().contains (3));
    EXPECT_TRUE (grid.getSelection().contains (4));

    // A plain click opens the pad editor on the pad and empties the selection; again closes it.
    auto clickRow = [&] (int pad) {
        rig.input().pressAt (onRow (rig, list.getRowOfPad (pad)));
        rig.input().releaseAt (onRow (rig, list.getRowOfPad (pad)));
    };
    // A plain press and release on the name area opens the pad editor on pad 9.
    clickRow (9);
    EXPECT_TRUE (grid.isPadEditorShown());
    EXPECT_EQ (grid.getCurrentPad(), 9);
    EXPECT_TRUE (grid.getSelection().isEmpty());
    // A second plain click on the same row closes the editor again.
    clickRow (9);
    EXPECT_FALSE (grid.isPadEditorShown());
    hideList (rig);
}

TEST (KivPadList, APressOnARowControlSelectsItsPadOnce)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& view = showList (rig);
    auto& row = view.getList().getRowOfPad (7);
    auto& grid = *rig.content().padGrid;

    // A press on a row's volume control makes that row's pad current without opening the editor.
    rig.click (row.volume);
    EXPECT_EQ (grid.getCurrentPad(), 7);
    EXPECT_FALSE (grid.isPadEditorShown());

    grid.padSelected (1);
    // The grid made pad 1 current, but row 7 was already the list's last pad, so its press changes
    // nothing.
    rig.click (row.pan);
    EXPECT_EQ (grid.getCurrentPad(), 1) << "7 is still the list's last pad";

    rig.click (view.getList().getRowOfPad (3).mute);
    EXPECT_EQ (grid.getCurrentPad(), 3);
    // The mute press also flips pad 3's mute parameter, read here as its real value 1.
    EXPECT_EQ (rig.core->getParams().getParameterRealValue (makePadParameterId (PadStem::padMute, 3)), 1.0f)
        << "the control handles the press as usual";
    hideList (rig);
}

TEST (KivPadList, RowsStayBoundToTheirOwnPads)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& view = showList (rig);
    auto& params = rig.core->getParams();

    // The output value is zero-based, so 9 shows as "Out 10".
    params.setPadParameter (PadStem::output, 12, 9.0f);
    params.setPadParameter (PadStem::padSolo, 40, 1.0f);
    auto& row12 = view.getList().getRowOfPad (12);
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return row12.output->getText() == "Out 10"; }));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return view.getList().getRowOfPad (40).solo.getToggleState(); }));
    // Solo set on pad 40 must not show on row 41; each row follows only its own pad's parameters.
    EXPECT_FALSE (view.getList().getRowOfPad (41).solo.getToggleState());

    rig.content().padGrid->padSelected (30);
    // Making pad 30 current leaves row 12 showing pad 12's output.
    EXPECT_EQ (row12.output->getText(), "Out 10") << "rows never rebind";
    hideList (rig);
}

TEST (KivPadList, AHostNoteFlashesTheShownRowFromTheMessageThread)
{
    KivEditorTestRig rig;
    auto& core = *rig.core;
    core.setRateAndBufferSizeDetails (48000.0, 256);
    // The core is prepared at 48 kHz with 256-sample blocks so processBlock can run the sampler
    // below.
    core.prepareToPlay (48000.0, 256);

    const auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("hit.wav");
    juce::WavAudioFormat wav;
    ASSERT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeBuffer (1, 48000, [] (int, int) { return 0.5f; }), 48000.0, 24));
    core.getParams().setSamplePath (2, 0, file.getFullPathName(), false, false, false, false);
    // The test waits until mapping 0 holds a loaded sample, because a note-on could not play pad 2
    // before that.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return core.getSampler().getMapping (2, 0).loadedSample.load() != nullptr; }));

    rig.openEditor();
    auto& view = showList (rig);
    auto& row = view.getList().getRowOfPad (2);
    // The note number comes from pad 2's own key, so the note-on below plays that pad.
    const auto key = core.getSampler().getPad (2).midikey.load();

    // processBlock runs on a separate thread standing in for the host's audio thread; join ensures
    // the block is done before anything is checked.
    std::thread audio ([&core, key] {
        juce::AudioBuffer<float> buffer (juce::jmax (2, core.getTotalNumOutputChannels()), 256);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
        core.processBlock (buffer, midi);
    });
    audio.join();

    // Right after the block, the pad's flag is set but the row does not flash yet; the flash only
    // comes from the message thread taking the flag.
    EXPECT_FALSE (row.getFlash().isActive()) << "the audio thread only raised the flag";
    EXPECT_TRUE (core.getSampler().getPad (2).noteOnFlagList.load());
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return row.getFlash().isActive(); }));
    // Once the row flashes, the flag has been taken and reset.
    EXPECT_FALSE (core.getSampler().getPad (2).noteOnFlagList.load());
    EXPECT_FALSE (view.getList().getRowOfPad (3).getFlash().isActive());

    // Hidden, a played pad's flag is cleared without a flash.
    hideList (rig);
    // The wait lets the earlier flash fade, so a flash after the next step could only come from
    // the new flag.
    KivEditorTestRig::waitUntil ([&] { return ! row.getFlash().isActive(); });
    core.getSampler().getPad (2).noteOnFlagList.store (true);
    // step is called directly while the list is hidden: it must clear the flag and start no flash.
    view.step();
    EXPECT_FALSE (core.getSampler().getPad (2).noteOnFlagList.load());
    EXPECT_FALSE (row.getFlash().isActive());
}

TEST (KivPadList, RowNumberIsDarkOnLightPadColours)
{
    struct Case { juce::uint32 colour; juce::uint32 expected; };
    // The cases put the switch between grey 0x7f7f7f, which gets light text 0xbbbbbb, and grey
    // 0x808080, which gets dark text 0x212121; bright green counts as light and black as dark.
    const Case cases[] = { { 0xff808080, 0xff212121 }, { 0xff7f7f7f, 0xffbbbbbb }, { 0xff10ff10, 0xff212121 }, { 0xff000000, 0xffbbbbbb } };

    for (const auto& c : cases)
        EXPECT_EQ (KivPadListEntryComponent::numberColour (juce::Colour (c.colour)).getARGB(), c.expected) << std::hex << c.colour;
}

// The rows change the editor's one multi-selection and follow it: the grid marks what a row
// selected, a row marks the pad the grid made current.
TEST (KivPadList, RowsAndGridShareOneSelection)
{
    KivEditorTestRig rig;
    rig.openEditor();
    auto& view = showList (rig);
    auto& list = view.getList();
    auto& grid = *rig.content().padGrid;
    auto& selection = *rig.content().padSelection;
    // The grid's notifier is the same object as the editor's padSelection, which is why the list
    // and the grid see one selection.
    ASSERT_EQ (&grid.getSelectionNotifier(), &selection);

    grid.padSelected (2);
    rig.input().pressAt (onRow (rig, list.getRowOfPad (6)), juce::ModifierKeys::ctrlModifier);
    rig.input().releaseAt (onRow (rig, list.getRowOfPad (6)));
    // With pad 2 current, a CTRL click on row 6 leaves only 6 in the list; the current pad is
    // marked on the grid but is not stored in the selection.
    EXPECT_EQ (selection.getSelection(), juce::Array<int> ({ 6 }));
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return grid.getPadView (6).selected && grid.getPadView (2).selected; }))
        << "the grid marks the row's pick and the current pad";

    // CTRL on the current pad's row while other pads are selected adds nothing.
    rig.input().pressAt (onRow (rig, list.getRowOfPad (2)), juce::ModifierKeys::ctrlModifier);
    rig.input().releaseAt (onRow (rig, list.getRowOfPad (2)));
    // Here the selection already holds pad 6, so the current pad's row adds nothing.
    EXPECT_EQ (selection.getSelection(), juce::Array<int> ({ 6 }));

    // The marker column (W - 50, 30 wide) lights for the selected and the current pad only.
    auto marker = [&] (int pad) {
        auto& row = list.getRowOfPad (pad);
        // x = W - 35, y 4 falls inside the marker column from W - 50 to W - 20, where the lit or
        // unlit state can be read from one pixel.
        return KivEditorTestRig::snapshot (row).getPixelAt (row.getWidth() - 35, 4).getARGB();
    };
    grid.padSelected (9);
    // Pad 9 is current and lit, pad 10 is neither, and the selected pad 6 lights the same as the
    // current pad.
    EXPECT_NE (marker (9), marker (10));
    EXPECT_EQ (marker (6), marker (9));
    EXPECT_EQ (marker (2), marker (10)) << "2 is no longer current";

    // A plain click empties the selection for the grid too.
    rig.input().pressAt (onRow (rig, list.getRowOfPad (11)));
    rig.input().releaseAt (onRow (rig, list.getRowOfPad (11)));
    // A plain click empties the shared selection at once, but the grid's pad views drop their
    // marks later, hence the wait.
    EXPECT_TRUE (selection.getSelection().isEmpty());
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return ! grid.getPadView (6).selected; }));
    hideList (rig);
}
