// The waveform view and the overlays over it, driven by the mouse and the wheel: zoom around the
// pointer, the pad played by a click, the drawing modes and channels, the play cursor of a note
// played through the processor, marker drags, typing and snapping, the fade handles, and the
// views' answers to samples of no, one and few frames and to a busy sampler.
#include "support/KivSampleViewsFixture.h"

#include "editor/padeditor/KivSamplePosition.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "support/KivAudioFixtures.h"
#include "processor/KivMidiKeyboardState.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    using namespace KivConstants;

    // Sends one wheel event through the window's peer at a point given in the component's own
    // coordinates, so the event goes through the same hit testing as a real wheel. Only deltaY is
    // set. A positive value zooms in and a negative value zooms out, as the two checks below show.
    void wheel (KivSampleViewsFixture& f, juce::Component& c, juce::Point<int> local, float deltaY)
    {
        // Value-initialised so deltaX and the other flags stay zero and only the vertical delta
        // counts.
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        f.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, f.inWindow (c, local),
                                       juce::Time::currentTimeMillis(), details);
    }

    // Coloured pixels of the view above the middle band: the drawn signal (the background, the
    // beat grid and the middle line are grey).
    int signalPixels (const juce::Image& image)
    {
        // Only rows above the middle band are scanned, height / 2 - 20 of them, so the middle line
        // and the lower channel's path never count.
        int count = 0;
        for (int y = 0; y < image.getHeight() / 2 - 20; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                const auto high = juce::jmax (p.getRed(), p.getGreen(), p.getBlue());
                const auto low = juce::jmin (p.getRed(), p.getGreen(), p.getBlue());
                // A pixel counts when its channels spread by more than 8. For example, (120, 120,
                // 125) spreads by 5 and is grey, while (200, 40, 40) spreads by 160 and counts.
                if (high - low > 8)
                    ++count;
            }
        return count;
    }

    int positionOf (KivSampleViewsFixture& f, const std::atomic<float>& field)
    {
        // Turns a normalised marker value into a frame index, using the length currently held by
        // the mapping.
        return KivSamplePosition::of (field.load(), f.mapping().length.load());
    }

    void typeInto (KivSampleViewsFixture& f, juce::TextEditor& editor, const juce::String& text)
    {
        // The click gives the editor focus, and selectAll makes the typed text replace the old
        // value instead of being inserted into it.
        f.input->click (editor);
        editor.selectAll();
        for (auto c : text)
            f.input->pressKey (juce::KeyPress ((int) c, {}, c));
        KivSampleViewsFixture::deliverPending(); // the editor tells its listeners asynchronously
    }
}

TEST (KivWaveformView, TheWheelZoomsAroundThePointerAlsoOverAMarker)
{
    KivSampleViewsFixture f;
    f.loadSine (100000);
    f.show();
    // 10320 samples shown at 10 per pixel means the view is 1032 pixels wide, which makes x 516
    // its middle.
    f.overview.setVisibleRange (20000, 30320); // 10 samples per pixel
    f.overview.updateVisibleRange();

    const auto under = f.overview.xToSample (516);
    wheel (f, f.waveform, { 516, 150 }, 1.0f);
    // One step of +1 keeps 95 % of the window: 10320 × 0.95 = 9804 samples.
    EXPECT_EQ (f.overview.getVisibleEnd() - f.overview.getVisibleStart(), 9804) << "95 % of the window";
    EXPECT_NEAR (f.overview.xToSample (516), under, 1) << "the sample under the pointer stays there";

    // Over the start marker's line the overlay takes the event and hands it to the view.
    f.setParameter (MappingStem::start, 0.25f);
    // The marker sits at 0.25 of the sample. The pointer goes 2 pixels right of its line, inside
    // the grab zone checked in GrabZones..., so the overlay receives the wheel first.
    const auto markerX = f.overview.sampleToX (positionOf (f, f.mapping().start));
    const auto before = f.overview.getVisibleEnd() - f.overview.getVisibleStart();
    wheel (f, f.markers, { markerX + 2, 150 }, -1.0f);
    // Zooming out grows the window by 5 %. For example, 9804 × 1.05 ≈ 10294, within one sample.
    EXPECT_NEAR (f.overview.getVisibleEnd() - f.overview.getVisibleStart(), before * 1.05, 1.0) << "105 %";
}

TEST (KivWaveformView, AClickPlaysThePadLouderNearTheTopAndTheReleaseStopsIt)
{
    KivSampleViewsFixture f;
    f.loadSine (10000);
    f.show();
    const auto note = f.sampler().getPad (0).midikey.load();

    struct Recorder : KivMidiKeyboardState::Listener
    {
        // Only note-ons are recorded, so the releases add nothing to the arrays and the count
        // below is the number of presses.
        void handleNoteOn (KivMidiKeyboardState&, int, int n, float v) override { notes.add (n); velocities.add (v); }
        juce::Array<int> notes;
        juce::Array<float> velocities;
    } recorder;

    auto& keyboard = f.sampler().getKeyboardState();
    keyboard.addListener (&recorder);

    // Pressing at the top row (y 0) is expected to give full velocity.
    f.input->pressAt (f.inWindow (f.waveform, { 400, 0 }));
    EXPECT_TRUE (keyboard.isNoteOn (1, note));
    // The release lands on the overview and still stops the note, because the view that took the
    // press also receives its release.
    f.input->releaseAt (f.inWindow (f.overview, { 400, 10 })); // released outside the view
    EXPECT_FALSE (keyboard.isNoteOn (1, note));

    // A press near the bottom of the view gives a quiet note. The expected value, 4 / 294, matches
    // (294 − y) / 294 at y 290, and 1 at y 0.
    f.input->pressAt (f.inWindow (f.waveform, { 400, 290 }));
    f.input->releaseAt (f.inWindow (f.waveform, { 400, 290 }));
    keyboard.removeListener (&recorder);

    ASSERT_EQ (recorder.notes.size(), 2);
    EXPECT_EQ (recorder.notes[0], note);
    EXPECT_FLOAT_EQ (recorder.velocities[0], 1.0f);
    EXPECT_NEAR (recorder.velocities[1], 4.0f / 294.0f, 1.0e-4f);
}

TEST (KivWaveformView, DrawsPeaksZoomedOutCurvesZoomedInAndTheChosenChannels)
{
    KivSampleViewsFixture f;
    // Left silent, right a loud tone: the output mode decides which one both paths show.
    f.loadSample (100000, [] (int c, int i) { return c == 0 ? 0.0f : (float) (0.8 * std::sin (i * 0.05)); });
    f.show();

    struct Case { float outputMode; bool signal; const char* what; };
    for (auto c : { Case { 0.0f, true, "each channel in its own path" }, Case { 0.5f, false, "left in both" },
                    Case { 1.0f, true, "right in both" } })
    {
        f.setParameter (MappingStem::outputMode, c.outputMode);
        // Forces the path to be rebuilt, so the new output mode is drawn rather than a cached
        // path.
        f.waveform.rebuildPathOnNextPaint();
        EXPECT_EQ (signalPixels (f.snapshot (f.waveform)) > 500, c.signal) << c.what;
        // 100000 samples over 1032 pixels is about 97 per pixel, enough for peak drawing in each
        // mode.
        EXPECT_TRUE (f.waveform.isPeakMode()) << "about 97 samples per pixel";
    }

    // 500 samples over 1032 pixels is under one sample per pixel, so curves are drawn instead of
    // peaks.
    f.overview.setVisibleRange (1000, 1500);
    f.overview.updateVisibleRange();
    EXPECT_GT (signalPixels (f.snapshot (f.waveform)), 500);
    EXPECT_FALSE (f.waveform.isPeakMode()) << "less than a sample per pixel";
}

TEST (KivWaveformView, ThePlayCursorFollowsANotePlayedThroughTheProcessor)
{
    KivSampleViewsFixture f;
    f.loadSine (88200);
    f.show();
    auto& core = *f.core;
    // Both calls are needed so the core knows the rate and block size before it processes blocks.
    core.setRateAndBufferSizeDetails (44100.0, 512);
    core.prepareToPlay (44100.0, 512);

    // The host's audio thread plays pad 0's note for a few blocks.
    std::thread audio ([&core, note = f.sampler().getPad (0).midikey.load()] {
        // At least two channels are used even if the core reports fewer outputs. The block size
        // matches the 512 given to prepareToPlay.
        juce::AudioBuffer<float> buffer (juce::jmax (2, core.getTotalNumOutputChannels()), 512);
        // 20 blocks of 512 frames is 10240 frames of playback, with the note starting at frame 0
        // of the first block. That is why the position is expected above 5000.
        for (int block = 0; block < 20; ++block)
        {
            buffer.clear();
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            core.processBlock (buffer, midi);
        }
    });
    // Joining the thread orders every write the audio thread made before the reads of the
    // mapping's atomics below.
    audio.join();

    ASSERT_TRUE (f.mapping().noteOnFlag.load()) << "the voice started the mapping";
    const auto position = f.mapping().playPosition.load();
    ASSERT_GT (position, 5000);

    // One cursor tick consumes the note-on flag and places the cursor 3 pixels left of the play
    // position's x.
    f.waveform.updatePlayCursor();
    EXPECT_FALSE (f.mapping().noteOnFlag.load()) << "the tick takes the flag";
    EXPECT_EQ (f.waveform.getPlayCursor().getX(), f.overview.sampleToX (position) - 3);
    EXPECT_GT (f.waveform.getPlayCursor().getX(), 0);
    EXPECT_FLOAT_EQ (f.waveform.getFlash().getLevel(), 1.0f) << "the note flashes the view";

    // A position of 0 stands for a finished voice, and the cursor is then parked at x -3, off the
    // left edge.
    f.mapping().playPosition = 0; // the voice ended
    f.waveform.updatePlayCursor();
    EXPECT_EQ (f.waveform.getPlayCursor().getX(), -3) << "out of sight";
    core.releaseResources();
}

TEST (KivStartEndMarkers, DraggingMovesTheGrabbedMarkerByTheWindowsSamplesPerPixel)
{
    KivSampleViewsFixture f;
    f.loadSine (100000);
    f.show();
    // 2064 samples over 1032 pixels is 2 samples per pixel.
    f.overview.setVisibleRange (20000, 22064); // 2 samples per pixel
    f.overview.updateVisibleRange();
    // 20500 / 99999 puts the start on frame 20500 of a 100000-frame sample, whose last index is
    // 99999.
    f.setParameter (MappingStem::start, 20500.0f / 99999.0f);
    const auto start = positionOf (f, f.mapping().start);
    const auto x = f.overview.sampleToX (start);

    // Several events on the way: only the distance from the press counts.
    f.input->pressAt (f.inWindow (f.markers, { x + 1, 150 }));
    for (int dx : { 3, 25, -7, 10 })
        f.input->dragTo (f.inWindow (f.markers, { x + 1 + dx, 150 }));
    // The release is 10 pixels right of the press. At 2 samples per pixel that is 20 samples,
    // whatever the moves in between were.
    f.input->releaseAt (f.inWindow (f.markers, { x + 11, 150 }));
    f.deliverPending();

    EXPECT_EQ (positionOf (f, f.mapping().start), start + 20);
    // The parameter is read back through the same conversion with the full length of 100000.
    EXPECT_EQ (KivSamplePosition::of (f.parameter (MappingStem::start), 100000), start + 20) << "the parameter follows";
    EXPECT_TRUE (f.overview.markersChanged);
    // The start marker's number editor shows the new frame too.
    EXPECT_EQ (f.markers.getEditor (KivStartEndMarkersOverlay::startMarker).getText(), juce::String (start + 20));

    // Dragging far left stops at the truncated range's first sample.
    f.setParameter (MappingStem::truncateStart, 0.2f);
    f.drag (f.markers, { f.overview.sampleToX (start + 20), 150 }, { f.overview.sampleToX (start + 20) - 1000, 150 });
    EXPECT_EQ (positionOf (f, f.mapping().start), KivSamplePosition::of (0.2f, 100000));
}

TEST (KivStartEndMarkers, GrabZonesAndLoopMarkersFollowTheLoopSwitch)
{
    KivSampleViewsFixture f;
    // 10320 frames is the width of the 10-samples-per-pixel window used in the wheel case.
    f.loadSine (10320);
    f.show();
    f.setParameter (MappingStem::start, 0.25f);
    // Start and loop start share one frame, and so one x, which lets the drags below show which
    // marker a press takes.
    f.setParameter (MappingStem::loopStart, 0.25f);
    const auto x = f.overview.sampleToX (positionOf (f, f.mapping().start));
    const auto h = f.markers.getHeight();

    struct Case { int dx, y; bool grabbed; const char* what; };
    // The line's zone reaches 10 pixels left and 11 pixels right. The flag near the bottom reaches
    // at least 30 pixels right, but not 40.
    for (auto c : { Case { -10, 100, true, "10 pixels left of the line" }, Case { -13, 100, false, "13 pixels left" },
                    Case { 11, 100, true, "11 right" }, Case { 12, 100, false, "12 right" },
                    Case { 30, h - 10, true, "in the flag" }, Case { 40, h - 10, false, "beyond the flag" } })
        EXPECT_EQ (f.markers.hitTest (x + c.dx, c.y), c.grabbed) << c.what;

    // Looping off: the loop markers can not be grabbed; the press takes the start marker.
    f.drag (f.markers, { x, 100 }, { x + 50, 100 });
    // With looping off, the drag from the shared x moves only the start. The loop start keeps its
    // frame.
    EXPECT_GT (positionOf (f, f.mapping().start), KivSamplePosition::of (0.25f, 10320));
    EXPECT_EQ (positionOf (f, f.mapping().loopstart), KivSamplePosition::of (0.25f, 10320));

    // Looping on: the same spot now takes the loop-start marker first.
    f.setParameter (MappingStem::start, 0.25f);
    f.setParameter (MappingStem::loopEnabled, 1.0f);
    // A spot 34 pixels above the bottom edge is the loop-start flag, which can only be grabbed
    // while looping is on.
    EXPECT_TRUE (f.markers.hitTest (x + 20, h - 34)) << "the loop-start flag";
    f.drag (f.markers, { x, 100 }, { x + 50, 100 });
    EXPECT_EQ (positionOf (f, f.mapping().start), KivSamplePosition::of (0.25f, 10320));
    EXPECT_GT (positionOf (f, f.mapping().loopstart), KivSamplePosition::of (0.25f, 10320));
}

TEST (KivStartEndMarkers, TypingASampleNumberSetsTheMarker)
{
    KivSampleViewsFixture f;
    f.loadSine (88201);
    f.show();

    auto& startEditor = f.markers.getEditor (KivStartEndMarkersOverlay::startMarker);
    typeInto (f, startEditor, "44100");
    // 44100 of an 88201-frame sample (last index 88200) is exactly 0.5.
    EXPECT_EQ (f.parameter (MappingStem::start), 0.5f) << "exactly half of an 88201-frame sample";

    auto& endEditor = f.markers.getEditor (KivStartEndMarkersOverlay::endMarker);
    typeInto (f, endEditor, "9999999999");
    // A number past the end clamps to the last frame, which is 1.0.
    EXPECT_EQ (f.parameter (MappingStem::end), 1.0f) << "beyond the sample: its last frame";
}

TEST (KivStartEndMarkers, ACtrlDragSnapsToTheNearestZeroCrossingOrStaysPut)
{
    KivSampleViewsFixture f;
    // Sign changes between samples 49|50, 99|100, 149|150 ...; no sample is exactly zero.
    f.loadSample (10000, [] (int, int i) { return (float) std::sin (juce::MathConstants<double>::twoPi * (i + 0.5) / 100.0); });
    f.show();
    // 1032 samples across 1032 pixels gives one sample per pixel, so pointer x values read as
    // frame numbers.
    f.overview.setVisibleRange (0, 1032); // one sample per pixel
    f.overview.updateVisibleRange();
    f.setParameter (MappingStem::start, 0.0f);
    f.setParameter (MappingStem::end, 300.0f / 9999.0f);
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

    // The drag from x 2 to x 60 ends near frame 58–60. The nearest crossing is 49|50, and a start
    // takes the frame after it.
    f.drag (f.markers, { 2, 150 }, { 60, 150 }, ctrl);
    EXPECT_EQ (positionOf (f, f.mapping().start), 50) << "a start lands on the first sample after the sign change";

    // The end, at frame 300, is dragged to about frame 140. The nearest crossing is 149|150, and
    // an end takes the frame before it.
    f.drag (f.markers, { 299, 150 }, { 140, 150 }, ctrl);
    EXPECT_EQ (positionOf (f, f.mapping().end), 149) << "an end on the last sample before it";

    // A flat sample has no sign change: the marker stays where the pointer puts it.
    f.loadSample (10000, [] (int, int) { return 0.5f; });
    // A fresh load resets the window, so the one-sample-per-pixel range is set again.
    f.overview.setVisibleRange (0, 1032);
    f.overview.updateVisibleRange();
    f.setParameter (MappingStem::start, 0.0f);
    // With all samples at 0.5 there is no sign change, so snapping leaves the marker where the
    // drag put it.
    f.drag (f.markers, { 2, 150 }, { 300, 150 }, ctrl);
    EXPECT_EQ (positionOf (f, f.mapping().start), 300);
}

TEST (KivFadeOverlay, HandlesDragTheFadesWithinHalfThePlayedRegion)
{
    KivSampleViewsFixture f;
    f.loadSine (10000);
    f.show();
    f.setParameter (MappingStem::start, 0.25f);
    f.setParameter (MappingStem::end, 0.75f);
    f.deliverPending();

    auto handleColour = [&f] (juce::Rectangle<int> handle, bool fadeIn)
    {
        // The snapshot is of the whole fixture, so the handle's pixel is mapped into window
        // coordinates first.
        const auto image = f.snapshot (f);
        // The pixel read sits 3 pixels into a fade-in handle and 16 pixels into a fade-out handle,
        // on row 3.
        const auto at = f.inWindow (f.fades, { handle.getX() + (fadeIn ? 3 : 16), 3 }).toInt();
        return image.getPixelAt (at.x, at.y);
    };

    auto in = f.fades.getFadeInHandle();
    const auto faint = handleColour (in, true);
    EXPECT_LT (std::abs (faint.getRed() - faint.getGreen()), 10) << "a fade of 0 has a faint grey handle";

    struct Case { int toX; float want; const char* what; };
    // The played region runs from 0.25 to 0.75 of the 1032-pixel view, so x 258 to 774, with its
    // middle at 516. For x 387, (387 − 258) / (516 − 258) = 0.5. Positions past 516 or left of 258
    // clamp to 1 and 0.
    for (auto c : { Case { 516, 1.0f, "the middle of the played region: the whole half" },
                    Case { 900, 1.0f, "further right stays 1" }, Case { 10, 0.0f, "left of the start stays 0" },
                    Case { 387, 0.5f, "half way to the middle" } })
    {
        in = f.fades.getFadeInHandle();
        // The handle is read again before each drag, because its position follows the fade value
        // set by the previous drag.
        f.drag (f.fades, in.getCentre(), { c.toX, 10 });
        EXPECT_NEAR (f.parameter (MappingStem::fadeIn), c.want, 0.01f) << c.what;
    }

    const auto set = handleColour (f.fades.getFadeInHandle(), true);
    EXPECT_GT ((int) set.getRed(), (int) set.getGreen() + 40) << "a set fade has a red handle";

    auto out = f.fades.getFadeOutHandle();
    f.drag (f.fades, out.getCentre(), { 516, 10 });
    EXPECT_NEAR (f.parameter (MappingStem::fadeOut), 1.0f, 0.01f);

    // Crossed markers (as a damaged kit can leave the mapping; the parameters keep them in
    // order): the handles show but do not drag.
    f.mapping().start = 0.75f;
    // Writing the mapping's atomics directly puts the end before the start, an order the
    // parameters themselves would not keep.
    f.mapping().end = 0.25f;
    const auto before = f.parameter (MappingStem::fadeIn);
    in = f.fades.getFadeInHandle();
    f.drag (f.fades, in.getCentre(), { in.getCentreX() + 100, 10 });
    // In this crossed state the drag leaves fadeIn exactly as it was.
    EXPECT_EQ (f.parameter (MappingStem::fadeIn), before);
}

TEST (KivSampleViews, SamplesOfNoOneAndFewFramesAndABusySamplerDrawAndIgnoreInput)
{
    KivSampleViewsFixture f;
    f.show();

    // The sizes cover no frames, one frame, the smallest with two, and a short sample. Each size
    // goes through every kind of input and a draw.
    for (int frames : { 0, 1, 2, 50 })
    {
        f.loadSine (frames, 7.0);
        (void) f.snapshot (f);
        wheel (f, f.waveform, { 500, 100 }, 1.0f);
        f.drag (f.waveform, { 500, 100 }, { 300, 200 });
        f.drag (f.markers, { 0, 100 }, { 600, 100 });
        f.drag (f.overview, { 10, 10 }, { 800, 10 });
        f.waveform.updatePlayCursor();
        (void) f.snapshot (f);
        // A window exists only from two frames on, and its end never passes the last frame, or 0
        // when the sample is empty.
        EXPECT_EQ (f.overview.hasWindow(), frames >= 2) << frames;
        EXPECT_LE (f.overview.getVisibleEnd(), juce::jmax (0, frames - 1)) << frames;
    }

    // A long sample draws with a bounded number of reads per column; a mapping still loading
    // shows the spinner.
    f.loadSine (3000000, 441.0);
    // Three million frames still produce coloured pixels.
    EXPECT_GT (signalPixels (f.snapshot (f.waveform)), 0);
    f.mapping().loadProgress = 0.5f;
    // While loadProgress is above zero, the view draws no coloured pixels above the band.
    EXPECT_EQ (signalPixels (f.snapshot (f.waveform)), 0);
    f.mapping().loadProgress = 0.0f;

    // While the sampler is busy nothing takes the mouse and the views draw only their background.
    f.loadSine (10000);
    // A busy sampler makes the overlay refuse the mouse, stops the signal from being drawn, and
    // makes the editor ignore typed values, as the next checks show.
    f.sampler().setLoading (true);
    EXPECT_FALSE (f.markers.hitTest (0, 100));
    EXPECT_EQ (signalPixels (f.snapshot (f.waveform)), 0);
    const auto startBefore = f.mapping().start.load();
    typeInto (f, f.markers.getEditor (KivStartEndMarkersOverlay::startMarker), "500");
    EXPECT_EQ (f.mapping().start.load(), startBefore);
    f.sampler().setLoading (false);
    EXPECT_GT (signalPixels (f.snapshot (f.waveform)), 0);
}

TEST (KivSampleViews, AnEightChannelFileLoadedByTheProcessorDrawsItsFirstTwoChannels)
{
    // A unique temporary folder keeps runs apart, and it is removed at the end.
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kiv-eight", "", false);
    dir.createDirectory();
    const auto file = dir.getChildFile ("surround.wav");
    juce::WavAudioFormat wav;
    // The file is 8 channels of 20000 frames, written as a 24-bit WAV at 44100 Hz.
    ASSERT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeTones (8, 20000, 44100.0), 44100.0, 24));

    KivSampleViewsFixture f;
    f.show();
    f.core->loadFile (file.getFullPathName(), 0, 0, false);
    ASSERT_TRUE (f.waitUntil ([&] {
        // The sampler's lock is held while the loaded sample is read, so the pointer and its
        // length are read together.
        const juce::ScopedLock lock (f.sampler().getLock());
        const auto* loaded = f.mapping().loadedSample.load();
        return loaded != nullptr && loaded->getLength() == 20000 && f.mapping().length.load() == 20000;
    }));

    // The mapping is shown only after loading, so the view opens on the loaded file.
    f.showMapping (0, 0);
    EXPECT_TRUE (f.overview.hasWindow());
    EXPECT_GT (signalPixels (f.snapshot (f.waveform)), 500);
    dir.deleteRecursively();
}
