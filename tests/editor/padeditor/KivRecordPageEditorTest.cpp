// The record page inside the real editor, driven as a user drives it: the page chosen with its
// button, REC, PLAY, SAVE and the VOLUME knob clicked and dragged through the window, the file
// dialog answered, and the host's blocks rendered with the input the plug-in records and the
// output where the take and the saved sample are heard.
#include "editor/padeditor/KivRecordOverlay.h"
#include "interfaces/IKivSampler.h"
#include "model/KivConstants.h"
#include "processor/samples/KivInputRecorder.h"
#include "editor/padeditor/KivPadEditorFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    // The test sine advances 0.05 radians per sample, so its pitch is 0.05 / 2π ≈ 0.00796 cycles
    // per sample, about 382 Hz at 48 kHz. cyclesPerSample checks played audio against that figure.
    constexpr double radiansPerSample = 0.05;

    // Each test gets its own editor with the record page open and the take folder created. The
    // destructor removes the folder again, so files saved by one test do not reach the next.
    struct RecordPageInEditor : KivPadEditorFixture
    {
        RecordPageInEditor() : KivPadEditorFixture (2)
        {
            // The core is prepared at the test rate and block size before any block is rendered,
            // so the recorder and the preview run at 48 kHz in 256-frame blocks.
            rig.core->setRateAndBufferSizeDetails (rate, blockSize);
            rig.core->prepareToPlay (rate, blockSize);
            folder.createDirectory();

            // The record page is reached the way a user reaches it, by clicking the page button
            // whose text is REC.
            for (auto* button : details().pageButtons)
                if (button->getButtonText() == "REC")
                    rig.click (*button);

            // Failure messages are caught by their title instead of being shown. Tests can then
            // assert that nothing was reported, or that exactly one report carried failureTitle.
            record().report = [this] (const juce::String& title, const juce::String&) { reports.add (title); };
        }

        ~RecordPageInEditor() { folder.deleteRecursively(); }

        KivRecordOverlay& record() { return *page().recordOverlay; }
        // Mapping 0 of the fixture's pad in the kit: the mapping a save is expected to load the
        // written WAV into.
        KivMapping& kitMapping() { return rig.core->getSampler().getMapping (pad, 0); }

        /** Host blocks: a sine of that amplitude on both input channels (0 for silence); the
            output's left channel is appended to `heard`. */
        void render (int blocks, float amplitude, juce::MidiBuffer midi = {})
        {
            // The buffer has at least two channels so both input channels can carry the sine. It
            // has as many as the core's wider bus so processBlock finds every channel it uses.
            const auto channels = juce::jmax (2, rig.core->getTotalNumInputChannels(), rig.core->getTotalNumOutputChannels());
            juce::AudioBuffer<float> buffer (channels, blockSize);

            for (int b = 0; b < blocks; ++b)
            {
                // The buffer is cleared every block because processBlock leaves its output in it.
                // Without this, the last block's output would be fed back as the next block's
                // input.
                buffer.clear();
                for (int i = 0; i < blockSize; ++i)
                    for (int c = 0; c < 2; ++c)
                        buffer.setSample (c, i, amplitude * (float) std::sin (radiansPerSample * (inputPhase + i)));
                // inputPhase carries across blocks, so the sine runs on without a jump at block
                // boundaries. A jump would add zero crossings and skew the pitch measured later.
                inputPhase += blockSize;
                rig.core->processBlock (buffer, midi);
                // The MIDI goes out with the first block only. Clearing it keeps a note-on from
                // being sent again with every later block.
                midi.clear();
                // Only channel 0 is kept. After processBlock it holds the output, because the
                // input was written into the same buffer.
                heard.insert (heard.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            }
        }

        /** REC clicked on, the input rendered, REC clicked off: the take is on the page. */
        void recordTake (float amplitude, int blocks = 40)
        {
            // The first click starts recording and the second stops it. The toggle state is
            // checked after each click to confirm the click reached the button.
            rig.click (record().recButton);
            EXPECT_TRUE (record().recButton.getToggleState());
            render (blocks, amplitude);
            rig.click (record().recButton);
            EXPECT_FALSE (record().recButton.getToggleState());
            // An ASSERT in a void helper returns from the helper only. The calling test goes on,
            // so its later checks may fail as well.
            ASSERT_GT (takeLength(), 0);
        }

        // The take's length as the page holds it, read from the overlay's own record mapping
        // rather than from the recorder.
        int takeLength() { return record().fakeSampler.recordMapping.length.load(); }

        float takePeak()
        {
            const auto& take = rig.core->getInputRecorder().getTakeSample();
            // The peak of the left channel in absolute value: a minimum of -0.24 and a maximum of
            // 0.25 give 0.25.
            const auto range = juce::FloatVectorOperations::findMinAndMax (take.left.getRawDataPointer(), take.getLength());
            return juce::jmax (range.getEnd(), -range.getStart());
        }

        /** PLAY pressed; blocks of silent input rendered until the preview has sounded and ended.
            Returns what was heard. */
        std::vector<float> playAndListen()
        {
            // heard is reset so the returned samples hold only this audition and the silence
            // around it.
            heard.clear();
            rig.click (record().playButton);
            EXPECT_TRUE (rig.core->isSamplePreviewPlaying());
            // Blocks are rendered one at a time while waiting, because the preview only moves
            // forward when processBlock runs. Waiting without rendering would never see it end.
            const auto ended = KivEditorTestRig::waitUntil ([&]
            {
                // The input is silent, so the only sound in heard is the preview.
                render (1, 0.0f);
                return ! rig.core->isSamplePreviewPlaying();
            });
            EXPECT_TRUE (ended) << "the preview never ended";
            return heard;
        }

        /** A note of the pad, rendered until silence follows the sound. Returns what was heard. */
        std::vector<float> playPadNote (int blocks)
        {
            heard.clear();
            juce::MidiBuffer midi;
            // A note-on at velocity 127 on channel 1, on the pad's own MIDI key, at frame 0 of the
            // first rendered block.
            midi.addEvent (juce::MidiMessage::noteOn (1, padModel().midikey.load(), (juce::uint8) 127), 0);
            render (blocks, 0.0f, midi);
            return heard;
        }

        bool kitMappingPlays (const juce::File& file)
        {
            // loadedSample is read once, so the null check and the path check look at the same
            // pointer.
            const auto* sample = kitMapping().loadedSample.load();
            // This is true only when the mapping's path and its loaded sample both name the file
            // and the mapping has frames. The path on its own can change before the load
            // completes.
            return kitMapping().path == file.getFullPathName() && sample != nullptr
                   && sample->path == file.getFullPathName() && kitMapping().length.load() > 0;
        }

        // A folder named takes under the user's home directory. The constructor creates it and the
        // destructor deletes it recursively.
        juce::File folder { juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("takes") };
        juce::StringArray reports;
        std::vector<float> heard;
        double inputPhase = 0.0;
    };

    float peakOf (const std::vector<float>& samples)
    {
        // An empty vector gives 0. Comparing the result with exactly 0 is how the tests prove
        // silence.
        float peak = 0.0f;
        for (auto s : samples)
            peak = std::max (peak, std::abs (s));
        return peak;
    }

    int soundingLength (const std::vector<float>& samples)
    {
        // This is the span from the first to the last sample louder than 1e-4, with the quiet gaps
        // inside it counted. Loud samples at 10 and 19 give 10, and no loud sample gives 0. The
        // assignment in the loop sets first once; after that each loud sample only moves last.
        int first = -1, last = -1;
        for (int i = 0; i < (int) samples.size(); ++i)
            if (std::abs (samples[(size_t) i]) > 1.0e-4f)
                last = (first < 0 ? (first = i) : i);
        return first < 0 ? 0 : last - first + 1;
    }

    // Upward zero crossings over the sounding part, as cycles per sample: the pitch of what played.
    double cyclesPerSample (const std::vector<float>& samples)
    {
        int crossings = 0, first = -1, last = -1;
        // Only steps from negative to non-negative are counted, which for a sine is one per cycle.
        for (size_t i = 1; i < samples.size(); ++i)
            if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
            {
                ++crossings;
                last = (int) i;
                if (first < 0)
                    first = (int) i;
            }
        // Between the first and last crossing lie crossings - 1 whole cycles. Five crossings at
        // frames 100 and 604 give 4 / 504 ≈ 0.00794. Fewer than two crossings give 0.
        return crossings < 2 ? 0.0 : (crossings - 1) / (double) (last - first);
    }

    int framesIn (const juce::File& file)
    {
        juce::WavAudioFormat wav;
        // The reader takes ownership of the released stream. A file that cannot be read as WAV
        // gives -1, which no real frame count equals.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        return reader == nullptr ? -1 : (int) reader->lengthInSamples;
    }
}

TEST (KivRecordPageInEditor, PlayAuditionsTheMarkedTakeOnThePadsOutputAtTheVolumeKnobsGain)
{
    RecordPageInEditor page;
    page.recordTake (0.25f);
    const auto take = page.takeLength();
    EXPECT_FLOAT_EQ (page.record().recordOverview.getAmplitudeZoom(), 0.5f) << "a new take is drawn at half height";

    const auto atHalf = page.playAndListen();
    // The preview's sound must be as long as the take, to within one block.
    EXPECT_NEAR (soundingLength (atHalf), take, blockSize) << "the whole take plays, once";
    EXPECT_NEAR (cyclesPerSample (atHalf), radiansPerSample / juce::MathConstants<double>::twoPi, 1.0e-4);
    EXPECT_GT (peakOf (atHalf), 0.01f);

    // The knob turned down by dragging: the audition is quieter by the square of the ratio.
    auto& knob = page.record().volume;
    page.rig.input().press (knob);
    // A drag of 60 pixels down from the knob's centre turns it down. The asserts accept any value
    // between 0.05 and 0.45, so the test does not depend on how far one pixel turns the knob.
    page.rig.input().dragTo (page.inWindow (knob, knob.getLocalBounds().getCentre() + juce::Point<int> (0, 60)));
    page.rig.input().release (knob);
    const auto lowered = knob.getValue();
    ASSERT_LT (lowered, 0.45);
    ASSERT_GT (lowered, 0.05);

    // The end marker at the middle: only the first half is auditioned.
    page.record().fakeSampler.recordMapping.end = 0.5f;
    const auto quieter = page.playAndListen();
    EXPECT_NEAR (soundingLength (quieter), take / 2, blockSize);
    // Gain goes with the square of twice the knob value. Compared with the first audition at 0.5,
    // the level ratio is (lowered / 0.5)^2, so a knob at 0.25 gives 0.25.
    EXPECT_NEAR (peakOf (quieter) / peakOf (atHalf), std::pow (lowered / 0.5, 2.0), 0.02);

    // PLAY again while the preview sounds stops it instead of starting another.
    page.heard.clear();
    page.rig.click (page.record().playButton);
    // Blocks are rendered until some sound is heard, so the second click comes while the preview
    // is really sounding and not just requested.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { page.render (1, 0.0f); return peakOf (page.heard) > 0.0f; }));
    page.rig.click (page.record().playButton);
    EXPECT_FALSE (page.rig.core->isSamplePreviewPlaying());
    page.heard.clear();
    // Eight more silent blocks must be exactly zero: the preview did not start again and no tail
    // remained.
    page.render (8, 0.0f);
    EXPECT_EQ (peakOf (page.heard), 0.0f);
    EXPECT_TRUE (page.reports.isEmpty());
}

// REC pressed first, the trigger line dragged afterwards: the waiting take starts at the line's new
// level, not at the one it had when REC was pressed.
TEST (KivRecordPageInEditor, TheThresholdDraggedWhileArmedDecidesWhenTheTakeStarts)
{
    RecordPageInEditor page;
    auto& meter = page.record().meter;
    auto& recorder = page.rig.core->getInputRecorder();
    // The threshold starts at 0. The test has to drag it up after arming and before any input
    // arrives.
    ASSERT_EQ (meter.threshold, 0.0f);

    page.rig.click (page.record().recButton);
    // isRecording is true as soon as REC arms the recorder, before any input has crossed the
    // threshold. isTriggered, checked below, tells these two states apart.
    ASSERT_TRUE (recorder.isRecording()) << "armed";

    // The meter's usable width leaves out a margin on each side. The line should end up 0.6 of
    // this span to the right of the left margin.
    const auto span = (float) (meter.getWidth() - 2 * meter.margin);
    const auto y = 10;
    // The press starts on the line's current position, thresholdX, so the drag takes hold of the
    // line.
    page.rig.input().pressAt (page.inWindow (meter, { (int) meter.thresholdX(), y }));
    page.rig.input().dragTo (page.inWindow (meter, { meter.margin + (int) (0.6f * span), y }));
    page.rig.input().releaseAt (page.inWindow (meter, { meter.margin + (int) (0.6f * span), y }));
    ASSERT_NEAR (meter.threshold, 0.6f, 0.01f) << "the line follows the mouse";
    // This is a wait rather than a direct check, because the page's timer passes the new level to
    // the recorder some time after the drag.
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return recorder.getThreshold() == meter.threshold; }))
        << "the page's timer hands the dragged level to the recorder";

    // Input below the line: the take still waits and nothing is recorded.
    page.render (40, 0.3f);
    // Forty blocks with a peak of 0.3 stay under the line at 0.6, so the armed recorder does not
    // trigger and the take stays empty.
    EXPECT_FALSE (recorder.isTriggered());
    EXPECT_EQ (recorder.getTakeLength(), 0);

    // Louder than the line: the take starts.
    page.render (40, 0.8f);
    EXPECT_TRUE (recorder.isTriggered());
    EXPECT_GT (recorder.getTakeLength(), 0);

    // Clicking REC off puts the triggered take on the page's record mapping.
    page.rig.click (page.record().recButton);
    EXPECT_GT (page.takeLength(), 0) << "the take is on the page";
    EXPECT_TRUE (page.reports.isEmpty());
}

TEST (KivRecordPageInEditor, TheVolumeKnobSetsTheRecordingGainAndAltClickReturnsItToUnity)
{
    RecordPageInEditor page;
    auto& knob = page.record().volume;
    ASSERT_TRUE (knob.isShowing()) << "the knob is on the page";
    EXPECT_TRUE (page.record().getLocalBounds().contains (knob.getBounds()));

    // The knob must not overlap REC, PLAY, NORMALIZE, SAVE or the meter, or a click meant for one
    // of them could reach the wrong control.
    for (auto* other : { (juce::Component*) &page.record().recButton, (juce::Component*) &page.record().playButton,
                         (juce::Component*) &page.record().normalizeButton, (juce::Component*) &page.record().saveButton,
                         (juce::Component*) &page.record().meter })
        EXPECT_FALSE (knob.getBounds().intersects (other->getBounds())) << "the knob covers no other control";

    page.rig.input().press (knob);
    page.rig.input().dragTo (page.inWindow (knob, knob.getLocalBounds().getCentre() + juce::Point<int> (0, 60)));
    page.rig.input().release (knob);
    const auto v = knob.getValue();
    ASSERT_LT (v, 0.45);
    // The knob's text for a value must match the static volumeText, which is tested on its own in
    // the record page tests.
    EXPECT_EQ (knob.getTextFromValue (v), KivRecordOverlay::volumeText (v));

    page.recordTake (0.25f);
    // The recorded peak is the input's 0.25 times the knob's gain. For example, v = 0.3 gives
    // (0.6)^2 = 0.36 and a peak near 0.09.
    EXPECT_NEAR (page.takePeak(), 0.25f * KivInputRecorder::gainForKnob ((float) v), 0.005f) << "the input is recorded at (2v)^2";

    // An alt-click puts the knob back at 0.5, the value whose text is +0.00 dB.
    page.rig.click (knob, juce::ModifierKeys::altModifier);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
    EXPECT_EQ (knob.getTextFromValue (knob.getValue()), "+0.00 dB");
    page.recordTake (0.25f);
    EXPECT_NEAR (page.takePeak(), 0.25f, 0.005f) << "unity gain again";
}

TEST (KivRecordPageInEditor, SaveWritesTheChosenWavAndThePadPlaysItEvenWhenSavedTwiceUnderOneName)
{
    RecordPageInEditor page;
    // The samples path setting points at the test folder, so the save dialog is expected to open
    // there.
    page.rig.core->setProperty (KivConstants::SettingsKey::currentSamplesPath, page.folder.getFullPathName());
    page.recordTake (0.25f);
    const auto take = page.takeLength();
    // Kept so the test can check that two undos later bring this path back.
    const auto originalPath = page.kitMapping().path;

    KivFileChooserRequest asked;
    int chooserShown = 0;
    // While this answerer is in scope, every file chooser request goes to the lambda. It records
    // the request, counts it, and answers with a name that has no extension.
    KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest& request)
    {
        asked = request;
        ++chooserShown;
        return juce::Array<juce::File> { page.folder.getChildFile ("my take") };
    });
    // The file expected on disk: the answered name with .wav added.
    const auto file = page.folder.getChildFile ("my take.wav");

    page.rig.click (page.record().saveButton);
    // This is a wait because the saved file reaches the kit mapping through a load that finishes
    // after the click returns.
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return page.kitMappingPlays (file); }));
    EXPECT_EQ (chooserShown, 1);
    EXPECT_EQ (asked.title, "Save File");
    EXPECT_EQ (asked.patterns, "*.wav");
    EXPECT_EQ (asked.startFolder, page.folder);
    EXPECT_NE (asked.flags & juce::FileBrowserComponent::saveMode, 0);
    EXPECT_NE (asked.flags & juce::FileBrowserComponent::warnAboutOverwriting, 0);
    EXPECT_EQ (asked.requiredExtension, ".wav") << "the dialog asks before overwriting the name with it";
    EXPECT_NEAR (framesIn (file), take, 1) << "\".wav\" added to the name the dialog gave";
    // The kit mapping's length equals the file's frames, so the mapping holds the file that was
    // written.
    EXPECT_EQ (page.kitMapping().length.load(), framesIn (file));

    // Sixty blocks are 15360 frames, more than the 10240 frames rendered for a default 40-block
    // take, so the note has time to sound and end.
    const auto first = page.playPadNote (60);
    EXPECT_NEAR (cyclesPerSample (first), radiansPerSample / juce::MathConstants<double>::twoPi, 1.0e-4) << "the pad plays the take";
    ASSERT_GT (peakOf (first), 0.01f);

    // NORMALIZE raises the take fourfold; saved again under the same name, the pad plays the new
    // audio, not the file as it was first read.
    page.rig.click (page.record().normalizeButton);
    // The take was recorded at a peak of 0.25, so normalising it to a peak of 1 raises it
    // fourfold.
    EXPECT_NEAR (page.takePeak(), 1.0f, 1.0e-4f);
    page.rig.click (page.record().saveButton);
    ASSERT_TRUE (KivEditorTestRig::waitUntil ([&]
    {
        const auto* sample = page.kitMapping().loadedSample.load();
        // A loaded peak above 0.9 tells the second save's audio from the first save's 0.25. The
        // path is the same for both saves, so it cannot tell them apart.
        return page.kitMappingPlays (file) && sample->peak > 0.9f;
    })) << "the kit still plays the first save";
    const auto second = page.playPadNote (60);
    // The pad now plays the normalised audio at four times the level of the first note, within
    // 0.2.
    EXPECT_NEAR (peakOf (second) / peakOf (first), 4.0f, 0.2f);

    // One undo step per save: two undos bring back the mapping's sample from before.
    page.params().undoManager.undo();
    page.params().undoManager.undo();
    EXPECT_TRUE (KivEditorTestRig::waitUntil ([&] { return page.kitMapping().path == originalPath; }));
    EXPECT_TRUE (page.reports.isEmpty());
}

TEST (KivRecordPageInEditor, ACancelledOrFailedSaveLeavesTheKitAsItWas)
{
    RecordPageInEditor page;
    page.recordTake (0.25f);
    // A plain file where a folder is expected, so no path through it can be created.
    const auto blocker = page.folder.getChildFile ("a file");
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    const auto originalPath = page.kitMapping().path;

    // Each case gives the dialog's answer and how many failure reports should follow. A cancel
    // answers with no file and reports nothing.
    struct Case { const char* name; juce::Array<juce::File> answer; int reports; };
    const Case cases[] = {
        { "cancelled", {}, 0 },
        { "missing folder", { page.folder.getChildFile ("gone/take.wav") }, 1 },
        { "a file where the folder should be", { blocker.getChildFile ("take.wav") }, 1 },
    };

    for (const auto& c : cases)
    {
        // SCOPED_TRACE adds the case's name to any failure reported inside this loop.
        SCOPED_TRACE (c.name);
        page.reports.clear();
        bool answered = false;
        // A new answerer for each case, in scope only for that case's save.
        KivFileChoosers::ScopedAnswerer answer ([&] (const KivFileChooserRequest&) { answered = true; return c.answer; });

        page.rig.click (page.record().saveButton);
        ASSERT_TRUE (KivEditorTestRig::waitUntil ([&] { return answered; }));
        // Posted messages are delivered before the checks, so a report posted after the answer is
        // counted.
        ASSERT_TRUE (KivEditorTestRig::waitForPostedMessages());

        EXPECT_EQ (page.reports.size(), c.reports);
        if (c.reports > 0)
            EXPECT_EQ (page.reports[0], KivRecordOverlay::failureTitle);
        EXPECT_EQ (page.kitMapping().path, originalPath);
        // No file may be left at the answered path, whether the dialog was cancelled or the write
        // failed.
        for (const auto& f : c.answer)
            EXPECT_FALSE (f.exists());
    }

    // A cancelled or failed save leaves the take in place.
    EXPECT_GT (page.takeLength(), 0) << "the take is still there to save";
}
