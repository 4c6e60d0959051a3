#include "processor/samples/KivSamplePreview.h"

#include "model/KivWorkerHold.h"
#include "support/KivAudioFixtures.h"
#include "support/KivHeldWork.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <random>
#include <thread>
#include <vector>

using namespace KivAudioFixtures;

namespace
{
    constexpr int numBuses = 16;

    // The block processing around the preview: 16 stereo buses, the preview's pad routed to the
    // bus its `output` names (the main bus when out of range), one block after another.
    class PreviewRig
    {
    public:
        PreviewRig() : buses ((size_t) numBuses) {}

        void renderBlock (int numSamples)
        {
            for (auto& bus : buses)
            {
                bus.left.assign ((size_t) numSamples, 0.0f);
                bus.right.assign ((size_t) numSamples, 0.0f);
            }

            auto& pad = preview.getPad();
            const int output = pad.output.load();
            auto& bus = buses[(size_t) (output >= 0 && output < numBuses ? output : 0)];
            pad.outputLeft = bus.left.data();
            pad.outputRight = bus.right.data();
            pad.blockPosition = &sampleIndex;

            for (sampleIndex = 0; sampleIndex < numSamples; ++sampleIndex)
                preview.renderSample();

            for (size_t b = 0; b < buses.size(); ++b)
            {
                heard[b].left.insert (heard[b].left.end(), buses[b].left.begin(), buses[b].left.end());
                heard[b].right.insert (heard[b].right.end(), buses[b].right.begin(), buses[b].right.end());
            }
        }

        // Starts a preview on a bus other than the main one (where the pad starts out) and waits
        // until its job has taken the bus: from then on the preview counts as playing until the
        // job has ended and its sound, if any, is over.
        [[nodiscard]] bool play (const juce::File& file, int bus, float volume, int start, int end)
        {
            jassert (bus != 0);
            preview.playSample (file, bus, volume, start, end);
            return waitUntilOnBus (bus);
        }

        [[nodiscard]] bool waitUntilOnBus (int bus)
        {
            return KivTestWait::until ([&] { return preview.getPad().output.load() == bus; });
        }

        [[nodiscard]] bool renderUntilIdle()
        {
            return KivTestWait::until ([&] { return ! preview.isPlaying(); }, [&] { renderBlock (64); });
        }

        struct Channels
        {
            std::vector<float> left, right;
        };

        KivSamplePreview preview { testKey() };
        std::vector<Channels> buses;
        Channels heard[numBuses];
        int sampleIndex = 0;
    };

    class KivSamplePreviewTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getNonexistentChildFile ("kiv-sample-preview", {}, false);
            ASSERT_TRUE (folder.createDirectory());
        }

        void TearDown() override
        {
            folder.deleteRecursively();
        }

        juce::File writeFile (const juce::String& name, double rate, int numFrames,
                              const std::function<float (int channel, int frame)>& valueAt) const
        {
            auto file = folder.getChildFile (name);
            juce::WavAudioFormat wav;
            EXPECT_TRUE (writeAudio (file, wav, makeBuffer (2, numFrames, valueAt), rate, 24));
            return file;
        }

        juce::File folder;
    };

    int firstNonZero (const std::vector<float>& samples)
    {
        for (size_t i = 0; i < samples.size(); ++i)
            if (samples[i] != 0.0f)
                return (int) i;

        return -1;
    }

    int lastNonZero (const std::vector<float>& samples)
    {
        for (size_t i = samples.size(); i-- > 0;)
            if (samples[i] != 0.0f)
                return (int) i;

        return -1;
    }

    bool isSilent (const std::vector<float>& samples)
    {
        return firstNonZero (samples) < 0;
    }

    float previewGain (float volume)
    {
        return (1.333333f * volume) * (1.333333f * volume);
    }
}

TEST_F (KivSamplePreviewTest, PlaysTheFileResampledToTheHostRateAtThePreviewGainOnItsBus)
{
    struct Case { double fileRate; float hostRate; float volume; int bus; };
    const Case cases[] {
        { 48000.0, 44100.0f, 0.5f, 5 },
        { 22050.0, 44100.0f, 0.75f, 2 },
        { 44100.0, 44100.0f, 0.3f, 9 },
        { 96000.0, 48000.0f, 1.0f, 15 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.fileRate) + " Hz file at " + juce::String (c.hostRate) + " Hz");

        // A cosine, so that the first frame is loud and marks where the sound begins.
        const double frequency = 440.0;
        const int length = (int) c.fileRate / 4;
        const auto file = writeFile ("tone.wav", c.fileRate, length, [&] (int channel, int frame)
        {
            return (channel == 0 ? 0.5f : -0.25f) * (float) std::cos (2.0 * juce::MathConstants<double>::pi * frequency * frame / c.fileRate);
        });

        PreviewRig rig;
        rig.preview.setSampleRate (c.hostRate);
        ASSERT_TRUE (rig.play (file, c.bus, c.volume, 0, 0));
        ASSERT_TRUE (rig.renderUntilIdle());

        for (int b = 0; b < numBuses; ++b)
            if (b != c.bus)
                EXPECT_TRUE (isSilent (rig.heard[b].left)) << "bus " << b;

        const auto& left = rig.heard[c.bus].left;
        const auto& right = rig.heard[c.bus].right;
        const int first = firstNonZero (left);
        ASSERT_GE (first, 1);

        // The resampler's output k lies at input frame k * ratio - 2: output 0 is still silent,
        // and so is output 1 at a ratio of exactly 1 (frame -1); otherwise it reaches frame 0.
        const double ratio = c.fileRate / c.hostRate;
        const int start = first - (ratio == 1.0 ? 2 : 1);
        const double gain = previewGain (c.volume);
        const int outputs = lastNonZero (left) - start + 1;

        // Frames 0 to length - 2 are played.
        EXPECT_NEAR (outputs, (length - 1) / ratio, 3.0);

        double worst = 0.0;
        for (int k = 8; k < outputs - 8; ++k)
        {
            const double expected = gain * std::cos (2.0 * juce::MathConstants<double>::pi * frequency * (k * ratio - 2.0) / c.fileRate);
            worst = std::max (worst, std::abs (left[(size_t) (start + k)] - 0.5 * expected));
            worst = std::max (worst, std::abs (right[(size_t) (start + k)] + 0.25 * expected));
        }

        EXPECT_LT (worst, 1.0e-3);
    }
}

TEST_F (KivSamplePreviewTest, PlaysFromTheStartFrameUpToButNotIncludingTheEndFrame)
{
    const int length = 1000;
    const auto file = writeFile ("ramp.wav", 44100.0, length, [] (int, int frame) { return 0.1f + 0.0008f * (float) frame; });

    struct Case { int start; int end; int outputs; };
    for (const auto c : { Case { 100, 200, 100 }, Case { 0, 0, length - 1 }, Case { 990, -5, 9 } })
    {
        PreviewRig rig;
        rig.preview.setSampleRate (44100.0f);
        ASSERT_TRUE (rig.play (file, 1, 0.75f, c.start, c.end));
        ASSERT_TRUE (rig.renderUntilIdle());

        // At the same rate output k is frame start + k - 2.
        const auto& left = rig.heard[1].left;
        const int start = firstNonZero (left) - 2;
        ASSERT_GE (start, 0);
        EXPECT_EQ (lastNonZero (left) - start + 1, c.outputs) << c.start << ".." << c.end;
        EXPECT_NEAR (left[(size_t) (start + 2)], previewGain (0.75f) * (0.1f + 0.0008f * (float) c.start), 1.0e-5);
        EXPECT_NEAR (left[(size_t) (start + c.outputs - 1)],
                     previewGain (0.75f) * (0.1f + 0.0008f * (float) (c.start + c.outputs - 3)), 1.0e-5);
    }
}

TEST_F (KivSamplePreviewTest, NothingPlaysForAnEmptyWindowOrAFileThatCannotBeRead)
{
    const auto good = writeFile ("good.wav", 44100.0, 500, [] (int, int) { return 0.5f; });
    auto damaged = folder.getChildFile ("damaged.wav");
    ASSERT_TRUE (damaged.replaceWithText ("RIFF this is no audio at all"));

    struct Case { juce::File file; int start; int end; };
    const Case cases[] {
        { good, 300, 300 },
        { good, 400, 100 },
        { damaged, 0, 0 },
        { folder.getChildFile ("missing.wav"), 0, 0 },
        { folder, 0, 0 },
        { juce::File(), 0, 0 },
    };

    for (const auto& c : cases)
    {
        PreviewRig rig;
        rig.preview.setSampleRate (44100.0f);
        ASSERT_TRUE (rig.play (c.file, 3, 1.0f, c.start, c.end));
        ASSERT_TRUE (rig.renderUntilIdle()) << c.file.getFileName();

        for (const auto& bus : rig.heard)
            EXPECT_TRUE (isSilent (bus.left)) << c.file.getFileName() << " " << c.start << ".." << c.end;
    }
}

TEST_F (KivSamplePreviewTest, AStopSilencesAPlayingPreviewAtOnce)
{
    const auto file = writeFile ("long.wav", 44100.0, 88200, [] (int, int) { return 0.5f; });

    PreviewRig rig;
    rig.preview.setSampleRate (44100.0f);
    ASSERT_TRUE (rig.play (file, 4, 0.75f, 0, 0));

    ASSERT_TRUE (KivTestWait::until ([&] { return ! isSilent (rig.heard[4].left); }, [&] { rig.renderBlock (64); }));
    rig.preview.stop();
    EXPECT_FALSE (rig.preview.isPlaying());

    rig.heard[4].left.clear();
    for (int i = 0; i < 10; ++i)
        rig.renderBlock (64);

    EXPECT_TRUE (isSilent (rig.heard[4].left));
}

TEST_F (KivSamplePreviewTest, AStopDuringTheDecodeKeepsThePreviewSilent)
{
    const auto file = writeFile ("big.wav", 48000.0, 48000 * 20, [] (int, int frame) { return 0.3f + 0.00001f * (float) (frame % 1000); });

    PreviewRig rig;
    rig.preview.setSampleRate (44100.0f);
    rig.preview.playSample (file, 7, 1.0f, 0, 0);
    rig.preview.stop();

    // Once the job has taken the preview's bus, the preview counts as playing until the job
    // ends; afterwards it stays silent and idle.
    ASSERT_TRUE (rig.waitUntilOnBus (7));

    ASSERT_TRUE (rig.renderUntilIdle());

    for (int i = 0; i < 10; ++i)
        rig.renderBlock (64);

    EXPECT_FALSE (rig.preview.isPlaying());
    for (const auto& bus : rig.heard)
        EXPECT_TRUE (isSilent (bus.left));
}

TEST_F (KivSamplePreviewTest, BeforeTheFirstBlockTheRateIsTooLowAndThePreviewRushesThroughTheFile)
{
    // At the initial rate of 10 Hz a 44.1 kHz file would need 4410 frames per output; the
    // resampler takes at most 1024, and frames past the end are never read.
    const int length = 5000;
    const auto file = writeFile ("short.wav", 44100.0, length, [] (int, int) { return 0.5f; });

    PreviewRig rig;
    ASSERT_TRUE (rig.play (file, 2, 0.75f, 0, 0));
    ASSERT_TRUE (rig.renderUntilIdle());

    const auto& left = rig.heard[2].left;
    EXPECT_LE (lastNonZero (left) - firstNonZero (left) + 1, length / 1024 + 2);
}

TEST_F (KivSamplePreviewTest, PreviewsStartedInQuickSuccessionEndWithTheNewestPlaying)
{
    // Constant levels tell the files apart; the rates differ so that every ratio changes.
    std::vector<juce::File> files;
    const double rates[] { 44100.0, 48000.0, 22050.0, 96000.0, 32000.0 };

    for (int k = 0; k < 10; ++k)
    {
        const float level = 0.05f * (float) (k + 1);
        files.push_back (writeFile ("level" + juce::String (k) + ".wav", rates[k % 5], 88200,
                                    [level] (int, int) { return level; }));
    }

    KivSamplePreview preview (testKey());
    preview.setSampleRate (44100.0f);

    std::atomic<bool> rendering { true };
    std::atomic<float> lastHeard { 0.0f };

    // The host's audio thread, at about its real pace.
    std::thread audio ([&]
    {
        std::vector<float> left (64), right (64);
        int sampleIndex = 0;
        auto& pad = preview.getPad();

        while (rendering.load())
        {
            std::fill (left.begin(), left.end(), 0.0f);
            std::fill (right.begin(), right.end(), 0.0f);
            pad.outputLeft = left.data();
            pad.outputRight = right.data();
            pad.blockPosition = &sampleIndex;

            for (sampleIndex = 0; sampleIndex < 64; ++sampleIndex)
                preview.renderSample();

            lastHeard = left.back();
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    std::mt19937 random (7);
    for (const auto& file : files)
    {
        preview.playSample (file, 0, 0.75f, 0, 0);
        std::this_thread::sleep_for (std::chrono::microseconds (random() % 2000));
    }

    const float newest = previewGain (0.75f) * 0.5f;
    KivTestWait::until ([&] { return std::abs (lastHeard.load() - newest) <= 1.0e-4f; });

    rendering = false;
    audio.join();

    EXPECT_NEAR (lastHeard.load(), newest, 1.0e-4f);
}

// What this test guards, a job still writing into a destroyed preview, shows only as a use after
// free, which the AddressSanitizer stage of the test command reports; a plain build would pass
// even if the destructor did not wait. What can be checked here is that the destruction really
// came while a job was at work: the newest job has taken its bus (it is past its start and has
// a 20-second file to decode), and the destructor returns.
TEST_F (KivSamplePreviewTest, DestroyingThePreviewDuringADecodeWaitsForTheJob)
{
    const auto file = writeFile ("big.wav", 44100.0, 44100 * 20, [] (int, int) { return 0.5f; });

    for (int i = 0; i < 3; ++i)
    {
        auto preview = std::make_unique<KivSamplePreview> (testKey());
        preview->playSample (file, 2, 1.0f, 0, 0);
        preview->playSample (file, 1, 1.0f, 0, 0);
        ASSERT_TRUE (KivTestWait::until ([&] { return preview->getPad().output.load() == 1; })) << i;
        EXPECT_TRUE (preview->isPlaying());
        preview.reset();
    }
}

// The preview's decode job, held at its start, is asked to end when the preview goes and waited
// for: the preview's destructor returns only after the job has returned by itself; its thread is
// never killed.
TEST (KivSamplePreviewThreads, ADecodeStillRunningWhenThePreviewGoesIsWaitedFor)
{
    KivThreadKillWatch kills;
    KivHeldWork work;
    const KivWorkerHold<KivSamplePreview>::Scoped hold ([&work] (const auto& askedToEnd) { work.hold (askedToEnd); });
    auto preview = std::make_unique<KivSamplePreview> (KivAudioFixtures::testKey());

    stopWithWorkHeld (work, [&] { preview->playSample (juce::File ("/nonexistent/kick.wav"), 0, 1.0f, 0, 0); },
                      [&] { preview.reset(); });

    KIV_EXPECT_HELD_WORK_WAITED_FOR (work, kills);
}
