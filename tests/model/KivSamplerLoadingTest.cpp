#include "model/KivSampler.h"

#include "model/KivConstants.h"
#include "support/ActionMessageLog.h"
#include "support/KivAudioFixtures.h"
#include "support/RecordingKivProcessor.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace KivAudioFixtures;

namespace
{
    class KivSamplerLoadingTest : public ::testing::Test
    {
    protected:
        KivSamplerLoadingTest()
        {
            processor.watchLock (sampler->getLock());
        }

        void SetUp() override
        {
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getNonexistentChildFile ("kiv-sampler-loading", {}, false);
            ASSERT_TRUE (folder.createDirectory());
        }

        void TearDown() override
        {
            releaseHeldJob.signal();
            sampler.reset();
            folder.deleteRecursively();
        }

        juce::String writeTones (const juce::String& name, int numFrames, int numChannels = 2) const
        {
            auto file = folder.getChildFile (name);
            juce::WavAudioFormat wav;
            EXPECT_TRUE (writeAudio (file, wav, makeTones (numChannels, numFrames, 44100.0), 44100.0, 16));
            return file.getFullPathName();
        }

        // A mapping is settled once a job has pointed it at a sample or marked it missing.
        bool isSettled (int pad, int mapping, const juce::String& path)
        {
            const juce::ScopedLock sl (sampler->getLock());
            const auto& m = sampler->getMapping (pad, mapping);
            return m.path == path && m.loadProgress.load() == 0.0f
                && (m.loadedSample.load() != nullptr || m.missing.load());
        }

        bool waitUntilSettled (int pad, int mapping, const juce::String& path)
        {
            return ActionMessageLog::runUntil ([&] { return isSettled (pad, mapping, path); });
        }

        // Every requested load has ended, the overtaken ones included.
        bool waitForLoadingJobs()
        {
            return ActionMessageLog::runUntil ([&] { return ! sampler->hasLoadingJobs(); });
        }

        // The next loading job stops in its first suspension (on its worker, before it reads
        // anything) until releaseHeldJob is signalled, so that a test can make requests while
        // that job is certainly under way. The fixture releases it before the sampler goes.
        void holdNextJob()
        {
            processor.onSuspend = [this] (bool suspend)
            {
                if (! suspend || juce::ThreadPoolJob::getCurrentThreadPoolJob() == nullptr || jobWasHeld.exchange (true))
                    return;

                jobHeld.signal();
                releaseHeldJob.wait (ActionMessageLog::defaultTimeoutMs);
            };
        }

        void load (const juce::String& path, int pad, int mapping, bool notify = true)
        {
            sampler->loadOrReplaceSample (path, pad, mapping, false, notify, true);
        }

        juce::File folder;
        juce::WaitableEvent jobHeld, releaseHeldJob { true };
        std::atomic<bool> jobWasHeld { false };
        RecordingKivProcessor processor;
        std::unique_ptr<KivSampler> sampler = std::make_unique<KivSampler> (processor, testKey());
    };
}

TEST_F (KivSamplerLoadingTest, AJobFillsTheMappingAndAnnouncesIt)
{
    const auto path = writeTones ("tones.wav", 3000);
    ActionMessageLog log (*sampler);

    sampler->loadOrReplaceSample (path, 5, 2, true, true, true);

    ASSERT_TRUE (log.waitFor (KivConstants::Message::loadSample));
    ASSERT_TRUE (waitUntilSettled (5, 2, path));

    const auto& mapping = sampler->getMapping (5, 2);
    EXPECT_EQ (mapping.length.load(), 3000);
    EXPECT_EQ (mapping.sampleRate.load(), 44100);
    EXPECT_EQ (mapping.visibleEnd.load(), 2999);
    EXPECT_FALSE (mapping.missing.load());
    EXPECT_EQ (sampler->getLoadingProgress (5, 2), 0.0f);
    EXPECT_EQ (sampler->getLengthInSamples (path), 3000);

    // The old sample is dropped inside a bracket, and the processor is told outside the lock.
    const auto calls = processor.suspensions();
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_TRUE (calls[0].suspend);
    EXPECT_FALSE (calls[1].suspend);
    EXPECT_TRUE (calls[0].lockWasFree && calls[1].lockWasFree);

    // The metadata job runs on its own, unordered with the load.
    ASSERT_TRUE (waitForLoadingJobs());

    const auto reads = processor.metaDataReadsSoFar();
    ASSERT_EQ (reads.size(), 1u);
    EXPECT_EQ (reads[0].file.getFullPathName(), path);
    EXPECT_EQ (reads[0].pad, 5);
    EXPECT_EQ (reads[0].mapping, 2);
}

// "~/…" names the file under the home, whose name here is UTF-8; the mapping keeps the full path,
// and its metadata is read from that file.
TEST_F (KivSamplerLoadingTest, APathUnderTheHomeIsReadFromTheHome)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto path = home.getChildFile ("home tones.wav").getFullPathName();
    juce::WavAudioFormat wav;
    ASSERT_TRUE (writeAudio (juce::File (path), wav, makeTones (2, 1500, 44100.0), 44100.0, 16));

    sampler->loadOrReplaceSample ("~/home tones.wav", 3, 0, true, true, true);

    ASSERT_TRUE (waitUntilSettled (3, 0, path));
    EXPECT_EQ (sampler->getMapping (3, 0).length.load(), 1500);
    EXPECT_EQ (sampler->getLengthInSamples ("~/home tones.wav"), 1500);
    ASSERT_TRUE (waitForLoadingJobs());
    const auto reads = processor.metaDataReadsSoFar();
    ASSERT_EQ (reads.size(), 1u);
    EXPECT_EQ (reads[0].file.getFullPathName(), path);
}

TEST_F (KivSamplerLoadingTest, MappingsNamingTheSameFileShareOneSample)
{
    const auto path = writeTones ("shared.wav", 2000);

    load (path, 0, 0);
    ASSERT_TRUE (waitUntilSettled (0, 0, path));
    load (path, 40, 7);
    ASSERT_TRUE (waitUntilSettled (40, 7, path));

    EXPECT_EQ (sampler->getMapping (0, 0).loadedSample.load(), sampler->getMapping (40, 7).loadedSample.load());
}

TEST_F (KivSamplerLoadingTest, TheStretchFactorComesFromTheTempoOrTheFixedFactor)
{
    struct Case
    {
        const char* name;
        float fixedEnabled, fixedFactor, mappingBpm, hostBpm, expectedFactor;
    };

    const Case cases[] {
        { "tempo ratio", 0.0f, 1.0f, 120.0f, 100.0f, 1.2f },
        { "fixed factor", 1.0f, 0.5f, 120.0f, 100.0f, 0.5f },
        { "no host tempo yet", 0.0f, 1.0f, 120.0f, 0.0f, 1.0f },
    };

    const auto path = writeTones ("beat.wav", 22050);
    int pad = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& mapping = sampler->getMapping (pad, 0);
        mapping.stretchenabled = 1.0f;
        mapping.stretchmode = 2;
        mapping.stretchgrainsize = 400.0f;
        mapping.stretchfixenabled = c.fixedEnabled;
        mapping.stretchfixfactor = c.fixedFactor;
        mapping.bpm = c.mappingBpm;
        processor.bpm = c.hostBpm;

        load (path, pad, 0);
        ASSERT_TRUE (waitUntilSettled (pad, 0, path));

        EXPECT_FLOAT_EQ (mapping.loadedSample.load()->stretchFactor, c.expectedFactor);
        EXPECT_NEAR (mapping.length.load(), c.expectedFactor * 22050, 0.03 * 22050);
        ++pad;
    }
}

TEST_F (KivSamplerLoadingTest, AMissingFileIsReportedAndStillAnnounced)
{
    const auto path = folder.getChildFile ("gone.wav").getFullPathName();
    ActionMessageLog log (*sampler);

    load (path, 9, 1);

    ASSERT_TRUE (log.waitFor (KivConstants::Message::loadSample));
    ASSERT_TRUE (waitUntilSettled (9, 1, path));
    EXPECT_TRUE (sampler->getMapping (9, 1).missing.load());
    EXPECT_EQ (sampler->getMissingSamples(), juce::StringArray (path));
    EXPECT_EQ (sampler->getLengthInSamples (path), 0);
}

TEST_F (KivSamplerLoadingTest, AnUnreadableFileLoadsAsAnEmptySample)
{
    const auto file = folder.getChildFile ("broken.flac");
    ASSERT_TRUE (file.replaceWithText ("this is no flac"));
    const auto path = file.getFullPathName();

    load (path, 2, 0);

    ASSERT_TRUE (waitUntilSettled (2, 0, path));
    const auto& mapping = sampler->getMapping (2, 0);
    EXPECT_FALSE (mapping.missing.load());
    EXPECT_EQ (mapping.length.load(), 0);
    EXPECT_EQ (mapping.loadedSample.load()->errorText, "Failed to read file: " + path);
    EXPECT_TRUE (sampler->getMissingSamples().isEmpty());
}

TEST_F (KivSamplerLoadingTest, ALockedPadIgnoresLoadsButNotClears)
{
    const auto path = writeTones ("locked.wav", 500);
    load (path, 11, 0);
    ASSERT_TRUE (waitUntilSettled (11, 0, path));
    sampler->getPad (11).lockenabled = 1.0f;
    const auto callsBefore = processor.suspensions().size();

    load (writeTones ("other.wav", 700), 11, 0);

    // Nothing was posted for the locked pad: no bracket, the old sample stays.
    EXPECT_EQ (processor.suspensions().size(), callsBefore);
    EXPECT_EQ (sampler->getMapping (11, 0).path, path);

    ActionMessageLog log (*sampler);
    load ({}, 11, 0);

    const auto& mapping = sampler->getMapping (11, 0);
    EXPECT_EQ (mapping.loadedSample.load(), nullptr);
    EXPECT_EQ (mapping.length.load(), 0);
    EXPECT_TRUE (mapping.path.isEmpty());
    EXPECT_TRUE (log.waitFor (KivConstants::Message::loadSample));
    EXPECT_EQ (processor.suspensions().size(), callsBefore + 2);
}

TEST_F (KivSamplerLoadingTest, TheNewestRequestForAMappingWins)
{
    // Two jobs for one mapping run on different workers and may reach the container in either
    // order. The worst order is made to happen: the older job is held before it reads anything
    // until the newer one has filled the mapping, and only then goes on.
    const auto older = writeTones ("older.wav", 44100);
    const auto newer = writeTones ("newer.wav", 1000);

    holdNextJob();
    load (older, 3, 0);
    ASSERT_TRUE (jobHeld.wait (ActionMessageLog::defaultTimeoutMs));

    load (newer, 3, 0);
    ASSERT_TRUE (waitUntilSettled (3, 0, newer));

    releaseHeldJob.signal();
    ASSERT_TRUE (waitForLoadingJobs());

    EXPECT_TRUE (isSettled (3, 0, newer));
    EXPECT_EQ (sampler->getMapping (3, 0).length.load(), 1000);
}

TEST_F (KivSamplerLoadingTest, ASecondRequestForTheLoadedFileKeepsItPlayingUntilTheReadEnds)
{
    // Applying a pad asks for every mapping's file again. The job is held on its worker after the
    // point where a new file's request drops the old sample and before it reads, so the mapping
    // is looked at while the second read is certainly under way.
    const auto path = writeTones ("kept.wav", 44100);
    const auto other = writeTones ("other.wav", 1000);
    load (path, 6, 0);
    ASSERT_TRUE (waitUntilSettled (6, 0, path));
    const auto* first = sampler->getMapping (6, 0).loadedSample.load();
    ASSERT_NE (first, nullptr);

    const auto holdAfterTheDrop = [this]
    {
        jobWasHeld = false;
        processor.onSuspend = [this] (bool suspend)
        {
            if (suspend || juce::ThreadPoolJob::getCurrentThreadPoolJob() == nullptr || jobWasHeld.exchange (true))
                return;

            jobHeld.signal();
            releaseHeldJob.wait (ActionMessageLog::defaultTimeoutMs);
        };
    };

    struct Case { juce::String file; bool keepsTheSample; };
    for (const auto& c : { Case { path, true }, Case { other, false } })
    {
        SCOPED_TRACE (c.file);
        holdAfterTheDrop();
        jobHeld.reset();
        releaseHeldJob.reset();

        load (c.file, 6, 0);
        ASSERT_TRUE (jobHeld.wait (ActionMessageLog::defaultTimeoutMs));

        {
            const juce::ScopedLock sl (sampler->getLock());
            const auto& mapping = sampler->getMapping (6, 0);
            // A different file still drops the old sample first, as before.
            EXPECT_EQ (mapping.loadedSample.load() == first, c.keepsTheSample);
            EXPECT_EQ (mapping.length.load() == 44100, c.keepsTheSample);
        }

        releaseHeldJob.signal();
        ASSERT_TRUE (waitForLoadingJobs());
        ASSERT_TRUE (waitUntilSettled (6, 0, c.file));
    }
}

TEST_F (KivSamplerLoadingTest, AClearAfterALoadRequestWins)
{
    // The load's job is under way (held before it reads) when the clear comes, and finishes after.
    const auto path = writeTones ("cleared.wav", 44100 * 2);

    holdNextJob();
    load (path, 4, 1);
    ASSERT_TRUE (jobHeld.wait (ActionMessageLog::defaultTimeoutMs));

    load ({}, 4, 1);
    releaseHeldJob.signal();
    ASSERT_TRUE (waitForLoadingJobs());

    const juce::ScopedLock sl (sampler->getLock());
    EXPECT_TRUE (sampler->getMapping (4, 1).path.isEmpty());
    EXPECT_EQ (sampler->getMapping (4, 1).loadedSample.load(), nullptr);
    EXPECT_EQ (sampler->getLoadingProgress (4, 1), 0.0f);
}

TEST_F (KivSamplerLoadingTest, DestroyingTheSamplerStopsRunningJobs)
{
    // Slow work: long files, stretched by Rubber Band, on several mappings; one job decodes
    // while the others wait for the container, and one is held on its worker until its pool
    // asks it to exit. The destructor must ask every job to stop (JUCE's pool would otherwise
    // wait for whole decodes, or kill threads holding locks); stopping between chunks is shown
    // by the reader's and the stretchers' own tests.
    const auto path = writeTones ("long.wav", 44100 * 30);
    std::atomic<bool> heldJobAskedToExit { false };

    processor.onSuspend = [&] (bool suspend)
    {
        auto* job = juce::ThreadPoolJob::getCurrentThreadPoolJob();

        if (! suspend || job == nullptr || jobWasHeld.exchange (true))
            return;

        // On the worker: no message loop here, only the job's own flag.
        jobHeld.signal();
        heldJobAskedToExit = KivTestWait::until ([job] { return job->shouldExit(); });
    };

    for (int pad = 0; pad < 4; ++pad)
    {
        auto& mapping = sampler->getMapping (pad, 0);
        mapping.stretchenabled = 1.0f;
        mapping.stretchmode = 0;
        mapping.stretchfixenabled = 1.0f;
        mapping.stretchfixfactor = 1.5f + 0.1f * (float) pad;
        load (path, pad, 0);
    }

    ASSERT_TRUE (jobHeld.wait (ActionMessageLog::defaultTimeoutMs));
    ASSERT_TRUE (ActionMessageLog::runUntil ([this]
    {
        for (int pad = 0; pad < 4; ++pad)
            if (sampler->getPadLoadingProgress (pad) > 0.0f)
                return true;

        return false;
    })) << "another job is decoding";

    sampler.reset();

    EXPECT_TRUE (heldJobAskedToExit);
    processor.onSuspend = nullptr;
}
