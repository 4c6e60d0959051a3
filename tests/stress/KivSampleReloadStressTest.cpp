// "Reload Samples" while a kit's samples load: the message thread makes every decoded sample stale
// (KivSampler::forgetDecodedPaths, under the container's lock) while the loading workers read the
// entries their mappings play (under the sampler's lock alone, before they queue for the
// container). An entry written by the one while the others read it is a data race on its fields,
// which ThreadSanitizer reports (the test command builds this test with it).
//
// The overlap is made certain: the kit's loading jobs are held on their workers until the moment
// the reload forgets, so the workers read their entries as the message thread forgets them, with
// no lock between them that orders the two. Each round then checks that every mapping plays its
// own file, read again.

#include "model/KivSampler.h"

#include "support/KivAudioFixtures.h"
#include "support/RecordingKivProcessor.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace
{
    constexpr int padsUsed = 64, mappingsUsed = 2, frames = 2400;
    constexpr int rounds = 4;

    // A different level for each file, so each mapping is seen to play its own.
    float levelOf (int pad, int mapping)
    {
        return (float) (pad * mappingsUsed + mapping + 1) / (float) (padsUsed * mappingsUsed + 1) * 0.5f;
    }

    bool playsItsOwnFile (KivSampler& sampler, int pad, int mapping, const juce::String& path)
    {
        const juce::ScopedLock sl (sampler.getLock());
        const auto& m = sampler.getMapping (pad, mapping);
        const auto* sample = m.loadedSample.load();

        return m.path == path && sample != nullptr && sample->getLength() == frames
            && std::abs (sample->left[frames / 2] - levelOf (pad, mapping)) < 1.0e-3f;
    }
}

TEST (KivSampleReloadStress, ForgettingDecodedSamplesWhileAKitLoadsWritesNoEntryItsJobsRead)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kiv-sample-reload", {}, false);
    ASSERT_TRUE (folder.createDirectory());

    juce::WavAudioFormat wav;
    juce::String paths[padsUsed][mappingsUsed];

    for (int pad = 0; pad < padsUsed; ++pad)
        for (int mapping = 0; mapping < mappingsUsed; ++mapping)
        {
            const auto file = folder.getChildFile ("hit " + juce::String (pad) + "-" + juce::String (mapping) + ".wav");
            const auto level = levelOf (pad, mapping);
            ASSERT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeBuffer (1, frames, [level] (int, int) { return level; }),
                                                       48000.0, 24));
            paths[pad][mapping] = file.getFullPathName();
        }

    RecordingKivProcessor processor;
    auto sampler = std::make_unique<KivSampler> (processor, juce::MemoryBlock());

    // As a kit load asks: no purge, no notice per sample.
    const auto loadTheKit = [&]
    {
        for (int pad = 0; pad < padsUsed; ++pad)
            for (int mapping = 0; mapping < mappingsUsed; ++mapping)
                sampler->loadOrReplaceSample (paths[pad][mapping], pad, mapping, false, false, false);
    };

    // Every mapping plays a decoded entry, whose path the next loads of the kit read.
    loadTheKit();
    ASSERT_TRUE (KivTestWait::until ([&] { return ! sampler->hasLoadingJobs(); }));

    for (int round = 0; round < rounds; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));

        // The kit again (a host restoring the same state): its jobs wait on their workers.
        sampler->holdLoadingJobs();
        loadTheKit();

        // Released, they read the entries they play while this thread forgets them all.
        sampler->releaseLoadingJobs();
        sampler->forgetDecodedPaths();

        ASSERT_TRUE (KivTestWait::until ([&] { return ! sampler->hasLoadingJobs(); }));

        for (int pad = 0; pad < padsUsed; ++pad)
            for (int mapping = 0; mapping < mappingsUsed; ++mapping)
                EXPECT_TRUE (playsItsOwnFile (*sampler, pad, mapping, paths[pad][mapping])) << "pad " << pad << ", mapping " << mapping;
    }

    sampler.reset();
    folder.deleteRecursively();
}
