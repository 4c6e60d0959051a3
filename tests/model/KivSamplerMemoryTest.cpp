// The kit's sample memory against kits loaded one after another: decoded audio of kits no longer
// loaded gives way to the kit being loaded, a file refused for memory is read again once memory
// is free, and the refusals of a kit load are told in one message.

#include "model/KivSampler.h"

#include "model/samples/KivSampleFileCheck.h"
#include "support/KivAudioFixtures.h"
#include "support/RecordingKivProcessor.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

using namespace KivAudioFixtures;

namespace
{
    // Every file here decodes to framesPerFile frames on two float channels: 160 000 bytes. The
    // budget holds two of them but not three.
    constexpr int framesPerFile = 20000;
    constexpr juce::int64 twoFilesBudget = 400000;

    class KivSamplerMemoryTest : public ::testing::Test
    {
    protected:
        // Each test process has a fresh home of its own; the files go there.
        void SetUp() override { sampler->setSampleMemoryBudget (twoFilesBudget); }
        void TearDown() override { sampler.reset(); }

        juce::String writeFile (const juce::String& name) const
        {
            auto file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name + ".wav");
            juce::WavAudioFormat wav;
            EXPECT_TRUE (writeAudio (file, wav, makeTones (1, framesPerFile, 44100.0), 44100.0, 16));
            return file.getFullPathName();
        }

        // As a kit load (state, preset, program change) puts its samples on the pads: every
        // mapping of the pads it names is cleared first, then each file is asked for without a
        // purge, all inside the load's busy bracket.
        void loadKit (const std::map<int, juce::String>& pathsOfPads)
        {
            sampler->setLoading (true);

            for (int pad = 0; pad < 8; ++pad)
                sampler->loadOrReplaceSample ({}, pad, 0, false, false, false);

            for (const auto& [pad, path] : pathsOfPads)
                sampler->loadOrReplaceSample (path, pad, 0, false, true, false);

            sampler->setLoading (false);

            ASSERT_TRUE (waitForLoadingJobs());
        }

        bool waitForLoadingJobs()
        {
            return KivTestWait::until ([this] { return ! sampler->hasLoadingJobs(); });
        }

        int lengthOf (int pad) { return sampler->getMapping (pad, 0).length.load(); }

        bool isRefused (int pad)
        {
            const juce::ScopedLock sl (sampler->getLock());
            const auto* sample = sampler->getMapping (pad, 0).loadedSample.load();
            return sample != nullptr && sample->refusedForMemory;
        }

        RecordingKivProcessor processor;
        std::unique_ptr<KivSampler> sampler = std::make_unique<KivSampler> (processor, juce::MemoryBlock());
    };
}

// Kit A's decoded audio, kept after kit B replaced it, used to count against B: B's second file
// was refused though B alone fits.
TEST_F (KivSamplerMemoryTest, AKitThatFitsOnItsOwnLoadsWholeAfterAnother)
{
    struct Case
    {
        const char* name;
        std::map<int, juce::String> kitA, kitB;
    };

    const auto a1 = writeFile ("a1"), a2 = writeFile ("a2"), b1 = writeFile ("b1"), b2 = writeFile ("b2");

    for (const auto& c : { Case { "on the same pads", { { 0, a1 }, { 1, a2 } }, { { 0, b1 }, { 1, b2 } } },
                           Case { "on other pads", { { 0, a1 }, { 1, a2 } }, { { 2, b1 }, { 3, b2 } } },
                           Case { "sharing a file", { { 0, a1 }, { 1, a2 } }, { { 4, a2 }, { 5, b1 } } },
                           Case { "and back to A", { { 0, b1 }, { 1, b2 } }, { { 0, a1 }, { 1, a2 } } } })
    {
        SCOPED_TRACE (c.name);
        sampler = std::make_unique<KivSampler> (processor, juce::MemoryBlock());
        sampler->setSampleMemoryBudget (twoFilesBudget);

        loadKit (c.kitA);
        loadKit (c.kitB);

        for (const auto& [pad, path] : c.kitB)
        {
            EXPECT_EQ (sampler->getMapping (pad, 0).path, path) << "pad " << pad;
            EXPECT_EQ (lengthOf (pad), framesPerFile) << "pad " << pad;
            EXPECT_FALSE (isRefused (pad)) << "pad " << pad;
        }
    }

    EXPECT_TRUE (processor.problemsSoFar().empty());
}

// A read short of memory takes kit A's samples out of the container and frees them once the audio
// block in progress has ended. That wait is for the callback lock, which comes before the
// container's lock: while it lasts, the container's lock and the sampler's are free (a panel or
// another load can take them), or a block waiting for either would never end.
TEST_F (KivSamplerMemoryTest, SamplesTakenForARereadAreFreedWithNoLockHeld)
{
    const auto a1 = writeFile ("a1"), a2 = writeFile ("a2"), b1 = writeFile ("b1"), b2 = writeFile ("b2");
    loadKit ({ { 0, a1 }, { 1, a2 } });

    std::mutex lookersLock;
    std::vector<std::thread> lookers;
    std::atomic<int> waits { 0 }, waitsWithALockHeld { 0 };

    processor.onWaitForBlockEnd = [&]
    {
        // Another thread takes both locks; left running when it cannot, and joined at the end.
        auto took = std::make_shared<std::atomic<bool>>();
        {
            const std::lock_guard<std::mutex> guard (lookersLock);
            lookers.emplace_back ([this, took]
                                  {
                                      sampler->setSampleMemoryBudget (twoFilesBudget);
                                      const juce::ScopedLock sl (sampler->getLock());
                                      *took = true;
                                  });
        }

        if (! KivTestWait::until ([&] { return took->load(); }))
            ++waitsWithALockHeld;

        ++waits;
    };

    loadKit ({ { 0, b1 }, { 1, b2 } });

    for (auto& looker : lookers)
        looker.join();

    EXPECT_GT (waits.load(), 0) << "kit A's samples were never freed";
    EXPECT_EQ (waitsWithALockHeld.load(), 0);
    EXPECT_EQ (lengthOf (0), framesPerFile);
    EXPECT_EQ (lengthOf (1), framesPerFile);
    EXPECT_FALSE (isRefused (1));
}

// The memory is full of samples the kit plays: a third file is refused, and told. Once a pad
// lets its sample go, asking for the file again loads it: the refusal is not kept as the file's
// entry.
TEST_F (KivSamplerMemoryTest, ARefusedFileLoadsOnceMemoryIsFree)
{
    const auto a1 = writeFile ("a1"), a2 = writeFile ("a2"), b1 = writeFile ("b1");
    loadKit ({ { 0, a1 }, { 1, a2 } });

    sampler->loadOrReplaceSample (b1, 2, 0, false, true, false);
    ASSERT_TRUE (waitForLoadingJobs());
    ASSERT_TRUE (isRefused (2));
    EXPECT_EQ (sampler->getMapping (2, 0).loadedSample.load()->errorText, KivSampleReader::overBudgetTextFor (b1));
    EXPECT_EQ (lengthOf (0), framesPerFile) << "what the kit plays is never freed for another file";
    EXPECT_EQ (lengthOf (1), framesPerFile);

    sampler->loadOrReplaceSample ({}, 0, 0, false, false, false);
    sampler->loadOrReplaceSample (b1, 2, 0, false, true, false);
    ASSERT_TRUE (waitForLoadingJobs());

    EXPECT_FALSE (isRefused (2));
    EXPECT_EQ (lengthOf (2), framesPerFile);
    EXPECT_EQ (lengthOf (1), framesPerFile);
}

// A kit whose files do not all fit: the ones that do load, and the user is told about the others
// once, when the kit's loads have ended, the way a refused file is told.
TEST_F (KivSamplerMemoryTest, AKitLoadThatRefusesFilesTellsThemInOneMessage)
{
    std::map<int, juce::String> kit;

    for (int pad = 0; pad < 4; ++pad)
        kit[pad] = writeFile ("c" + juce::String (pad));

    loadKit (kit);

    juce::StringArray refused;

    for (const auto& [pad, path] : kit)
        if (isRefused (pad))
            refused.add (path);
        else
            EXPECT_EQ (lengthOf (pad), framesPerFile) << "pad " << pad;

    ASSERT_EQ (refused.size(), 2);

    const auto problems = processor.problemsSoFar();
    ASSERT_EQ (problems.size(), 1u);
    EXPECT_EQ (problems[0].title, KivSampleFileCheck::refusedTitle);
    EXPECT_TRUE (problems[0].text == KivSampleReader::overBudgetTextFor (refused) + "."
                 || problems[0].text == KivSampleReader::overBudgetTextFor (juce::StringArray { refused[1], refused[0] }) + ".")
        << problems[0].text;
}

TEST (KivSampleMemoryText, NamesTheFirstEightFilesAndCountsTheRest)
{
    juce::StringArray paths;

    for (int i = 1; i <= 11; ++i)
        paths.add ("/k/" + juce::String (i) + ".wav");

    const auto text = KivSampleReader::overBudgetTextFor (paths);
    EXPECT_TRUE (text.startsWith ("Not enough sample memory left for: /k/1.wav, /k/2.wav, ")) << text;
    EXPECT_TRUE (text.contains ("/k/8.wav and 3 more (the kit's samples may take at most ")) << text;
    EXPECT_FALSE (text.contains ("/k/9.wav"));
    EXPECT_EQ (KivSampleReader::overBudgetTextFor (juce::StringArray ("/k/1.wav")),
               KivSampleReader::overBudgetTextFor ("/k/1.wav"));
}
