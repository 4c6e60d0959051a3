/*
 * Drives the input recorder the way the audio thread does, one processSample per frame with the
 * input pointers and the sample index set anew for each block, and checks the take it builds. The
 * tests cover the pre-roll kept before a trigger, the threshold on either channel, the clamp and
 * 0.99 scale, the twenty-second limit, the meters, monitoring to a pad, and the sample copies and
 * the shared take sample the editor reads. RecorderRig owns the recorder, a pad and the shared
 * sample index. Its fed counter keeps frame numbers absolute across feed calls, so an input given
 * per frame continues where the last call stopped. Two tests read the take from another thread
 * while it records, and two count heap operations while samples are processed.
 */
#include "processor/samples/KivInputRecorder.h"

#include "model/KivMapping.h"
#include "model/KivPad.h"
#include "support/AllocationProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace
{
    // The block processing around the recorder: one block of main input at a time, a monitor
    // pad whose bus is another pair of channels, and the shared sample index.
    class RecorderRig
    {
    public:
        // The pre-roll length and the meter decay the tests expect both depend on the rate given
        // here.
        explicit RecorderRig (float rate = 44100.0f)
        {
            recorder.prepare (rate);
        }

        // Feeds the input given per absolute frame and returns the input left behind.
        std::vector<float> feed (int numFrames, const std::function<float (int)>& input, int blockSize = 256)
        {
            // Holds both channels of each block after processing, left then right, so tests can
            // see what the recorder leaves in its input.
            std::vector<float> leftOver;

            for (int done = 0; done < numFrames; done += blockSize)
            {
                // The last block may be short: 1000 frames at 256 give three blocks of 256 and one
                // of 232.
                const int n = std::min (blockSize, numFrames - done);
                std::vector<float> left ((size_t) n), right ((size_t) n);

                for (int i = 0; i < n; ++i)
                {
                    left[(size_t) i] = input (fed + i);
                    // The right input is always -0.5 times the left, so each expected right value
                    // follows from the left one.
                    right[(size_t) i] = -0.5f * input (fed + i);
                }

                // The buses are cleared per block, so after a feed they hold only the last block's
                // monitor output.
                busLeft.assign ((size_t) n, 0.0f);
                busRight.assign ((size_t) n, 0.0f);
                pad.outputLeft = busLeft.data();
                pad.outputRight = busRight.data();
                pad.blockPosition = &sampleIndex;
                // The recorder and the pad both read their position through sampleIndex, so the
                // loop below moves both through the block.
                recorder.setInput (left.data(), right.data(), &sampleIndex);

                for (sampleIndex = 0; sampleIndex < n; ++sampleIndex)
                    recorder.processSample();

                // The next call continues at input (fed + i), which the tests that count frames
                // across several feeds rely on.
                fed += n;
                leftOver.insert (leftOver.end(), left.begin(), left.end());
                leftOver.insert (leftOver.end(), right.begin(), right.end());
            }

            return leftOver;
        }

        std::vector<float> feedConstant (int numFrames, float value)
        {
            return feed (numFrames, [value] (int) { return value; });
        }

        // Reads the whole take through readTake and keeps only the left channel.
        std::vector<float> takeLeft() const
        {
            std::vector<float> left ((size_t) recorder.getTakeLength()), right (left.size());
            recorder.readTake (0, (int) left.size(), left.data(), right.data());
            return left;
        }

        KivInputRecorder recorder;
        KivPad pad;
        std::vector<float> busLeft, busRight;
        int sampleIndex = 0;
        int fed = 0;
    };

    // Quiet and different at every frame, below any threshold used here.
    float quietRamp (int frame)
    {
        // Runs from 0.0001 to 0.1 and repeats every 1000 frames, so within 1000 frames each value
        // is distinct and a misplaced frame shows.
        return 0.0001f * (float) (frame % 1000 + 1);
    }
}

// The 3000 quiet frames only slide the pre-roll; the loud frame is absolute frame 3000 and ten
// follow, so at 44100 the take is 40 + 1 + 10 = 51 frames and starts at ramp frame 2960.
TEST (KivInputRecorder, KeepsThePreRollOfTheRateBeforeTheTriggeringSample)
{
    struct Case { float rate; int preRoll; };

    for (const auto c : { Case { 44100.0f, 40 }, Case { 48000.0f, 43 } })
    {
        RecorderRig rig (c.rate);
        rig.recorder.startTake (0.5f);

        rig.feed (3000, quietRamp);
        EXPECT_TRUE (rig.recorder.isRecording());
        EXPECT_FALSE (rig.recorder.isTriggered());
        EXPECT_LE (rig.recorder.getTakeLength(), c.preRoll) << c.rate;

        rig.feed (1, [] (int) { return 0.8f; });
        rig.feed (10, quietRamp);
        EXPECT_TRUE (rig.recorder.isTriggered());

        const auto take = rig.takeLeft();
        ASSERT_EQ ((int) take.size(), c.preRoll + 1 + 10) << c.rate;

        // Every recorded value is the input times 0.99, the same scale the clamp test shows.
        for (int k = 0; k < c.preRoll; ++k)
            EXPECT_FLOAT_EQ (take[(size_t) k], 0.99f * quietRamp (3000 - c.preRoll + k)) << c.rate << " frame " << k;

        EXPECT_FLOAT_EQ (take[(size_t) c.preRoll], 0.99f * 0.8f);
        EXPECT_FLOAT_EQ (take.back(), 0.99f * quietRamp (3010));
    }
}

TEST (KivInputRecorder, ThresholdZeroRecordsFromTheFirstSample)
{
    RecorderRig rig;
    // A threshold of 0 triggers on the very first frame, so the take holds exactly frames 0 to 99.
    rig.recorder.startTake (0.0f);
    rig.feed (100, quietRamp);

    EXPECT_TRUE (rig.recorder.isTriggered());
    const auto take = rig.takeLeft();
    ASSERT_EQ (take.size(), 100u);
    EXPECT_FLOAT_EQ (take.front(), 0.99f * quietRamp (0));
    EXPECT_FLOAT_EQ (take.back(), 0.99f * quietRamp (99));
}

TEST (KivInputRecorder, ATriggerNeedsTheThresholdOnEitherMeter)
{
    RecorderRig rig;
    rig.recorder.startTake (0.3f);

    // The right input is -0.5 times the left: 0.25 on the left stays below, -0.125 too.
    rig.feedConstant (200, 0.25f);
    EXPECT_FALSE (rig.recorder.isTriggered());

    // 0.7 on the left is -0.35 on the right: either meter would do.
    rig.feedConstant (1, 0.7f);
    EXPECT_TRUE (rig.recorder.isTriggered());
}

TEST (KivInputRecorder, LoudInputIsClampedAndScaledJustBelowFullScale)
{
    struct Case { float gain; float input; float recorded; float meter; };
    // Recorded is input times gain, clamped to ±1, times 0.99; the meter reads the clamped
    // magnitude. So 2.0 gives 0.99 and a meter of 1, and 0.25 at gain 2 gives 0.495 and 0.5. The
    // knob row implies a gain of 0.25, since 0.8 times it is 0.2 and 0.198 is recorded. Gain 0
    // records silence.
    const Case cases[] {
        { 1.0f, 2.0f, 0.99f, 1.0f },
        { 1.0f, -3.0f, -0.99f, 1.0f },
        { 2.0f, 0.25f, 0.495f, 0.5f },
        { KivInputRecorder::gainForKnob (0.25f), 0.8f, 0.198f, 0.2f },
        { 0.0f, 1.0f, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        RecorderRig rig;
        rig.recorder.setGain (c.gain);
        rig.recorder.startTake (0.0f);
        rig.feedConstant (1, c.input);

        const auto take = rig.takeLeft();
        ASSERT_EQ (take.size(), 1u);
        EXPECT_FLOAT_EQ (take[0], c.recorded) << "gain " << c.gain << " input " << c.input;
        EXPECT_FLOAT_EQ (rig.recorder.getMeterLeft(), c.meter) << "gain " << c.gain << " input " << c.input;
    }
}

TEST (KivInputRecorder, ATakeEndsByItselfOneFramePastTwentySeconds)
{
    RecorderRig rig (44100.0f);
    rig.recorder.startTake (0.0f);

    // 882000 frames are twenty seconds at 44100; blocks of 4096 keep this long feed quick.
    rig.feed (882000, quietRamp, 4096);
    EXPECT_TRUE (rig.recorder.isRecording());
    EXPECT_EQ (rig.recorder.getTakeLength(), 882000);

    // The next frame, number 882001, is kept, then ends the take, clears the trigger and leaves
    // the meter at 0.
    rig.feedConstant (1, 0.5f);
    EXPECT_FALSE (rig.recorder.isRecording());
    EXPECT_FALSE (rig.recorder.isTriggered());
    EXPECT_EQ (rig.recorder.getTakeLength(), 882001);
    EXPECT_EQ (rig.recorder.getMeterLeft(), 0.0f);

    // The take stays as it was; nothing more is appended.
    rig.feedConstant (1000, 0.5f);
    EXPECT_EQ (rig.recorder.getTakeLength(), 882001);
    // The last frame kept is the 0.5 frame that ended the take.
    EXPECT_FLOAT_EQ (rig.takeLeft().back(), 0.99f * 0.5f);
}

TEST (KivInputRecorder, MetersFollowPeaksAndDecayAtTheRate)
{
    struct Case { float rate; float decay; };

    // Each pair gives the per-frame decay factor the test expects at that rate: exactly 1 -
    // 2/44100 at 44100, the listed value at 48000, and 0.999999 at 4 MHz.
    for (const auto c : { Case { 48000.0f, 0.99995834f }, Case { 44100.0f, 1.0f - 2.0f / 44100.0f }, Case { 4.0e6f, 0.999999f } })
    {
        RecorderRig rig (c.rate);

        // Metered also while nothing is recorded.
        rig.feedConstant (1, 0.6f);
        EXPECT_FLOAT_EQ (rig.recorder.getMeterLeft(), 0.6f);
        // The right meter shows 0.3 because the right input is -0.3, metered by magnitude.
        EXPECT_FLOAT_EQ (rig.recorder.getMeterRight(), 0.3f);

        rig.feedConstant (1, 0.0f);
        EXPECT_FLOAT_EQ (rig.recorder.getMeterLeft(), 0.6f * c.decay) << c.rate;

        // After this feed the meter has decayed over 1000 zero frames, the one before and these
        // 999.
        rig.feedConstant (999, 0.0f);
        // Each step rounds to float.
        EXPECT_NEAR (rig.recorder.getMeterLeft(), 0.6 * std::pow ((double) c.decay, 1000.0), 1e-4) << c.rate;

        // A quieter input than the meter lets it decay; a louder one takes over.
        rig.feedConstant (1, 0.1f);
        EXPECT_GT (rig.recorder.getMeterLeft(), 0.1f);
        rig.feedConstant (1, 0.9f);
        EXPECT_FLOAT_EQ (rig.recorder.getMeterLeft(), 0.9f);

        // A new prepare resets both meters to zero.
        rig.recorder.prepare (c.rate);
        EXPECT_EQ (rig.recorder.getMeterLeft(), 0.0f);
        EXPECT_EQ (rig.recorder.getMeterRight(), 0.0f);
    }
}

TEST (KivInputRecorder, TheInputIsZeroedWhetherRecordingOrNot)
{
    RecorderRig rig;

    for (const bool recording : { false, true })
    {
        if (recording)
            rig.recorder.startTake (0.0f);

        // The buffers after processing must be all zeros both before and after startTake, so the
        // recorder clears each frame it reads either way.
        const auto leftOver = rig.feedConstant (300, 0.4f);
        for (const auto sample : leftOver)
            ASSERT_EQ (sample, 0.0f) << (recording ? "recording" : "idle");
    }
}

TEST (KivInputRecorder, TheMonitorPadHearsTheTakeOnlyWhileRecording)
{
    RecorderRig rig;
    // There is no monitor output before startTake. While waiting at a threshold of 0.9, which 0.4
    // never reaches, the pad hears 0.99 times the input, and after stopTake it hears nothing
    // again.
    rig.recorder.setMonitorPad (&rig.pad);

    rig.feedConstant (8, 0.4f);
    for (const auto sample : rig.busLeft)
        EXPECT_EQ (sample, 0.0f);

    // Heard already while waiting for the trigger.
    rig.recorder.startTake (0.9f);
    rig.feedConstant (8, 0.4f);
    EXPECT_FALSE (rig.recorder.isTriggered());
    for (size_t i = 0; i < rig.busLeft.size(); ++i)
    {
        EXPECT_FLOAT_EQ (rig.busLeft[i], 0.99f * 0.4f);
        // 0.4 on the left is -0.2 on the right input.
        EXPECT_FLOAT_EQ (rig.busRight[i], 0.99f * -0.2f);
    }

    rig.recorder.stopTake();
    rig.feedConstant (8, 0.4f);
    for (const auto sample : rig.busLeft)
        EXPECT_EQ (sample, 0.0f);
}

TEST (KivInputRecorder, StartAndPadChoiceEmptyTheTakeWhileStopKeepsIt)
{
    RecorderRig rig;
    KivPad otherPad;

    rig.recorder.startTake (0.0f);
    rig.feed (500, quietRamp);
    rig.recorder.stopTake();
    EXPECT_FALSE (rig.recorder.isRecording());
    EXPECT_EQ (rig.recorder.getTakeLength(), 500);

    // Input that arrives after stopTake is not appended.
    rig.feed (500, quietRamp);
    EXPECT_EQ (rig.recorder.getTakeLength(), 500);

    // Choosing the same pad again changes nothing; another pad empties the take.
    rig.recorder.setMonitorPad (nullptr);
    EXPECT_EQ (rig.recorder.getTakeLength(), 500);
    rig.recorder.setMonitorPad (&otherPad);
    EXPECT_EQ (rig.recorder.getTakeLength(), 0);

    // A pad chosen while recording empties the take and recording goes on from there, still
    // triggered.
    rig.recorder.startTake (0.0f);
    // This feed covers absolute frames 1000 to 1299, since fed carries on from the two earlier
    // feeds of 500.
    rig.feed (300, quietRamp);
    rig.recorder.setMonitorPad (&rig.pad);
    rig.feed (20, quietRamp);
    EXPECT_TRUE (rig.recorder.isTriggered());
    EXPECT_EQ (rig.recorder.getTakeLength(), 20);
    // The take restarted empty at the pad choice, so it holds only the 20 frames after it,
    // beginning at ramp frame 1300.
    EXPECT_FLOAT_EQ (rig.takeLeft().front(), 0.99f * quietRamp (1300));

    // A new start while recording begins a fresh take that waits for its own threshold.
    rig.recorder.startTake (0.5f);
    EXPECT_EQ (rig.recorder.getTakeLength(), 0);
    EXPECT_FALSE (rig.recorder.isTriggered());
    // quietRamp never exceeds 0.1, below the new threshold of 0.5, so the take stays at length 0.
    rig.feed (100, quietRamp);
    EXPECT_FALSE (rig.recorder.isTriggered());
    EXPECT_EQ (rig.recorder.getTakeLength(), 0);
}

TEST (KivInputRecorder, ACopyOfTheTakeIsASampleAtTheTakesRate)
{
    RecorderRig rig (48000.0f);
    rig.recorder.startTake (0.0f);
    rig.feed (1234, quietRamp);

    const auto copy = rig.recorder.copyTake();
    // The copy has the take's length on both channels, the prepared rate, the path "recording.wav"
    // and no error text.
    EXPECT_EQ (copy->getLength(), 1234);
    EXPECT_EQ (copy->right.size(), 1234);
    EXPECT_EQ (copy->sampleRate, 48000.0f);
    EXPECT_EQ (copy->path, "recording.wav");
    EXPECT_TRUE (copy->errorText.isEmpty());
    EXPECT_FLOAT_EQ (copy->left[1000], 0.99f * quietRamp (1000));
    EXPECT_FLOAT_EQ (copy->right[1000], -0.5f * 0.99f * quietRamp (1000));
}

TEST (KivInputRecorder, NormalisingBringsTheLoudestSampleOfEitherChannelToFullScale)
{
    RecorderRig rig;
    rig.recorder.startTake (0.0f);
    // Frame 50 is -0.4 left and 0.2 right, the others 0.1 and -0.05; the loudest magnitude, 0.4 ×
    // 0.99, is brought to 1, so frame 0 becomes 0.1/0.4 = 0.25 and frame 50's right 0.2/0.4 = 0.5.
    rig.feed (100, [] (int frame) { return frame == 50 ? -0.4f : 0.1f; });
    rig.recorder.normaliseTake();

    const auto copy = rig.recorder.copyTake();
    EXPECT_FLOAT_EQ (copy->left[50], -1.0f);
    EXPECT_FLOAT_EQ (copy->left[0], 0.25f);
    EXPECT_FLOAT_EQ (copy->right[50], 0.5f);

    // A silent take stays silent.
    RecorderRig silent;
    silent.recorder.startTake (0.0f);
    silent.feedConstant (10, 0.0f);
    // An all-zero take has no peak to scale by and stays zero.
    silent.recorder.normaliseTake();
    EXPECT_EQ (silent.takeLeft()[3], 0.0f);
}

TEST (KivInputRecorder, ReadingOutsideTheTakeGivesSilence)
{
    RecorderRig rig;
    rig.recorder.startTake (0.0f);
    rig.feedConstant (10, 0.5f);

    float left[6] { 9, 9, 9, 9, 9, 9 }, right[6] { 9, 9, 9, 9, 9, 9 };
    // From -2, positions 0 and 1 lie before the take and are zeros; position 2 is frame 0, 0.99 ×
    // 0.5 = 0.495.
    rig.recorder.readTake (-2, 6, left, right);
    EXPECT_EQ (left[0], 0.0f);
    EXPECT_EQ (left[1], 0.0f);
    EXPECT_FLOAT_EQ (left[2], 0.495f);

    // From 8, positions 0 and 1 are frames 8 and 9, the last of the ten; positions 2 to 5 lie past
    // the end and are silent on both channels.
    rig.recorder.readTake (8, 6, left, right);
    EXPECT_FLOAT_EQ (left[1], 0.495f);
    EXPECT_EQ (left[2], 0.0f);
    EXPECT_EQ (right[5], 0.0f);
}

TEST (KivInputRecorder, TheEditorReadsTheTakeWhileItIsRecorded)
{
    // The audio thread records a known pattern, and halfway through the host's rate rises so
    // that the take needs more room; the editor's thread keeps reading what is published.
    RecorderRig rig (22050.0f);
    rig.recorder.startTake (0.0f);

    std::atomic<bool> done { false };
    std::atomic<int> wrongFrames { 0 };
    std::atomic<int> reads { 0 };

    std::thread editor ([&]
    {
        while (! done.load())
        {
            const auto copy = rig.recorder.copyTake();

            // Every 97th published frame is checked against the pattern, and any frame that
            // differs is counted.
            for (int i = 0; i < copy->getLength(); i += 97)
                if (copy->left[i] != 0.99f * quietRamp (i))
                    ++wrongFrames;

            ++reads;
        }
    });

    rig.feed (400000, quietRamp, 512);
    // Preparing at a higher rate while recording keeps the take going; the final checks expect it
    // at the new rate.
    rig.recorder.prepare (96000.0f);
    rig.feed (600000, quietRamp, 512);

    // The editor thread must have read the take at least three times before it is stopped.
    while (reads.load() < 3)
        std::this_thread::yield();

    done = true;
    editor.join();

    EXPECT_EQ (wrongFrames.load(), 0);
    EXPECT_TRUE (rig.recorder.isRecording());
    // The two feeds add up to 400000 + 600000 frames, and the take is still recording.
    EXPECT_EQ (rig.recorder.getTakeLength(), 1000000);
    EXPECT_EQ (rig.recorder.getTakeSampleRate(), 96000.0f);
}

TEST (KivInputRecorder, ProcessingASampleMakesNoHeapOperation)
{
    if (! AllocationProbe::isAvailable())
        GTEST_SKIP() << "allocations are not counted under AddressSanitizer";

    RecorderRig rig (44100.0f);
    rig.recorder.setMonitorPad (&rig.pad);
    rig.recorder.startTake (0.5f);

    std::vector<float> left (1024), right (1024);
    rig.pad.outputLeft = left.data();
    rig.pad.outputRight = right.data();
    rig.pad.blockPosition = &rig.sampleIndex;
    // Input and pad output share these two vectors, which run refills before every block.
    rig.recorder.setInput (left.data(), right.data(), &rig.sampleIndex);

    const auto run = [&] (int frames, float value)
    {
        for (int done = 0; done < frames; done += 1024)
        {
            std::fill (left.begin(), left.end(), value);
            std::fill (right.begin(), right.end(), value);

            for (rig.sampleIndex = 0; rig.sampleIndex < 1024; ++rig.sampleIndex)
                rig.recorder.processSample();
        }
    };

    AllocationProbe probe;
    run (4096, 0.1f);      // waiting, the pre-roll sliding
    run (4096, 0.7f);      // triggered, the pre-roll moved into the take
    // 900 × 1024 = 921600 frames pass the 882001 at which a take at 44100 ends.
    run (900 * 1024, 0.2f); // past the limit: the take ends
    run (4096, 0.2f);      // idle again
    EXPECT_EQ (probe.operations(), 0);
    EXPECT_FALSE (rig.recorder.isRecording());
}

//==============================================================================
TEST (KivInputRecorder, TheTakeSampleFollowsTheTakeAsItGrows)
{
    RecorderRig rig (48000.0f);
    rig.recorder.startTake (0.0f);
    rig.feed (1000, quietRamp);

    auto& sample = rig.recorder.getTakeSample();
    EXPECT_EQ (sample.getLength(), 1000);
    EXPECT_EQ (sample.sampleRate, 48000.0f);
    EXPECT_EQ (sample.path, "recording.wav");

    // fed is 1000 here, so this feed covers frames 1000 to 1499, and frame 1200 is the loud one.
    rig.feed (500, [] (int frame) { return frame == 1200 ? -0.8f : quietRamp (frame); });
    auto& grown = rig.recorder.getTakeSample();

    // getTakeSample must return the same object while the take grows, only longer.
    ASSERT_EQ (&grown, &sample) << "a mapping's pointer stays valid while the take grows";
    ASSERT_EQ (grown.getLength(), 1500);
    ASSERT_EQ (grown.right.size(), 1500);

    const auto expected = rig.takeLeft();
    for (int i = 0; i < 1500; ++i)
        ASSERT_EQ (grown.left[i], expected[(size_t) i]) << "frame " << i;

    EXPECT_FLOAT_EQ (grown.left[1200], -0.99f * 0.8f);
    EXPECT_FLOAT_EQ (grown.right[1200], 0.5f * 0.99f * 0.8f);
    // The peak is a magnitude: the loudest values are -0.792 on the left and 0.396 on the right,
    // giving 0.792.
    EXPECT_FLOAT_EQ (grown.peak, 0.99f * 0.8f);
}

TEST (KivInputRecorder, TheTakeSampleIsCopiedAgainAfterTheEditorChangesTheTake)
{
    struct EditCase
    {
        const char* name;
        std::function<void (RecorderRig&)> edit;
        int expectedLength;
        float expectedFirst;
    };

    const EditCase cases[] {
        { "shorter restart", [] (RecorderRig& r) { r.recorder.startTake (0.0f); r.feedConstant (300, 0.25f); }, 300, 0.99f * 0.25f },
        { "longer restart", [] (RecorderRig& r) { r.recorder.startTake (0.0f); r.feedConstant (900, 0.25f); }, 900, 0.99f * 0.25f },
        { "pad choice", [] (RecorderRig& r) { r.recorder.setMonitorPad (&r.pad); }, 0, 0.0f },
        { "normalise", [] (RecorderRig& r) { r.recorder.normaliseTake(); }, 600, 0.5f },
    };

    for (const auto& c : cases)
    {
        RecorderRig rig;
        rig.recorder.startTake (0.0f);
        // Each case starts from 600 frames of 0.4 then 0.8, so normalising scales 0.99 × 0.8 to 1
        // and frame 0 becomes 0.5.
        rig.feed (600, [] (int frame) { return frame == 0 ? 0.4f : 0.8f; });
        EXPECT_EQ (rig.recorder.getTakeSample().getLength(), 600) << c.name;

        c.edit (rig);
        // Each edit must show in the next getTakeSample: the length follows restarts, the emptied
        // take of a pad choice and normalising, and the last frame matches readTake.
        const auto& sample = rig.recorder.getTakeSample();

        EXPECT_EQ (sample.getLength(), c.expectedLength) << c.name;
        if (c.expectedLength > 0)
        {
            EXPECT_FLOAT_EQ (sample.left[0], c.expectedFirst) << c.name;
            EXPECT_EQ (sample.left[c.expectedLength - 1], rig.takeLeft().back()) << c.name;
        }
    }
}

TEST (KivInputRecorder, AMappingPointedAtTheTakeSampleGrowsWithTheRecording)
{
    RecorderRig rig (44100.0f);
    KivMapping recordMapping;
    rig.recorder.startTake (0.0f);

    rig.feed (2000, quietRamp);
    // The mapping takes its length, rate and visible end from the sample; the visible end is the
    // last frame, 1999 of 2000.
    recordMapping.setLoadedSample (&rig.recorder.getTakeSample());
    EXPECT_EQ (recordMapping.length.load(), 2000);
    EXPECT_EQ (recordMapping.sampleRate.load(), 44100);
    EXPECT_EQ (recordMapping.visibleEnd.load(), 1999);

    rig.feed (3000, quietRamp);
    // Only this second call brings the mapping up to the grown take's 5000 frames.
    recordMapping.setLoadedSample (&rig.recorder.getTakeSample());
    EXPECT_EQ (recordMapping.length.load(), 5000);
    EXPECT_EQ (recordMapping.visibleEnd.load(), 4999);
    EXPECT_EQ (recordMapping.loadedSample.load()->left[4000], rig.takeLeft()[4000]);
}

TEST (KivInputRecorder, FollowingTheTakeInTheEditorLeavesTheAudioThreadWithoutHeapOperations)
{
    // The audio thread records a known pattern under an allocation probe while the editor's
    // thread keeps its sample of the take up to date; the sample must match the take exactly.
    RecorderRig rig (48000.0f);
    rig.recorder.startTake (0.0f);

    constexpr int blockSize = 512;
    constexpr int totalFrames = 300 * blockSize;
    std::atomic<bool> done { false };
    // Stays at -1 until the audio thread stores its count.
    std::atomic<int> heapOperations { -1 };

    std::thread audio ([&]
    {
        std::vector<float> left (blockSize), right (blockSize);
        int sampleIndex = 0;
        rig.recorder.setInput (left.data(), right.data(), &sampleIndex);

        AllocationProbe probe;

        for (int frame = 0; frame < totalFrames; frame += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
                left[(size_t) i] = right[(size_t) i] = quietRamp (frame + i);

            for (sampleIndex = 0; sampleIndex < blockSize; ++sampleIndex)
                rig.recorder.processSample();

            // Yields every 16 blocks so the editor loop gets to run while the take grows.
            if (frame % (16 * blockSize) == 0)
                std::this_thread::yield();
        }

        heapOperations = probe.operations();
        done = true;
    });

    int updates = 0;
    int wrongFrames = 0;

    // Reads at least once, even if the audio thread finishes first.
    while (! done.load() || updates == 0)
    {
        const auto& sample = rig.recorder.getTakeSample();

        for (int i = 0; i < sample.getLength(); i += 31)
            if (sample.left[i] != 0.99f * quietRamp (i) || sample.right[i] != sample.left[i])
                ++wrongFrames;

        ++updates;
    }

    audio.join();
    const auto& finished = rig.recorder.getTakeSample();

    EXPECT_EQ (wrongFrames, 0);
    EXPECT_EQ (finished.getLength(), totalFrames);
    EXPECT_EQ (finished.left[totalFrames - 1], 0.99f * quietRamp (totalFrames - 1));

    // The count is only checked where allocations can be counted.
    if (AllocationProbe::isAvailable())
        EXPECT_EQ (heapOperations.load(), 0);
}
