#include "model/samples/LoadedSample.h"
#include "support/ActionMessageLog.h"
#include "support/KivCoreRig.h"

#include <functional>

namespace
{
    constexpr int pad = 5;

    struct SecondEdit
    {
        const char* name;
        std::function<void (KivSampler&)> edit;
        std::vector<juce::String> files; // per mapping, in order, after both edits; "" for none
    };

    // The file a mapping plays once every load has ended, its request included; empty when it
    // plays none.
    juce::String fileOf (KivCoreRig& rig, int mapping)
    {
        auto& sampler = rig.core->getSampler();
        const juce::ScopedLock sl (sampler.getLock());
        const auto& live = sampler.getMapping (pad, mapping);
        const auto* sample = live.loadedSample.load();
        const auto requested = rig.core->getParams().getRequestedSamplePath (pad, mapping);

        if (live.path != requested || (sample != nullptr) != live.path.isNotEmpty())
            return "<inconsistent: path '" + live.path + "', requested '" + requested + "'>";

        return sample != nullptr ? sample->path : juce::String();
    }

    // Where the rig's samples are written (the test's own home folder).
    juce::String homeFile (const char* name)
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name).getFullPathName();
    }

    // Makes the case's edit while the loads are held, lets them run, and checks what every
    // mapping asks for, holds and plays once they have ended.
    void editReleaseAndExpectFiles (KivCoreRig& rig, const SecondEdit& c)
    {
        auto& sampler = rig.core->getSampler();
        c.edit (sampler);
        sampler.releaseLoadingJobs();

        ASSERT_TRUE (ActionMessageLog::runUntil ([&] { return ! sampler.hasLoadingJobs(); }));
        EXPECT_EQ (sampler.getPad (pad).numMappings.load(), (int) c.files.size());

        for (size_t m = 0; m < c.files.size(); ++m)
            EXPECT_EQ (fileOf (rig, (int) m), c.files[m]) << "mapping " << m;
    }
}

TEST (KivPadApplier, ASecondEditBeforeTheLoadsStartKeepsEveryMappingsFile)
{
    // Applying a pad asks for every mapping's file again, and the loading job of each sets the
    // mapping's path only once it starts on its worker. A second edit made before that (the
    // next mapping added with a quick double click) copies the live pad: if the first apply had
    // emptied the paths, that copy carries no files, and applying it clears the mappings for
    // good. The workers are held so that the second edit certainly comes first.
    const auto kick = homeFile ("kick.wav");
    const auto snare = homeFile ("snare.wav");

    const SecondEdit cases[] {
        { "another mapping added", [] (KivSampler& s) { s.addMapping (pad); }, { kick, snare, "", "" } },
        { "the first mapping duplicated", [] (KivSampler& s) { s.duplicateMapping (pad, 0); }, { kick, snare, "", kick } },
        { "the first mapping moved down", [] (KivSampler& s) { s.moveMapping (pad, 0, 1); }, { snare, kick, "" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KivCoreRig rig;
        auto& sampler = rig.core->getSampler();

        rig.loadSample (pad, 0, rig.writeSample ("kick", impulseFrames (100)));
        sampler.addMapping (pad);
        rig.loadSample (pad, 1, rig.writeSample ("snare", impulseFrames (200)));
        ASSERT_TRUE (ActionMessageLog::runUntil ([&] { return ! sampler.hasLoadingJobs(); }));
        ASSERT_EQ (fileOf (rig, 0), kick);
        ASSERT_EQ (fileOf (rig, 1), snare);

        sampler.holdLoadingJobs();
        sampler.addMapping (pad);
        ASSERT_EQ (sampler.getPad (pad).numMappings.load(), 3);
        ASSERT_TRUE (sampler.hasLoadingJobs()) << "the first edit's loads wait for their workers";

        editReleaseAndExpectFiles (rig, c);
    }
}

TEST (KivPadApplier, AnEditBeforeANewFilesLoadStartsKeepsThatFile)
{
    // A file asked for a mapping reaches the live mapping only when its loading job starts. An
    // edit of the pad made before that (a mapping added right after a sample was dropped) copies
    // the pad; the copy must carry the file asked for, not the one the mapping held, or applying
    // it asks for the old file again and the new one is lost.
    const auto kick = homeFile ("kick.wav");
    const auto snare = homeFile ("snare.wav");

    const SecondEdit cases[] {
        { "another mapping added", [] (KivSampler& s) { s.addMapping (pad); }, { kick, snare, "" } },
        { "the new file's mapping duplicated", [] (KivSampler& s) { s.duplicateMapping (pad, 1); }, { kick, snare, snare } },
        { "the new file's mapping moved up", [] (KivSampler& s) { s.moveMapping (pad, 1, 0); }, { snare, kick } },
        { "the pad copied onto itself", [] (KivSampler& s) { s.swapPads (pad, pad + 1); s.swapPads (pad, pad + 1); }, { kick, snare } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KivCoreRig rig;
        auto& sampler = rig.core->getSampler();

        rig.loadSample (pad, 0, rig.writeSample ("kick", impulseFrames (100)));
        sampler.addMapping (pad);
        const auto snareFile = rig.writeSample ("snare", impulseFrames (200));
        ASSERT_TRUE (ActionMessageLog::runUntil ([&] { return ! sampler.hasLoadingJobs(); }));

        sampler.holdLoadingJobs();
        rig.core->getParams().setSamplePath (pad, 1, snareFile.getFullPathName(), false, true, false, false);
        ASSERT_TRUE (sampler.hasLoadingJobs()) << "the new file's load waits for its worker";
        ASSERT_EQ (sampler.getMapping (pad, 1).path, juce::String()) << "the live mapping has no file yet";

        editReleaseAndExpectFiles (rig, c);
    }
}
