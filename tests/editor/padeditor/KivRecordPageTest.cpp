// The pad editor's record page on a real processor: the host's input, fed through rendered
// blocks, is recorded while REC is on; a full take stops by itself; NORMALIZE, the volume read-out
// and SAVE (a WAV that loads back into the edited mapping, or a clear message when it cannot be
// written).
#include "editor/padeditor/KivRecordOverlay.h"
#include "editor/shell/KivEditorFrontEnd.h"
#include "editor/shell/KivSharedLookAndFeel.h"
#include "model/KivSampler.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"
#include "processor/samples/KivInputRecorder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace juce
{
    // Declared here by hand so waitUntil can dispatch JUCE's pending system messages directly.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // A low rate keeps the full-take test short, because the take's limit is rate × lengthSeconds
    // frames.
    constexpr double rate = 8000.0;
    constexpr int blockSize = 256;

    struct RecordPageRig
    {
        // The page is put on the desktop at a fixed size and set to pad 0, mapping 0. SAVE loads
        // into that mapping, and the tests read it back there.
        RecordPageRig()
        {
            core->setRateAndBufferSizeDetails (rate, blockSize);
            core->prepareToPlay (rate, blockSize);
            page.setSize (1000, 380);
            page.addToDesktop (0);
            page.setVisible (true);
            page.setPadAndMapping (0, 0);
            // Reports are caught by title, so a test can count them or compare them with
            // failureTitle.
            page.report = [this] (const juce::String& title, const juce::String&) { reports.add (title); };
            folder.createDirectory();
        }

        ~RecordPageRig()
        {
            page.removeFromDesktop();
            folder.deleteRecursively();
        }

        /** Host blocks whose main input carries a sine of that amplitude on both channels. */
        void render (int blocks, float amplitude)
        {
            // The buffer has at least two channels for the sine, and as many as the core's wider
            // bus.
            const auto channels = juce::jmax (2, core->getTotalNumInputChannels(), core->getTotalNumOutputChannels());
            juce::AudioBuffer<float> buffer (channels, blockSize);
            juce::MidiBuffer midi;

            for (int b = 0; b < blocks; ++b)
            {
                // Cleared every block so the last block's output is not fed back as input.
                buffer.clear();
                for (int i = 0; i < blockSize; ++i)
                    for (int c = 0; c < 2; ++c)
                        buffer.setSample (c, i, amplitude * (float) std::sin (0.05 * (phase + i)));
                phase += blockSize;
                core->processBlock (buffer, midi);
            }
        }

        // sendNotificationSync runs the button's handler at once, so REC has taken effect before
        // the next line renders blocks.
        void setRec (bool on) { page.recButton.setToggleState (on, juce::sendNotificationSync); }
        // A press is a toggle on and then off, both synchronous, so a handler acting on either
        // change has run before press returns.
        void press (KivTextButton& button)
        {
            button.setToggleState (true, juce::sendNotificationSync);
            button.setToggleState (false, juce::sendNotificationSync);
        }

        int recorded() { return page.fakeSampler.recordMapping.length.load(); }

        // The peak of the left channel in absolute value, from its maximum and its negated
        // minimum.
        float peak()
        {
            const auto& take = core->getInputRecorder().getTakeSample();
            return juce::jmax (juce::FloatVectorOperations::findMaximum (take.left.getRawDataPointer(), take.getLength()),
                               -juce::FloatVectorOperations::findMinimum (take.left.getRawDataPointer(), take.getLength()));
        }

        KivSharedLookAndFeel lookAndFeel;
        std::unique_ptr<KivCore> core { std::make_unique<KivCore> (&KivEditorFrontEnd::instance()) };
        KivRecordOverlay page { core->getSampler(), *core, core->getParams() };
        juce::StringArray reports;
        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("kiv-rec", "", false) };
        double phase = 0.0;
    };

    bool waitUntil (const std::function<bool()>& condition)
    {
        // Each check of the condition first drains every pending system message, so results posted
        // by the page or by the loader are seen.
        return KivTestWait::until (condition, [] { while (juce::dispatchNextMessageOnSystemQueue (true)) {} });
    }
}

TEST (KivRecordPage, VolumeReadsInDecibelsOfTheInputGain)
{
    struct Case { double value; const char* text; };
    // 0.5 is unity and 0 is silence. The gain is (2v)^2: v = 1.0 gives 4, which is 20·log10 4 ≈
    // +12.04 dB, and v = 0.25 gives 0.25, which is -12.04 dB.
    for (auto c : { Case { 0.5, "+0.00 dB" }, Case { 0.0, "-INF dB" }, Case { 1.0, "+12.04 dB" }, Case { 0.25, "-12.04 dB" } })
        EXPECT_EQ (KivRecordOverlay::volumeText (c.value), c.text) << c.value;

    RecordPageRig rig;
    EXPECT_EQ (rig.page.volume.getTextFromValue (rig.page.volume.getValue()), "+0.00 dB");
}

TEST (KivRecordPage, RecordsTheHostInputNormalisesAndSavesTheMarkedPartIntoTheMapping)
{
    RecordPageRig rig;
    rig.press (rig.page.playButton); // nothing recorded yet: nothing to play
    EXPECT_FALSE (rig.core->isSamplePreviewPlaying());

    rig.setRec (true);
    rig.render (40, 0.25f);
    // step() is called directly so the page reads the recorder's progress without waiting.
    rig.page.step();
    EXPECT_TRUE (rig.page.recButton.getToggleState());
    EXPECT_GT (rig.recorded(), 0) << "the view shows the growing recording";

    rig.setRec (false);
    const auto length = rig.recorded();
    // At least 30 of the 40 rendered blocks, 7680 frames, must be in the take.
    EXPECT_GE (length, 30 * blockSize);
    rig.render (10, 0.25f);
    EXPECT_EQ (rig.recorded(), length) << "nothing is recorded once REC is off";
    // The peak stays near the input's 0.25 because the knob is at 0.5, unity gain.
    EXPECT_NEAR (rig.peak(), 0.25f, 0.01f);

    rig.press (rig.page.normalizeButton);
    EXPECT_NEAR (rig.peak(), 1.0f, 1.0e-4f);

    // The end marker in the middle: SAVE writes the first half, and the kit mapping uses it.
    rig.page.fakeSampler.recordMapping.end = 0.5f;
    const auto file = rig.folder.getChildFile ("take.wav");
    // saveRecording returns whether the write succeeded. Here it is called directly, without the
    // dialog.
    ASSERT_TRUE (rig.page.saveRecording (file, true));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    // Half the take, to within 2 frames, because the end marker is at 0.5.
    EXPECT_NEAR ((double) reader->lengthInSamples, length / 2.0, 2.0);
    EXPECT_TRUE (waitUntil ([&] { return rig.core->getSampler().getMapping (0, 0).path == file.getFullPathName()
                                         && rig.core->getSampler().getMapping (0, 0).length.load() > 0; }));
    EXPECT_TRUE (rig.reports.isEmpty());
}

TEST (KivRecordPage, AFullTakeStopsByItselfAndRecOnlyFollows)
{
    RecordPageRig rig;
    rig.setRec (true);
    // limit is the recorder's longest take in frames. Twenty blocks beyond it are rendered, so the
    // take must fill up and stop.
    const auto limit = (int) rate * KivInputRecorder::lengthSeconds;
    rig.render (limit / blockSize + 20, 0.5f);

    rig.page.step();
    // REC follows the recorder: after step() the button is off because the take filled up, not
    // because anyone clicked it.
    EXPECT_FALSE (rig.page.recButton.getToggleState());
    EXPECT_FALSE (rig.core->getInputRecorder().isRecording());
    EXPECT_EQ (rig.recorded(), rig.core->getInputRecorder().getTakeLength());
    // A full take holds more than one block less than the limit.
    EXPECT_GT (rig.recorded(), limit - blockSize);
    EXPECT_TRUE (rig.reports.isEmpty());
}

TEST (KivRecordPage, NothingRecordedOrAFailedSaveTellsTheUserAndAssignsNothing)
{
    RecordPageRig rig;

    // Silence below the trigger level: nothing is recorded, and the user hears why.
    rig.page.meter.threshold = 0.5f;
    // With the threshold at 0.5, silent input does not trigger the take. REC off then leaves an
    // empty take and one report.
    rig.setRec (true);
    rig.render (20, 0.0f);
    rig.setRec (false);
    EXPECT_EQ (rig.recorded(), 0);
    EXPECT_EQ (rig.reports.size(), 1);
    // Saving an empty take fails instead of writing a file.
    EXPECT_FALSE (rig.page.saveRecording (rig.folder.getChildFile ("empty.wav"), true));

    rig.page.meter.threshold = 0.0f;
    rig.setRec (true);
    rig.render (20, 0.5f);
    rig.setRec (false);
    ASSERT_GT (rig.recorded(), 0);

    rig.reports.clear();
    // The mapping's path before the failed save, to show that the failure assigns nothing.
    const auto before = rig.core->getSamplePath (0, 0);
    EXPECT_FALSE (rig.page.saveRecording (rig.folder.getChildFile ("missing/take.wav"), true));
    EXPECT_EQ (rig.reports, juce::StringArray { KivRecordOverlay::failureTitle });
    EXPECT_EQ (rig.core->getSamplePath (0, 0), before);
}
