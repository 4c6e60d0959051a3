// Kits loaded one after another into a processor whose sample memory holds two of the files
// below but not three, as a host restores them or an offline export changes program: the last
// kit plays every pad, and a kit that does not fit says which files it could not load.

#include "model/KivWorkerHold.h"
#include "model/samples/KivSampleFileCheck.h"
#include "processor/KivProgramChanges.h"
#include "support/ActionMessageLog.h"
#include "support/KivCoreRig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace kitmemory
{
    // 20 000 frames decode to 160 000 bytes (two float channels).
    constexpr int framesPerFile = 20000;
    constexpr juce::int64 twoFilesBudget = 400000;

    // The value each file holds throughout: its sign and size tell which file a pad plays.
    const std::map<juce::String, float> levels { { "a0", 0.5f }, { "a1", 0.5f },
                                                 { "b0", 0.25f }, { "b1", -0.25f },
                                                 { "c0", 0.1f }, { "c1", 0.1f }, { "c2", 0.1f } };

    juce::File presetsFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Kits");
        folder.createDirectory();
        return folder;
    }

    // A kit of the named files on pads 0, 1, ..., saved as a preset of that name; its state block.
    juce::MemoryBlock makeKit (const juce::String& name, const juce::StringArray& files)
    {
        KivCoreRig maker;

        for (int pad = 0; pad < files.size(); ++pad)
            maker.loadSample (pad, 0, maker.writeSample (files[pad], std::vector<float> ((size_t) framesPerFile, levels.at (files[pad]))));

        EXPECT_TRUE (maker.core->savePreset (presetsFolder().getChildFile (name + ".kivbeat").getFullPathName()).wasOk());
        juce::MemoryBlock state;
        maker.core->getStateInformation (state);
        return state;
    }

    bool waitForTheKit (KivCore& core)
    {
        return ActionMessageLog::runUntil ([&] { return ! core.hasPadsToRead() && ! core.getSampler().hasLoadingJobs(); });
    }

    void expectKitBPlays (KivCoreRig& rig)
    {
        EXPECT_GT (rig.levelOfPad (0), 0.01f) << "pad 0 plays b0";
        EXPECT_LT (rig.levelOfPad (1), -0.01f) << "pad 1 plays b1";
    }
}

class KivKitMemory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig.core->getSampler().setSampleMemoryBudget (kitmemory::twoFilesBudget);
    }

    KivCoreRig rig;
};

TEST_F (KivKitMemory, KitBRestoredAfterKitAPlaysBothPads)
{
    const auto kitA = kitmemory::makeKit ("a", { "a0", "a1" });
    const auto kitB = kitmemory::makeKit ("b", { "b0", "b1" });

    rig.core->setStateInformation (kitA.getData(), (int) kitA.getSize());
    ASSERT_TRUE (kitmemory::waitForTheKit (*rig.core));
    EXPECT_GT (rig.levelOfPad (1), 0.01f) << "kit A plays";

    rig.core->setStateInformation (kitB.getData(), (int) kitB.getSize());
    ASSERT_TRUE (kitmemory::waitForTheKit (*rig.core));

    kitmemory::expectKitBPlays (rig);
    EXPECT_TRUE (rig.core->takeUserMessages().empty());
}

// "Reload Samples" reads every file of a kit that fills the memory again: the decoded audio it
// replaces makes room for its new reads, so every pad plays again and nothing is refused.
TEST_F (KivKitMemory, KitBReloadedStillPlaysBothPads)
{
    const auto kitB = kitmemory::makeKit ("b", { "b0", "b1" });

    rig.core->setStateInformation (kitB.getData(), (int) kitB.getSize());
    ASSERT_TRUE (kitmemory::waitForTheKit (*rig.core));
    kitmemory::expectKitBPlays (rig);

    rig.core->reloadSamples();
    ASSERT_TRUE (kitmemory::waitForTheKit (*rig.core));

    for (int pad = 0; pad < 2; ++pad)
    {
        const juce::ScopedLock sl (rig.core->getSampler().getLock());
        const auto* sample = rig.core->getSampler().getMapping (pad, 0).loadedSample.load();
        ASSERT_NE (sample, nullptr);
        EXPECT_FALSE (sample->refusedForMemory) << "pad " << pad;
    }

    kitmemory::expectKitBPlays (rig);
    EXPECT_TRUE (rig.core->takeUserMessages().empty());
}

// A kit that fills the memory but for less than one file, with a file on two pads: "Reload
// Samples" reads that file again for one pad while the other still plays its old audio, which
// must leave first to make room. The reload's jobs are let through one at a time, each once the
// one before has read its file, so that no job's drop comes before another's read by chance.
TEST_F (KivKitMemory, AFileOnTwoPadsOfAFullKitIsReloadedWithJobsOneAtATime)
{
    const auto kit = kitmemory::makeKit ("shared", { "b0", "b0", "b1" });
    auto& sampler = rig.core->getSampler();

    rig.core->setStateInformation (kit.getData(), (int) kit.getSize());
    ASSERT_TRUE (kitmemory::waitForTheKit (*rig.core));
    ASSERT_GT (rig.levelOfPad (1), 0.01f) << "pad 1 plays b0";

    std::mutex passLock;
    std::condition_variable passGiven;
    int passes = 0;

    // On the workers, with their own exit question, as KivHeldWork holds them.
    const KivWorkerHold<KivSampler>::Scoped oneAtATime ([&] (const auto& askedToEnd)
    {
        std::unique_lock<std::mutex> guard (passLock);

        while (passes == 0 && ! askedToEnd())
            passGiven.wait_for (guard, std::chrono::milliseconds (1));

        passes = juce::jmax (0, passes - 1);
    });

    // However the test ends, every job is let through and has ended before the hold goes.
    const juce::ScopeGuard letThemAllGo { [&]
    {
        {
            const std::lock_guard<std::mutex> guard (passLock);
            passes = 1000;
        }
        passGiven.notify_all();
        EXPECT_TRUE (kitmemory::waitForTheKit (*rig.core));
    } };

    const LoadedSample* before[3] {};

    for (int pad = 0; pad < 3; ++pad)
    {
        const juce::ScopedLock sl (sampler.getLock());
        before[pad] = sampler.getMapping (pad, 0).loadedSample.load();
    }

    const auto readAgain = [&]
    {
        const juce::ScopedLock sl (sampler.getLock());
        int read = 0;

        for (int pad = 0; pad < 3; ++pad)
            if (const auto* sample = sampler.getMapping (pad, 0).loadedSample.load(); sample != nullptr && sample != before[pad])
                ++read;

        return read;
    };

    rig.core->reloadSamples();

    for (int job = 1; job <= 3; ++job)
    {
        {
            const std::lock_guard<std::mutex> guard (passLock);
            ++passes;
        }
        passGiven.notify_all();
        ASSERT_TRUE (KivTestWait::until ([&] { return readAgain() >= job; })) << "job " << job;
    }

    ASSERT_TRUE (kitmemory::waitForTheKit (*rig.core));

    for (int pad = 0; pad < 3; ++pad)
    {
        const juce::ScopedLock sl (sampler.getLock());
        const auto* sample = sampler.getMapping (pad, 0).loadedSample.load();
        ASSERT_NE (sample, nullptr);
        EXPECT_FALSE (sample->refusedForMemory) << "pad " << pad;
    }

    EXPECT_GT (rig.levelOfPad (0), 0.01f) << "pad 0 plays b0";
    EXPECT_GT (rig.levelOfPad (1), 0.01f) << "pad 1 plays b0";
    EXPECT_LT (rig.levelOfPad (2), -0.01f) << "pad 2 plays b1";
    EXPECT_TRUE (rig.core->takeUserMessages().empty());
}

// Offline the block that meets the program change loads kit B itself and waits for its samples.
TEST_F (KivKitMemory, KitBReachedByAnOfflineProgramChangePlaysBothPads)
{
    kitmemory::makeKit ("a", { "a0", "a1" });
    kitmemory::makeKit ("b", { "b0", "b1" });

    rig.core->loadPreset (kitmemory::presetsFolder().getChildFile ("a.kivbeat").getFullPathName());
    ASSERT_TRUE (kitmemory::waitForTheKit (*rig.core));

    rig.core->setNonRealtime (true);
    auto& ahead = rig.core->getProgramChanges();
    ahead.readAhead();
    ASSERT_TRUE (ActionMessageLog::runUntil ([&] { return ahead.isReadAheadDone(); }));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, 1), 0);
    rig.render (midi);
    ASSERT_EQ (rig.core->getPresetName(), "b");

    kitmemory::expectKitBPlays (rig);
    EXPECT_TRUE (rig.core->takeUserMessages().empty());
}

// Three files where two fit: two pads play, and the user learns which file was left out.
TEST_F (KivKitMemory, AKitThatDoesNotFitSaysWhichFileItLeftOut)
{
    const auto kitC = kitmemory::makeKit ("c", { "c0", "c1", "c2" });

    rig.core->setStateInformation (kitC.getData(), (int) kitC.getSize());
    ASSERT_TRUE (kitmemory::waitForTheKit (*rig.core));

    juce::StringArray refused;
    int playing = 0;

    for (int pad = 0; pad < 3; ++pad)
    {
        const auto& mapping = rig.core->getSampler().getMapping (pad, 0);
        const auto* sample = mapping.loadedSample.load();
        ASSERT_NE (sample, nullptr);

        if (sample->refusedForMemory)
            refused.add (mapping.path);
        else if (rig.levelOfPad (pad) > 0.01f)
            ++playing;
    }

    EXPECT_EQ (playing, 2);
    ASSERT_EQ (refused.size(), 1);

    std::vector<KivUserMessage> messages;
    ASSERT_TRUE (ActionMessageLog::runUntil ([&]
    {
        auto more = rig.core->takeUserMessages();
        messages.insert (messages.end(), more.begin(), more.end());
        return ! messages.empty();
    }));
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "KIV-Beat: Sample not loaded");
    EXPECT_EQ (messages[0].text, "Not enough sample memory left for: " + refused[0]
                                     + " (the kit's samples may take at most 768.0 MB).");
}
