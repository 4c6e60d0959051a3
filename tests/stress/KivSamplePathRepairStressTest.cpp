// A folder search that finds several missing samples repairs them one after another on the message
// thread, in one go: each repair looks through the kit's mappings for its missing path while the
// loading jobs of the repairs before it write those mappings' paths on their workers (under the
// sampler's lock). A repair that reads the paths without that lock races the jobs' writes of a
// juce::String, which ThreadSanitizer reports (the test command builds this test with it).
//
// The overlap is made certain: before each repair the test waits until the previous repair's job
// has put its file on the mapping, watching the mapping's length with relaxed loads, which order
// nothing between the threads. The next repair then reads the paths just written with nothing to
// order the two but the sampler's lock, if it takes it. At the end every mapping that used a
// missing path plays the file found for it, and nothing is missing.

#include "editor/browsers/KivSamplePathRepair.h"
#include "model/KivSampler.h"
#include "model/KivStringHash.h"
#include "model/params/Params.h"
#include "processor/KivCore.h"

#include "support/KivAudioFixtures.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
    constexpr int repairs = 6;

    // Each found file has a length of its own, so that a mapping's length tells which it plays.
    int framesOf (int repair)
    {
        return 1000 + 100 * repair;
    }

    // Every missing path is used by two mappings, on two pads: a repair takes both.
    struct Use
    {
        int pad, mapping;
    };

    Use firstUseOf (int repair) { return { repair, 0 }; }
    Use secondUseOf (int repair) { return { repairs + repair, 3 }; }

    bool playsFile (KivSampler& sampler, Use use, const juce::String& path, int frames)
    {
        const juce::ScopedLock sl (sampler.getLock());
        const auto& m = sampler.getMapping (use.pad, use.mapping);
        const auto* sample = m.loadedSample.load();

        return KivStringHash::sameBytes (m.path, path) && ! m.missing.load() && sample != nullptr && sample->getLength() == frames;
    }
}

TEST (KivSamplePathRepairStress, RepairsInARowReadThePathsTheEarlierRepairsLoadsWriteUnderTheLock)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("kiv-path-repair", {}, false);
    ASSERT_TRUE (folder.createDirectory());

    juce::WavAudioFormat wav;
    juce::String missing[repairs], found[repairs];

    for (int i = 0; i < repairs; ++i)
    {
        missing[i] = folder.getChildFile ("lost/hit " + juce::String (i) + ".wav").getFullPathName();
        const auto file = folder.getChildFile ("found/hit " + juce::String (i) + ".wav");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeBuffer (1, framesOf (i), [] (int, int) { return 0.25f; }),
                                                   48000.0, 16));
        found[i] = file.getFullPathName();
    }

    auto core = std::make_unique<KivCore>();
    auto& params = core->getParams();
    auto& sampler = core->getSampler();

    for (int i = 0; i < repairs; ++i)
        for (const auto use : { firstUseOf (i), secondUseOf (i) })
            params.setSamplePath (use.pad, use.mapping, missing[i], false, false, false, false);

    ASSERT_TRUE (KivTestWait::until ([&] { return ! sampler.hasLoadingJobs() && sampler.getMissingSamples().size() == 2 * repairs; }));

    for (int i = 0; i < repairs; ++i)
    {
        SCOPED_TRACE ("repair " + juce::String (i));
        KivSamplePathRepair::repoint (sampler, params, missing[i], found[i]);

        // Its job has written the path by the time the mapping has the file's length.
        auto& length = sampler.getMapping (firstUseOf (i).pad, firstUseOf (i).mapping).length;
        ASSERT_TRUE (KivTestWait::until ([&] { return length.load (std::memory_order_relaxed) == framesOf (i); }));
    }

    ASSERT_TRUE (KivTestWait::until ([&] { return ! sampler.hasLoadingJobs(); }));

    for (int i = 0; i < repairs; ++i)
        for (const auto use : { firstUseOf (i), secondUseOf (i) })
            EXPECT_TRUE (playsFile (sampler, use, found[i], framesOf (i))) << "repair " << i << ": pad " << use.pad << ", mapping " << use.mapping;

    EXPECT_TRUE (sampler.getMissingSamples().isEmpty()) << sampler.getMissingSamples().joinIntoString ("\n");

    core.reset();
    folder.deleteRecursively();
}
