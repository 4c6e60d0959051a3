#include "model/samples/KivSampleLoader.h"

#include "model/KivMapping.h"
#include "model/samples/KivSampleContainer.h"
#include "support/KivAudioFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace KivAudioFixtures;

namespace
{
    class KivSampleLoaderTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getNonexistentChildFile ("kiv-sample-loader", {}, false);
            ASSERT_TRUE (folder.createDirectory());
        }

        void TearDown() override { folder.deleteRecursively(); }

        // 32-bit WAV files hold floats, so the values read back are exactly the ones written.
        juce::String writeWav (const juce::String& name, const juce::AudioBuffer<float>& buffer,
                               double rate = 22050.0) const
        {
            auto file = folder.getChildFile (name);
            juce::WavAudioFormat wav;
            EXPECT_TRUE (writeAudio (file, wav, buffer, rate, 32));
            return file.getFullPathName();
        }

        // A mono ramp from -0.25 up to 0.5 at the last frame.
        juce::String writeRamp (const juce::String& name, int numFrames) const
        {
            return writeWav (name, makeBuffer (1, numFrames, [numFrames] (int, int i)
                                               {
                                                   return -0.25f + 0.75f * (float) i / (float) (numFrames - 1);
                                               }));
        }

        bool read (KivMapping& mapping, const juce::String& path, float factor = 1.0f,
                   const KivShouldExit& shouldExit = {})
        {
            return loader.readSample (mapping, path, factor, mappingLock, shouldExit);
        }

        static void stretchGranular (KivMapping& mapping, float offlinePitch = 0.0f)
        {
            mapping.stretchenabled = 1.0f;
            mapping.stretchmode = 2;
            mapping.stretchgrainsize = 400.0f;
            mapping.offlinepitch = offlinePitch;
        }

        juce::File folder;
        KivSampleContainer container;
        juce::CriticalSection mappingLock;
        KivSampleLoader loader { container, testKey() };
    };
}

TEST_F (KivSampleLoaderTest, PointsTheMappingAtTheDecodedSample)
{
    const auto path = writeRamp ("ramp.wav", 1000);
    KivMapping mapping;
    mapping.visibleStart = 40;
    mapping.visibleEnd = 60;

    ASSERT_TRUE (read (mapping, path));

    const auto* sample = mapping.loadedSample.load();
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (mapping.path, path);
    EXPECT_EQ (mapping.length.load(), 1000);
    EXPECT_EQ (mapping.sampleRate.load(), 22050);
    EXPECT_FALSE (mapping.missing.load());
    EXPECT_TRUE (mapping.sampleChanged.load());
    EXPECT_EQ (mapping.loadProgress.load(), 0.0f);
    EXPECT_FLOAT_EQ (sample->peak, 0.5f);
    EXPECT_FLOAT_EQ (mapping.normalizeGain.load(), 2.0f);
    EXPECT_FLOAT_EQ (mapping.displayScale.load(), 1.4f);
    EXPECT_EQ (mapping.visibleStart.load(), 0) << "a sample of another length is shown whole";
    EXPECT_EQ (mapping.visibleEnd.load(), 999);
    EXPECT_EQ (sample->left, sample->right) << "a mono file plays the same data on both channels";
    EXPECT_FLOAT_EQ (sample->left[0], -0.25f);
    EXPECT_TRUE (sample->errorText.isEmpty());
    EXPECT_EQ (container.samples.size(), 1);
}

TEST_F (KivSampleLoaderTest, KeepsTheVisibleRangeForASampleOfTheSameLength)
{
    const auto first = writeRamp ("first.wav", 800);
    const auto second = writeRamp ("second.wav", 800);
    KivMapping mapping;
    ASSERT_TRUE (read (mapping, first));
    mapping.visibleStart = 100;
    mapping.visibleEnd = 300;

    ASSERT_TRUE (read (mapping, second));

    EXPECT_EQ (mapping.visibleStart.load(), 100);
    EXPECT_EQ (mapping.visibleEnd.load(), 300);
}

TEST_F (KivSampleLoaderTest, ASampleThatNeverRisesAboveZeroIsNotNormalised)
{
    const auto path = writeWav ("negative.wav", makeBuffer (2, 500, [] (int, int i) { return -0.1f - 0.001f * (float) i; }));
    KivMapping mapping;

    ASSERT_TRUE (read (mapping, path));

    EXPECT_EQ (mapping.normalizeGain.load(), 1.0f);
    EXPECT_FLOAT_EQ (mapping.displayScale.load(), 0.49f);
}

TEST_F (KivSampleLoaderTest, ReusesAnEntryOnlyForTheSameFileAndProcessing)
{
    const auto path = writeRamp ("shared.wav", 4000);
    const auto other = writeRamp ("other.wav", 4000);

    struct Case
    {
        const char* name;
        std::function<void (KivMapping&)> setFirst, setSecond;
        bool sameFile;
        bool shared;
    };

    const auto nothing = [] (KivMapping&) {};
    const Case cases[] {
        { "unstretched", nothing, nothing, true, true },
        { "other file", nothing, nothing, false, false },
        { "stretch off, other stretch settings",
          nothing, [] (KivMapping& m) { m.offlinepitch = 5.0f; m.stretchmode = 2; m.stretchgrainsize = 900.0f; }, true, true },
        { "stretched alike", [] (KivMapping& m) { stretchGranular (m); }, [] (KivMapping& m) { stretchGranular (m); }, true, true },
        { "stretched, other offline pitch",
          [] (KivMapping& m) { stretchGranular (m); }, [] (KivMapping& m) { stretchGranular (m, 3.0f); }, true, false },
        { "stretched and unstretched", [] (KivMapping& m) { stretchGranular (m); }, nothing, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        container.clear();
        KivMapping first, second;
        c.setFirst (first);
        c.setSecond (second);

        ASSERT_TRUE (read (first, path, 1.5f));
        ASSERT_TRUE (read (second, c.sameFile ? path : other, 1.5f));

        EXPECT_EQ (first.loadedSample.load() == second.loadedSample.load(), c.shared);
        EXPECT_EQ (container.samples.size(), c.shared ? 1 : 2);
        EXPECT_EQ (second.length.load(), second.loadedSample.load()->getLength());
    }
}

TEST_F (KivSampleLoaderTest, AFileWrittenOverAfterItWasLoadedIsReadAgain)
{
    // A saved truncation or recording may replace a file the kit already plays: the next load of
    // that path must bring the new audio, while a mapping still on the old entry keeps it.
    struct Case
    {
        const char* name;
        int newFrames;
        bool setLaterTime;
    };

    const Case cases[] {
        { "same length, later modification time", 1000, true },
        { "other length", 600, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        container.clear();
        const auto path = writeWav ("take.wav", makeBuffer (1, 1000, [] (int, int) { return 0.25f; }));
        const juce::File file (path);
        const auto firstTime = file.getLastModificationTime();
        KivMapping before, after;
        ASSERT_TRUE (read (before, path));

        ASSERT_TRUE (file.deleteFile());
        writeWav ("take.wav", makeBuffer (1, c.newFrames, [] (int, int) { return -0.5f; }));
        // Set explicitly: two writes within one clock tick would otherwise show the same time,
        // and only the time tells a file of the same length apart.
        if (c.setLaterTime)
            ASSERT_TRUE (file.setLastModificationTime (firstTime + juce::RelativeTime::seconds (2.0)));
        ASSERT_TRUE (read (after, path));

        const auto* fresh = after.loadedSample.load();
        ASSERT_NE (fresh, nullptr);
        EXPECT_NE (fresh, before.loadedSample.load());
        EXPECT_EQ (after.length.load(), c.newFrames);
        EXPECT_FLOAT_EQ (fresh->left[0], -0.5f);
        EXPECT_FLOAT_EQ (before.loadedSample.load()->left[0], 0.25f) << "the old entry is left to whoever plays it";

        KivMapping again;
        ASSERT_TRUE (read (again, path));
        EXPECT_EQ (again.loadedSample.load(), fresh) << "the file as it is now is shared again";
        EXPECT_EQ (container.samples.size(), 2);
    }
}

TEST_F (KivSampleLoaderTest, AStretchedSampleIsAboutTheFactorLonger)
{
    const auto path = writeRamp ("stretch.wav", 22050);
    KivMapping mapping;
    stretchGranular (mapping);

    ASSERT_TRUE (read (mapping, path, 1.2f));

    EXPECT_NEAR (mapping.length.load(), 1.2 * 22050, 0.02 * 22050);
    EXPECT_FLOAT_EQ (mapping.loadedSample.load()->stretchFactor, 1.2f);
}

TEST_F (KivSampleLoaderTest, NothingReadableAtThePathMarksTheMappingMissing)
{
    const auto sub = folder.getChildFile ("sub");
    ASSERT_TRUE (sub.createDirectory());

    const juce::String paths[] { folder.getChildFile ("gone.wav").getFullPathName(), sub.getFullPathName(), "relative/kick.wav" };

    for (const auto& path : paths)
    {
        SCOPED_TRACE (path);
        KivMapping mapping;

        ASSERT_TRUE (read (mapping, path));

        EXPECT_TRUE (mapping.missing.load());
        EXPECT_EQ (mapping.path, path);
        EXPECT_EQ (mapping.loadedSample.load(), nullptr);
        EXPECT_EQ (mapping.length.load(), 0);
        EXPECT_EQ (mapping.loadProgress.load(), 0.0f);
    }

    EXPECT_TRUE (container.samples.isEmpty());
}

TEST_F (KivSampleLoaderTest, AFileNoFormatReadsGetsAnEmptyEntryThatIsReused)
{
    const auto file = folder.getChildFile ("text.wav");
    ASSERT_TRUE (file.replaceWithText ("not audio at all"));
    const auto path = file.getFullPathName();
    KivMapping mapping, again;

    ASSERT_TRUE (read (mapping, path));
    ASSERT_TRUE (read (again, path));

    ASSERT_NE (mapping.loadedSample.load(), nullptr);
    EXPECT_EQ (mapping.loadedSample.load()->errorText, "Failed to read file: " + path);
    EXPECT_FALSE (mapping.missing.load());
    EXPECT_EQ (mapping.length.load(), 0);
    EXPECT_EQ (mapping.visibleStart.load(), 0);
    EXPECT_EQ (mapping.visibleEnd.load(), 0);
    EXPECT_EQ (again.loadedSample.load(), mapping.loadedSample.load());
    EXPECT_EQ (container.samples.size(), 1);
}

TEST_F (KivSampleLoaderTest, AFifoIsNeverOpened)
{
    // Opening a FIFO with no writer would block the job, holding the container's lock, for ever.
    const auto fifo = folder.getChildFile ("pipe.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    KivMapping mapping;

    ASSERT_TRUE (read (mapping, fifo.getFullPathName()));

    ASSERT_NE (mapping.loadedSample.load(), nullptr);
    EXPECT_TRUE (mapping.loadedSample.load()->errorText.startsWith ("Failed to read file: "));
    EXPECT_EQ (loader.getLengthInSamples (fifo.getFullPathName()), 0);
}

TEST_F (KivSampleLoaderTest, AnEmptyPathDropsTheSample)
{
    KivMapping mapping;
    ASSERT_TRUE (read (mapping, writeRamp ("drop.wav", 300)));
    mapping.missing = true;
    mapping.sampleChanged = false;

    ASSERT_TRUE (read (mapping, {}));

    EXPECT_EQ (mapping.loadedSample.load(), nullptr);
    EXPECT_EQ (mapping.length.load(), 0);
    EXPECT_EQ (mapping.sampleRate.load(), 0);
    EXPECT_TRUE (mapping.path.isEmpty());
    EXPECT_FALSE (mapping.missing.load());
    EXPECT_TRUE (mapping.sampleChanged.load());
}

TEST_F (KivSampleLoaderTest, AStoppedReadLeavesTheMappingAsItWas)
{
    const auto kept = writeRamp ("kept.wav", 500);
    const auto unwanted = writeRamp ("unwanted.wav", 200000);
    KivMapping mapping;
    ASSERT_TRUE (read (mapping, kept));
    const auto* keptSample = mapping.loadedSample.load();

    // Asked once the read has begun: the decode stops between chunks.
    int questions = 0;
    EXPECT_FALSE (read (mapping, unwanted, 1.0f, [&questions] { return ++questions > 1; }));

    EXPECT_EQ (mapping.loadedSample.load(), keptSample);
    EXPECT_EQ (mapping.length.load(), 500);
    EXPECT_EQ (mapping.loadProgress.load(), 0.0f);
    EXPECT_EQ (container.samples.size(), 1);

    EXPECT_FALSE (read (mapping, unwanted, 1.0f, [] { return true; }));
    EXPECT_EQ (mapping.path, kept);
}

TEST_F (KivSampleLoaderTest, TheLengthQueryReadsTheFileAsItIs)
{
    const auto path = writeRamp ("length.wav", 1234);
    const auto text = folder.getChildFile ("text.aiff");
    ASSERT_TRUE (text.replaceWithText ("nothing"));

    EXPECT_EQ (loader.getLengthInSamples (path), 1234);
    EXPECT_EQ (loader.getLengthInSamples ({}), 0);
    EXPECT_EQ (loader.getLengthInSamples (folder.getFullPathName()), 0);
    EXPECT_EQ (loader.getLengthInSamples (folder.getChildFile ("none.wav").getFullPathName()), 0);
    EXPECT_EQ (loader.getLengthInSamples (text.getFullPathName()), 0);
    EXPECT_EQ (loader.getLengthInSamples ("length.wav"), 0);
}
