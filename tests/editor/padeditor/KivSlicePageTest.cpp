// The slice page inside the real editor: beat grids, points added, moved and deleted by mouse,
// a slice auditioned, slices applied to pads from a start pad (checked through the parameters,
// the model and a rendered note), the onset detection turned into slices, and bad samples.
#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/padeditor/KivSliceMenu.h"
#include "editor/padeditor/KivSliceOverlay.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "model/KivConstants.h"
#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "model/KivSampler.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "processor/KivMidiKeyboardState.h"
#include "support/KivAudioFixtures.h"
#include "support/KivEditorTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using namespace KivConstants;

    constexpr double rate = 44100.0;
    constexpr int block = 256;
    constexpr int loopFrames = 4 * 44100; // 4 s: eight beats at the default 120 bpm

    // A 4 s loop that is silent except for a tone in its third beat (frames 44100 .. 66149): a
    // pad playing the third quarter sounds, a pad playing the first is silent.
    std::vector<float> toneInThirdBeat()
    {
        std::vector<float> frames ((size_t) loopFrames, 0.0f);
        for (int i = 44100; i < 66150; ++i)
            frames[(size_t) i] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate);
        return frames;
    }

    // Short clicks every half second over silence: the onsets a detection must find.
    std::vector<float> clickTrack (int frames)
    {
        std::vector<float> out ((size_t) frames, 0.0f);
        for (int start = 11025; start + 400 < frames; start += 22050)
            for (int i = 0; i < 400; ++i)
                out[(size_t) (start + i)] = 0.8f * std::exp (-(float) i / 80.0f) * (float) std::sin (0.5 * i);
        return out;
    }

    struct SliceRig
    {
        SliceRig()
        {
            rig.core->setRateAndBufferSizeDetails (rate, block);
            rig.core->prepareToPlay (rate, block);
            rig.openEditor();
            rig.window().setSize (1400, 1002);
            rig.pressKey (juce::KeyPress ('e'));
            KivEditorTestRig::deliverPending();
            page().showPage (KivPadEditorComponent::slicePage);
            KivEditorTestRig::deliverPending();
        }

        ~SliceRig() { rig.core->releaseResources(); }

        KivPadEditorComponent& page() { return *rig.content().padGrid->padEditor; }
        KivSliceOverlay& slices() { return *page().sliceOverlay; }
        KivSliceOverlayView& view() { return slices().view; }
        KivSampler& sampler() { return rig.core->getSampler(); }
        Params& params() { return rig.core->getParams(); }
        KivMapping& mapping (int pad = 0, int m = 0) { return sampler().getMapping (pad, m); }
        KivMidiKeyboardState& keys() { return sampler().getKeyboardState(); }
        int noteOf (int pad) { return sampler().getPad (pad).midikey.load(); }
        float real (const juce::String& stem, int pad, int m = 0)
        {
            return params().getParameterRealValue (makeMappingParameterId (stem, pad, m));
        }

        juce::File write (const juce::String& name, const std::vector<float>& frames, int bits = 24)
        {
            auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name + ".wav");
            juce::WavAudioFormat wav;
            const auto buffer = KivAudioFixtures::makeBuffer (1, (int) frames.size(), [&] (int, int i) { return frames[(size_t) i]; });
            EXPECT_TRUE (KivAudioFixtures::writeAudio (file, wav, buffer, rate, bits));
            return file;
        }

        bool holdsFile (int pad, const juce::File& file)
        {
            const auto& m = mapping (pad);
            const auto* sample = m.loadedSample.load();
            return sample != nullptr && sample->path == file.getFullPathName() && m.length.load() == sample->getLength();
        }

        // Loads the file into pad 0's first mapping and shows it on the page.
        void load (const juce::File& file)
        {
            params().setSamplePath (0, 0, file.getFullPathName(), false, true, false, false);
            ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return holdsFile (0, file); })) << "the sample did not load";
            page().mappingSelected (0);
            KivEditorTestRig::deliverPending();
        }

        juce::Point<float> at (juce::Component& c, juce::Point<int> p) { return rig.window().getLocalPoint (&c, p).toFloat(); }
        juce::Point<float> onView (int sample, int y = 150) { return at (view(), { page().overview->sampleToX (sample), y }); }

        // A momentary button pressed and released as the mouse does.
        void press (juce::Component& button) { rig.click (button); }

        // The peak of a note of the pad over its first half second.
        float peakOfNote (int pad)
        {
            float peak = 0.0f;
            juce::AudioBuffer<float> buffer (juce::jmax (2, rig.core->getTotalNumOutputChannels()), block);
            for (int b = 0; b < (int) (0.5 * rate) / block; ++b)
            {
                juce::MidiBuffer midi;
                if (b == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, noteOf (pad), (juce::uint8) 127), 0);
                buffer.clear();
                rig.core->processBlock (buffer, midi);
                peak = juce::jmax (peak, buffer.getMagnitude (0, 0, block));
            }

            juce::MidiBuffer off;
            off.addEvent (juce::MidiMessage::allNotesOff (1), 0);
            for (int b = 0; b < 400; ++b)
            {
                buffer.clear();
                rig.core->processBlock (buffer, off);
                off.clear();
            }
            return peak;
        }

        KivEditorTestRig rig;
    };

    juce::Array<int> samplesOf (const juce::Array<float>& points, int length)
    {
        juce::Array<int> out;
        for (auto p : points)
            out.add ((int) std::lround (p * (float) length));
        return out;
    }
} // namespace

TEST (KivSlicePage, BeatGridsPutAPointOnEveryDivisionOfTheTruncatedRange)
{
    SliceRig r;
    r.load (r.write ("loop", toneInThirdBeat()));
    auto& page = r.slices();

    struct Case { KivTextButton* button; double step; };
    const Case cases[] = { { &page.quarterButton, 22050.0 }, { &page.eighthButton, 11025.0 }, { &page.sixteenthButton, 5512.5 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button->getButtonText());
        r.press (*c.button);
        const auto points = samplesOf (r.mapping().slicePoints, loopFrames);
        const int expected = (int) std::ceil ((loopFrames - 1) / c.step) + 1;
        ASSERT_EQ (points.size(), expected);
        EXPECT_EQ (points[1], (int) c.step);
        EXPECT_EQ (points.getLast(), loopFrames - 1) << "the truncate end closes the grid";
        for (int i = 1; i < points.size(); ++i)
            EXPECT_LT (points[i - 1], points[i]);
    }

    // A truncated range is gridded from its own start.
    r.params().setMappingParameter (MappingStem::truncateStart, 0, 0, 0.5f);
    r.press (page.quarterButton);
    auto points = samplesOf (r.mapping().slicePoints, loopFrames);
    ASSERT_EQ (points.size(), 5);
    EXPECT_EQ (points[0], (int) std::floor ((loopFrames - 1) * 0.5f + 0.5f));

    // CLEAR empties the list.
    r.press (page.clearButton);
    EXPECT_TRUE (r.mapping().slicePoints.isEmpty());
}

TEST (KivSlicePage, AFixedStretchGridsOnTheHostTempoAndAnAbsurdTempoGivesOnlyTheEnds)
{
    SliceRig r;
    // Set before the sample loads: each of these settings reads the sample anew.
    r.params().setMappingParameter (MappingStem::stretchFixEnabled, 0, 0, 1.0f);
    r.params().setMappingParameter (MappingStem::stretchFixFactor, 0, 0, 1.0f);
    r.load (r.write ("loop", toneInThirdBeat()));
    ASSERT_FALSE (r.sampler().isLoading());

    // A host tempo that gives a step below one sample would never finish a float walk.
    struct Tempo { float host; int points; };
    const Tempo tempos[] = { { 240.0f, 17 }, { 60.0f, 5 }, { 1.0e30f, 2 }, { 0.0f, 2 } };
    for (const auto& t : tempos)
    {
        SCOPED_TRACE (t.host);
        r.params().hostTempo = t.host;
        r.press (r.slices().quarterButton);
        EXPECT_EQ (r.mapping().slicePoints.size(), t.points);
    }
}

TEST (KivSlicePage, ApplyingFromAStartPadGivesEachPadOneSliceOfTheSameSample)
{
    SliceRig r;
    const auto file = r.write ("loop", toneInThirdBeat());
    r.load (file);
    auto& page = r.slices();

    // Pad 6 (index 5) is locked and keeps what it has.
    r.params().setPadParameter (PadStem::lockEnabled, 5, 1.0f);
    r.params().setMappingParameter (MappingStem::bpm, 0, 0, 120.0f);
    r.params().setMappingParameter (MappingStem::loopEnabled, 0, 0, 1.0f);
    r.params().setMappingParameter (MappingStem::offlinePitch, 0, 0, 2.0f);

    r.press (page.quarterButton);
    ASSERT_EQ (r.mapping().slicePoints.size(), 9);

    page.startPadBox.setSelectedItemIndex (4, juce::sendNotificationSync); // "Start-Pad 5"
    EXPECT_EQ (page.startPadBox.getText(), "Start-Pad 5");
    EXPECT_EQ (r.view().startPad, 4);
    r.press (page.applyButton);

    // Eight slices: pads 5 .. 12 (indices 4 .. 11), the locked one skipped.
    for (int slice = 0; slice < 8; ++slice)
    {
        const int pad = 4 + slice;
        SCOPED_TRACE (pad);
        if (pad == 5)
        {
            EXPECT_EQ (r.mapping (pad).path, juce::String());
            continue;
        }

        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.holdsFile (pad, file); }));
        const float a = r.mapping().slicePoints[slice], b = r.mapping().slicePoints[slice + 1];
        EXPECT_FLOAT_EQ (r.real (MappingStem::start, pad), a);
        EXPECT_NEAR (r.real (MappingStem::end, pad), b, 1.0e-4f) << "a change below the store's resolution is dropped";
        EXPECT_FLOAT_EQ (r.real (MappingStem::loopStart, pad), a);
        EXPECT_NEAR (r.real (MappingStem::loopEnd, pad), b, 1.0e-4f);
        EXPECT_EQ (r.real (MappingStem::loopEnabled, pad), 0.0f);
        EXPECT_NEAR (r.real (MappingStem::offlinePitch, pad), 2.0f, 1.0e-4f);
        EXPECT_NEAR (r.real (MappingStem::fadeOut, pad), 0.01f * 44100.0f / (loopFrames * (b - a)), 1.0e-4f) << "10 ms of the slice";
        EXPECT_TRUE (r.mapping (pad).slicePoints.isEmpty()) << "a slice pad holds no slices of its own";
    }

    EXPECT_EQ (r.mapping (12).path, juce::String()) << "one pad per slice, not one per point";
    EXPECT_EQ (r.mapping().slicePoints.size(), 9) << "the shown pad keeps its slices";

    // A note of a slice pad plays its slice: the third quarter holds the tone, the first is silent.
    EXPECT_GT (r.peakOfNote (4 + 2), 0.05f);
    EXPECT_EQ (r.peakOfNote (4 + 0), 0.0f);

    // The menu's "Apply slice to" -> "Pad 40" applies the slice under the mouse to pad 40.
    r.view().menuSlice = 2;
    r.view().onMenuResult (40);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.holdsFile (39, file); }));
    EXPECT_FLOAT_EQ (r.real (MappingStem::start, 39), r.mapping().slicePoints[2]);
    EXPECT_EQ (r.mapping().slicePoints.size(), 9) << "no pad choice deletes a point";
    r.view().onMenuResult (KivSliceMenu::deleteItemId);
    EXPECT_EQ (r.mapping().slicePoints.size(), 8);
}

TEST (KivSlicePage, AutoApplyFillsPadsAtOnceAndApplyingToTheShownPadKeepsItsSlices)
{
    SliceRig r;
    const auto file = r.write ("loop", toneInThirdBeat());
    r.load (file);
    auto& page = r.slices();

    r.press (page.autoApplyButton);
    ASSERT_TRUE (r.view().autoApply);
    r.press (page.quarterButton); // start pad 1: slices 0 .. 7 on pads 1 .. 8, the shown pad first

    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.holdsFile (0, file) && r.holdsFile (7, file); }));
    EXPECT_EQ (r.mapping().slicePoints.size(), 9) << "the shown pad is not copied over itself";
    EXPECT_NEAR (r.real (MappingStem::end, 0), 0.125f, 1.0e-4f);
    EXPECT_NEAR (r.real (MappingStem::start, 7), 0.875f, 1.0e-4f);
    EXPECT_NEAR (r.real (MappingStem::fadeOut, 7), 0.02f, 1.0e-4f) << "later slices still see the sample's length";
}

TEST (KivSlicePage, PointsAreAddedMovedAndDeletedByMouseAndTheListStaysSorted)
{
    SliceRig r;
    r.load (r.write ("loop", toneInThirdBeat()));
    auto& page = r.slices();
    auto& input = r.rig.input();

    // ADD SLICE on: clicks add points where they land, in order.
    r.press (page.addSliceButton);
    ASSERT_TRUE (r.view().addMode);
    for (auto x : { 200, 600, 400 })
    {
        input.pressAt (r.at (r.view(), { x, 150 }));
        input.releaseAt (r.at (r.view(), { x, 150 }));
    }

    auto& list = r.mapping().slicePoints;
    ASSERT_EQ (list.size(), 3);
    const int atFour = r.page().overview->xToSample (400);
    EXPECT_EQ ((int) std::lround (list[1] * loopFrames), atFour);
    EXPECT_LT (list[0], list[1]);
    EXPECT_LT (list[1], list[2]);
    r.press (page.addSliceButton);
    ASSERT_FALSE (r.view().addMode);

    // The point at x 200 dragged past the one at 400: sorted again at the release.
    input.moveTo (r.at (r.view(), { 201, 150 }));
    input.pressAt (r.at (r.view(), { 201, 150 }));
    input.dragTo (r.at (r.view(), { 300, 150 }));
    input.dragTo (r.at (r.view(), { 500, 150 }));
    input.releaseAt (r.at (r.view(), { 500, 150 }));
    ASSERT_EQ (list.size(), 3);
    EXPECT_LT (list[0], list[1]);
    EXPECT_LT (list[1], list[2]);
    EXPECT_EQ ((int) std::lround (list[0] * loopFrames), atFour);

    // A later insertion finds its place in the sorted list.
    r.view().addSlice (r.page().overview->xToSample (450));
    ASSERT_EQ (list.size(), 4);
    for (int i = 1; i < list.size(); ++i)
        EXPECT_LT (list[i - 1], list[i]);

    // Drags above the top 50 px move no point.
    const auto before = list;
    input.moveTo (r.at (r.view(), { 400, 20 }));
    input.pressAt (r.at (r.view(), { 400, 20 }));
    input.dragTo (r.at (r.view(), { 440, 20 }));
    input.releaseAt (r.at (r.view(), { 440, 20 }));
    EXPECT_EQ (list, before);

    // A right click on a point (within 8 px) deletes it, even up there.
    input.moveTo (r.at (r.view(), { 405, 20 }));
    input.pressAt (r.at (r.view(), { 405, 20 }), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    input.releaseAt (r.at (r.view(), { 405, 20 }));
    EXPECT_EQ (list.size(), 3);
    juce::PopupMenu::dismissAllActiveMenus();
}

TEST (KivSlicePage, AClickAuditionsTheSliceAndItsNoteEndsAtTheReleaseWhateverThePlayPosition)
{
    SliceRig r;
    r.load (r.write ("loop", toneInThirdBeat()));
    auto& input = r.rig.input();
    const int note = r.noteOf (0);
    r.params().setMappingParameter (MappingStem::velocityEnd, 0, 0, 100.0f);

    struct Case { const char* name; bool grid; float start, end; };
    const Case cases[] = {
        { "no points: the whole truncated range", false, 0.0f, 1.0f },
        { "third quarter", true, 0.25f, 0.375f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (c.grid)
            r.press (r.slices().quarterButton);

        const auto point = r.onView (c.grid ? 55000 : 88200);
        input.moveTo (point);
        input.pressAt (point);
        EXPECT_TRUE (r.mapping().auditionPending.load());
        EXPECT_NEAR (r.mapping().auditionStart.load(), c.start, 1.0e-4f);
        EXPECT_NEAR (r.mapping().auditionEnd.load(), c.end, 1.0e-4f);
        EXPECT_TRUE (r.keys().isNoteOn (1, note));
        EXPECT_EQ (r.view().getAuditionNote(), note);

        // Nothing has rendered: the mapping's play position is 0, and the note still ends.
        ASSERT_EQ (r.mapping().playPosition.load(), 0);
        input.releaseAt (point);
        EXPECT_FALSE (r.keys().isNoteOn (1, note));
        EXPECT_EQ (r.view().getAuditionNote(), -1);
    }

    // A pad switch while the mouse holds a slice releases its note too.
    const auto point = r.onView (55000);
    input.moveTo (point);
    input.pressAt (point);
    ASSERT_TRUE (r.keys().isNoteOn (1, note));
    r.rig.content().padGrid->padEditor->currentPad = 1;
    r.page().mappingSelected (0);
    EXPECT_FALSE (r.keys().isNoteOn (1, note));
    input.releaseAt (point);
}

TEST (KivSlicePage, SwitchingPadsLeavesAddModeAndResetsTheDetection)
{
    SliceRig r;
    r.load (r.write ("loop", toneInThirdBeat()));
    auto& page = r.slices();

    r.press (page.addSliceButton);
    page.thresholdKnob.setValue (0.5, juce::sendNotificationSync);
    r.page().mappingSelected (0);
    EXPECT_FALSE (page.addSliceButton.getToggleState());
    EXPECT_FALSE (r.view().addMode);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return page.thresholdKnob.getValue() == 0.0; }));

    // A click plays again instead of adding.
    const auto point = r.onView (1000);
    r.rig.input().moveTo (point);
    r.rig.input().pressAt (point);
    r.rig.input().releaseAt (point);
    EXPECT_TRUE (r.mapping().slicePoints.isEmpty());
}

TEST (KivSlicePage, DetectedOnsetsOfAClickTrackBecomeSlicesWithSlice)
{
    SliceRig r;
    const int frames = 2 * 44100;
    r.load (r.write ("clicks", clickTrack (frames)));
    auto& page = r.slices();

    page.thresholdKnob.setValue (0.5, juce::sendNotificationSync);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.view().detectionMarkers.size() > 2; }, 60000));

    // The markers: the truncate ends and one per click after the first, each just before its click.
    const auto markers = samplesOf (r.view().detectionMarkers, frames);
    EXPECT_EQ (markers.getFirst(), 0);
    EXPECT_EQ (markers.getLast(), frames);
    int found = 0;
    for (int click = 11025; click + 400 < frames; click += 22050)
        for (int i = 1; i < markers.size() - 1; ++i)
            if (std::abs (markers[i] - click) < 2500)
                ++found;
    EXPECT_EQ (found, markers.size() - 2) << "every marker lies at a click";
    EXPECT_GE (found, 2);
    EXPECT_EQ (r.view().detectionCurve.size() % 156, 0u) << "one held value per sample, in hops of 156";

    // SLICE takes the markers as the slice list and sets THRESH back to 0; the view empties.
    r.press (page.sliceButton);
    EXPECT_EQ (r.mapping().slicePoints, r.view().detectionMarkers);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return page.thresholdKnob.getValue() == 0.0; }));
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.view().detectionMarkers.isEmpty(); }, 60000));
    EXPECT_EQ (r.mapping().slicePoints.size(), markers.size());
}

TEST (KivSlicePage, SizeShowsTheFrameLength)
{
    struct Case { double value; const char* text; };
    const Case cases[] = { { 0.0, "1500" }, { 0.5, "2500" }, { 1.0, "3500" } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (KivSliceOverlay::sizeText (c.value), c.text);
        EXPECT_DOUBLE_EQ (KivSliceOverlay::sizeValue (c.text), c.value);
    }
}

namespace
{
    // Sets THRESH and waits until the detection it starts has ended and handed over what it had.
    void detectWith (SliceRig& r, double threshold)
    {
        auto& page = r.slices();
        const int before = page.getDetection().getPostedRuns();
        page.thresholdKnob.setValue (threshold, juce::sendNotificationSync);
        const auto& detection = page.getDetection();
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return detection.getPostedRuns() > before && detection.isIdle(); }, 120000));
        ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
    }
} // namespace

TEST (KivSlicePage, BadSamplesSliceAndApplyWithoutCrashOrHangingNote)
{
    struct Case
    {
        const char* name;
        int frames;          // -1: a missing file
        int pointsAfterGrid; // "1/4" on the sample
        int detectedMarkers; // THRESH 1
    };

    // 2 min of silence stands for a very long loop: 240 beats at 120 bpm, far more than 64 pads.
    const Case cases[] = {
        { "missing", -1, 0, 0 },
        { "one frame", 1, 1, 2 },
        { "silent", 2 * 44100, 5, 2 },
        { "very long", 120 * 44100, 241, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SliceRig r;
        auto& page = r.slices();
        const auto file = c.frames < 0 ? juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("gone.wav")
                                       : r.write ("bad", std::vector<float> ((size_t) c.frames, 0.0f), 16);
        if (c.frames < 0)
        {
            r.params().setSamplePath (0, 0, file.getFullPathName(), false, true, false, false);
            ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.mapping().missing.load(); }));
            r.page().mappingSelected (0);
        }
        else
        {
            r.load (file);
        }

        // A click on the view plays the whole range (nothing without a sample) and ends its note.
        const auto point = r.at (r.view(), { 300, 150 });
        r.rig.input().moveTo (point);
        r.rig.input().pressAt (point);
        EXPECT_EQ (r.keys().isNoteOn (1, r.noteOf (0)), c.frames > 0);
        r.rig.input().releaseAt (point);
        EXPECT_FALSE (r.keys().isNoteOn (1, r.noteOf (0)));

        r.press (page.quarterButton);
        EXPECT_EQ (r.mapping().slicePoints.size(), c.pointsAfterGrid);

        // Applied from pad 61: only pads 61 .. 64 can take slices.
        page.startPadBox.setSelectedItemIndex (60, juce::sendNotificationSync);
        r.press (page.applyButton);
        if (c.pointsAfterGrid > 4)
            ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return r.holdsFile (63, file); }));
        else
            EXPECT_EQ (r.mapping (63).path, juce::String());
        EXPECT_EQ (r.mapping (59).path, juce::String()) << "no pad below the start pad";

        // THRESH at its top finds no onset in silence; only the range ends are marked.
        if (c.frames < 100 * 44100)
        {
            detectWith (r, 1.0);
            EXPECT_EQ (r.view().detectionMarkers.size(), c.detectedMarkers);
        }
        else
        {
            // A detection running over the long loop is stopped by a pad switch: nothing arrives.
            const auto& detection = page.getDetection();
            const int before = detection.getPostedRuns();
            page.thresholdKnob.setValue (0.7, juce::sendNotificationSync);
            ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return detection.getPostedRuns() > before; }));
            r.page().mappingSelected (0);
            ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return detection.isIdle(); }));
            ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());
            EXPECT_TRUE (r.view().detectionMarkers.isEmpty());
        }

        // THRESH at 0 leaves the view empty.
        detectWith (r, 0.01);
        detectWith (r, 0.0);
        EXPECT_TRUE (r.view().detectionMarkers.isEmpty());
    }
}

TEST (KivSlicePage, ThresholdsAtTheEndsGiveMostOnsetsAtTheTopAndNoneAtZero)
{
    SliceRig r;
    const int frames = 2 * 44100;
    r.load (r.write ("clicks", clickTrack (frames)));

    int previous = -1;
    for (double threshold : { 1.0, 0.5, 0.05 })
    {
        SCOPED_TRACE (threshold);
        detectWith (r, threshold);
        const int count = r.view().detectionMarkers.size();
        EXPECT_GE (count, 2);
        if (previous >= 0)
            EXPECT_LE (count, previous) << "a lower THRESH finds no more onsets";
        previous = count;
    }

    detectWith (r, 0.0);
    EXPECT_TRUE (r.view().detectionMarkers.isEmpty());
    EXPECT_TRUE (r.view().detectionCurve.empty());
}

TEST (KivSlicePage, TheWheelZoomsByATenthAndTheOverviewStripStaysReachable)
{
    SliceRig r;
    r.load (r.write ("loop", toneInThirdBeat()));
    auto& page = r.slices();
    auto& overview = *r.page().overview;
    ASSERT_EQ (overview.getVisibleEnd() - overview.getVisibleStart(), loopFrames - 1);

    // One step in, over the middle of the view: the window shrinks to nine tenths around it.
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    const auto middle = r.at (r.view(), { r.view().getWidth() / 2, 150 });
    r.rig.window().getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, middle,
                                                juce::Time::currentTimeMillis(), wheel);
    EXPECT_NEAR (overview.getVisibleEnd() - overview.getVisibleStart(), 0.9 * (loopFrames - 1), 2.0);

    // The page passes the overview strip through; its panel and buttons are its own.
    const int stripY = (int) overview.getWaveformHeight() + overview.getHeight() / 2;
    EXPECT_FALSE (page.hitTest (100, stripY));
    EXPECT_TRUE (page.hitTest (100, page.addSliceButton.getBottom() + 2));
    EXPECT_TRUE (page.hitTest (page.applyButton.getX() + 2, page.applyButton.getY() + 2));
}
