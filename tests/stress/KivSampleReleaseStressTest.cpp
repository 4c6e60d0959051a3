// A decoded sample that no mapping points at any more is freed, but a voice may still be reading
// it: the voice loaded its mapping's pointer when its run began, and a load pointed the mapping
// at a newer sample during the audio block. Made to happen here with the processor's callback
// lock (which hosts hold around every block, and which suspending the processor takes): the
// test holds it as a block in progress that has loaded the old sample, lets the load repoint the
// mapping and release the old sample, and reads every frame of it before the block ends. A
// sample freed before the block's end is a use after free under AddressSanitizer and a race under
// ThreadSanitizer (the test command builds this test with both).

#include "model/KivSampler.h"

#include "support/KivAudioFixtures.h"
#include "support/RecordingKivProcessor.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace
{
    // Large enough that the allocator maps it on its own and unmaps it when freed, so a read after
    // the free fails even without a sanitizer.
    constexpr int oldFrames = 200000;
    constexpr int newFrames = 150000;
    constexpr float oldValue = 0.25f;

    juce::File writeConstant (const juce::File& file, int frames, float value)
    {
        juce::WavAudioFormat wav;
        const auto buffer = KivAudioFixtures::makeBuffer (1, frames, [value] (int, int) { return value; });
        EXPECT_TRUE (KivAudioFixtures::writeAudio (file, wav, buffer, 44100.0, 16));
        return file;
    }
}

TEST (KivSampleReleaseStress, ASampleRepointedDuringABlockIsFreedOnlyAfterTheBlock)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kiv-sample-release", {}, false);
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("take.wav");
    const auto path = file.getFullPathName();

    std::mutex callbackLock;
    std::atomic<bool> armed { false }, waitingForTheBlock { false };
    std::atomic<int> workerCalls { 0 };
    juce::WaitableEvent stepBeforeReadDone, blockStarted;

    RecordingKivProcessor processor;
    processor.onSuspend = [&] (bool)
    {
        // Suspending waits for the block in progress, as the processor does with its callback lock.
        if (! armed.load() || juce::ThreadPoolJob::getCurrentThreadPoolJob() == nullptr)
            return;

        const int call = ++workerCalls;

        {
            const std::lock_guard<std::mutex> block (callbackLock);
        }

        // The load has resumed the processor after its first bracket and goes on to read; the next
        // block begins now, with the mapping still on the old sample.
        if (call == 2)
        {
            stepBeforeReadDone.signal();
            blockStarted.wait (KivTestWait::defaultTimeoutMs);
        }
    };

    // The load has pointed the mapping at the new sample and waits for the block in progress
    // before it frees the old one, as the processor does with its callback lock.
    processor.onWaitForBlockEnd = [&]
    {
        if (! armed.load() || juce::ThreadPoolJob::getCurrentThreadPoolJob() == nullptr)
            return;

        waitingForTheBlock = true;
        const std::lock_guard<std::mutex> block (callbackLock);
    };

    auto sampler = std::make_unique<KivSampler> (processor, juce::MemoryBlock());
    auto& mapping = sampler->getMapping (0, 0);

    writeConstant (file, oldFrames, oldValue);
    sampler->loadOrReplaceSample (path, 0, 0, false, false, true);
    ASSERT_TRUE (KivTestWait::until ([&] { return ! sampler->hasLoadingJobs(); }));
    ASSERT_EQ (mapping.length.load(), oldFrames);

    // The same file saved again (a truncation, a new take): the load keeps the old sample playing
    // until the new one is read, then frees the old one.
    writeConstant (file, newFrames, -oldValue);
    armed = true;
    sampler->loadOrReplaceSample (path, 0, 0, false, false, true);

    ASSERT_TRUE (stepBeforeReadDone.wait (KivTestWait::defaultTimeoutMs));
    bool released = false;

    {
        const std::lock_guard<std::mutex> block (callbackLock);
        const auto* playing = mapping.loadedSample.load (std::memory_order_acquire);
        ASSERT_NE (playing, nullptr);
        ASSERT_EQ (playing->getLength(), oldFrames);
        blockStarted.signal();

        // The load points the mapping elsewhere and lets the old sample go while this block runs.
        released = KivTestWait::until ([&] { return waitingForTheBlock.load() || ! sampler->hasLoadingJobs(); });
        EXPECT_NE (mapping.loadedSample.load(), playing);

        if (waitingForTheBlock.load())
        {
            // Still the block: the voice reads on through the pointer it loaded.
            int wrong = 0;

            for (int i = 0; i < oldFrames; ++i)
                wrong += (playing->left[i] != playing->right[i] || std::abs (playing->left[i] - oldValue) > 1.0e-3f) ? 1 : 0;

            EXPECT_EQ (wrong, 0);
        }
    }

    ASSERT_TRUE (released);
    EXPECT_TRUE (waitingForTheBlock.load()) << "the old sample was freed without waiting for the block in progress";

    ASSERT_TRUE (KivTestWait::until ([&] { return ! sampler->hasLoadingJobs(); }));
    EXPECT_EQ (mapping.length.load(), newFrames);
    EXPECT_LT (mapping.loadedSample.load()->left[0], 0.0f);

    sampler.reset();
    folder.deleteRecursively();
}
