/*
 * Tests KivSampler's pad and mapping edits, its busy brackets, its handling of indices outside the
 * kit, and how its destructor waits for its jobs. Edits never touch the live pad: the sampler
 * edits a copy and hands it to the RecordingKivProcessor, which keeps each committed copy in
 * committed. So most tests check two things, that the live pad is unchanged and that the last
 * commit holds the result. The busy-bracket tests check the suspend and resume calls the processor
 * records, including whether the sampler's lock was free at each call. Some of them race a second
 * thread against a suspension.
 */
#include "model/KivKitShape.h"
#include "model/KivSampler.h"

#include "model/KivConstants.h"
#include "support/ActionMessageLog.h"
#include "support/KivAudioFixtures.h"
#include "model/KivWorkerHold.h"
#include "support/KivHeldWork.h"
#include "support/RecordingKivProcessor.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    class KivSamplerTest : public ::testing::Test
    {
    protected:
        KivSamplerTest()
        {
            // Lets the processor note, at each suspend or resume call, whether the sampler's lock
            // was free; the bracket tests read this back as lockWasFree.
            processor.watchLock (sampler.getLock());
        }

        // Gives the live pad mappings whose paths name them, e.g. { "A", "B", "C" }.
        void giveMappings (int pad, const juce::StringArray& names)
        {
            // Sets the mapping count and fills slots directly on the live pad, with no commit, so
            // this only prepares a test.
            auto& live = sampler.getPad (pad);
            live.numMappings = names.size();

            for (int i = 0; i < names.size(); ++i)
            {
                live.mappings[i].path = names[i];
                // Volumes step by 0.1 from 0.1, so a moved or duplicated mapping can be
                // recognised: "B" at index 1 has 0.2.
                live.mappings[i].volume = 0.1f * (float) (i + 1);
            }
        }

        static juce::StringArray namesOf (const KivPad& pad)
        {
            juce::StringArray names;
            // Reads only the slots in use; slots beyond numMappings are left out even if they hold
            // a path.
            for (int i = 0; i < pad.numMappings.load(); ++i)
                names.add (pad.mappings[i].path);
            return names;
        }

        static bool isReset (const KivMapping& mapping)
        {
            // The values a mapping holds after a reset: no path, no sample, length 0, volume 0.5,
            // start 0, end 1, velocity end 127.
            return mapping.path.isEmpty() && mapping.loadedSample.load() == nullptr
                && mapping.length.load() == 0 && mapping.volume.load() == 0.5f
                && mapping.start.load() == 0.0f && mapping.end.load() == 1.0f
                && mapping.velocityend.load() == 127;
        }

        // The most recent copy the processor received; callers assert the commit count first,
        // because back() on an empty container is undefined.
        const KivPad& lastCommit() const { return *processor.committed.back(); }

        RecordingKivProcessor processor;
        // Declared after processor because members are built in declaration order and the sampler
        // takes the processor in its constructor.
        KivSampler sampler { processor, KivAudioFixtures::testKey() };
    };
}

TEST_F (KivSamplerTest, BuildsTheKitWithNotesIndicesAndPaletteColours)
{
    // Pad i gets MIDI note 36 + i (pad 3 is 39, pad 12 is 48) and the palette colour of i % 16.
    for (int i = 0; i < KivKitShape::numPads; ++i)
    {
        EXPECT_EQ (sampler.getPad (i).midikey.load(), 36 + i);
        EXPECT_EQ (sampler.getPad (i).index.load(), i);
        EXPECT_EQ (sampler.getPad (i).colour, sampler.getPadColour (i % 16));
    }

    // Palette entries 0 and 10 hold the same value; entry 15 is also what an index of -1 gives, as
    // the limits test shows.
    EXPECT_EQ (sampler.getPadColour (0), 0xffaa1219u);
    EXPECT_EQ (sampler.getPadColour (10), 0xffaa1219u);
    EXPECT_EQ (sampler.getPadColour (17), 0xff005f73u);
    EXPECT_EQ (sampler.getPadColour (15), 0xffee9b00u);
    // The kit holds 64 pads, as the snapshot test shows, but only 32 are visible at the start.
    EXPECT_EQ (sampler.getNumberOfVisiblePads(), 32);
    EXPECT_FALSE (sampler.isLoading());
    EXPECT_TRUE (processor.suspensions().empty());
}

TEST_F (KivSamplerTest, EveryMessageOnTheBroadcasterReportsNoteNames)
{
    ActionMessageLog log (sampler);
    // Any text sent on the broadcaster counts, whatever it says: two messages give two note-name
    // notices once both have been delivered.
    sampler.sendActionMessage ("Pad Copied");
    sampler.sendActionMessage ("anything");
    ASSERT_TRUE (log.waitFor ("anything"));

    EXPECT_EQ (processor.noteNameNotices(), 2);
}

TEST_F (KivSamplerTest, PanelsReportRenamedPadsThroughTheInterface)
{
    // A panel that renames pads holds only the interface and calls the reaction directly.
    IKivSampler& model = sampler;
    // A direct call runs synchronously, so the count is checked right away with no wait.
    model.actionListenerCallback ("pad name changed");

    EXPECT_EQ (processor.noteNameNotices(), 1) << "at once, without a message round trip";
}

//==============================================================================
namespace
{
    struct CountCase
    {
        // Number of mappings the live pad has before addMapping.
        int mappingsInUse;
        // Whether the add should produce a commit; a pad is full at eight mappings.
        bool commits;
    };
}

class KivSamplerAddMapping : public KivSamplerTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P (KivSamplerAddMapping, AddsBelowEightOnACopy)
{
    const auto [count, commits] = GetParam();
    sampler.getPad (4).numMappings = count;

    // The new slot is index count, so with count 7 the commit has eight mappings and slot 7 is
    // reset.
    sampler.addMapping (4);

    EXPECT_EQ (sampler.getPad (4).numMappings.load(), count) << "the live pad changes only through a commit";
    ASSERT_EQ (processor.committed.size(), commits ? 1u : 0u);

    if (commits)
    {
        EXPECT_EQ (lastCommit().numMappings.load(), count + 1);
        EXPECT_EQ (lastCommit().index.load(), 4);
        EXPECT_TRUE (isReset (lastCommit().mappings[count]));
    }
}

// 1 and 7 are below the cap and commit; 8 is at the cap and commits nothing.
INSTANTIATE_TEST_SUITE_P (Counts, KivSamplerAddMapping,
                          ::testing::Values (CountCase { 1, true }, CountCase { 7, true }, CountCase { 8, false }));

TEST_F (KivSamplerTest, DuplicateAppendsACopyOfTheMapping)
{
    giveMappings (2, { "A", "B", "C" });

    // Duplicating index 1 ("B") appends a copy at the end, giving ABCB, and the copy keeps B's
    // volume of 0.2.
    sampler.duplicateMapping (2, 1);

    ASSERT_EQ (processor.committed.size(), 1u);
    EXPECT_EQ (namesOf (lastCommit()), juce::StringArray ({ "A", "B", "C", "B" }));
    EXPECT_FLOAT_EQ (lastCommit().mappings[3].volume.load(), 0.2f);
    EXPECT_EQ (namesOf (sampler.getPad (2)), juce::StringArray ({ "A", "B", "C" }));
}

TEST_F (KivSamplerTest, DuplicateOnAFullPadCommitsNothing)
{
    // Eight mappings: there is no free slot for a duplicate.
    giveMappings (2, { "A", "B", "C", "D", "E", "F", "G", "H" });

    sampler.duplicateMapping (2, 0);

    EXPECT_TRUE (processor.committed.empty());
}

//==============================================================================
namespace
{
    // Mapping lists as letters: "ABC" is three mappings whose paths are "A", "B" and "C".
    struct ListEditCase
    {
        const char* name;
        const char* before;
        // The edit to run on the sampler; every case works on pad 9, which giveMappings filled
        // from before.
        std::function<void (KivSampler&)> edit;
        // Whether the edit should commit; when it doesn't, after is not read.
        bool commits;
        // Expected order after the edit; an empty string stands for the single reset mapping left
        // by removing the only one.
        const char* after;
    };

    juce::StringArray letters (const char* list)
    {
        juce::StringArray names;
        // Each character becomes a one-character path, so "ABC" gives { "A", "B", "C" }.
        for (auto* c = list; *c != 0; ++c)
            names.add (juce::String::charToString ((juce::juce_wchar) *c));
        return names;
    }
}

class KivSamplerListEdit : public KivSamplerTest, public ::testing::WithParamInterface<ListEditCase> {};

TEST_P (KivSamplerListEdit, CommitsTheReorderedCopy)
{
    const auto& c = GetParam();
    const auto before = letters (c.before);
    giveMappings (9, before);

    c.edit (sampler);

    // Checked before the commit count so that a failing edit still reports whether it changed the
    // live pad.
    EXPECT_EQ (namesOf (sampler.getPad (9)), before) << "the live pad changes only through a commit";
    ASSERT_EQ (processor.committed.size(), c.commits ? 1u : 0u);

    if (! c.commits)
        return;

    // Removing the only mapping leaves one reset mapping.
    const auto after = juce::String (c.after).isEmpty() ? juce::StringArray ({ "" }) : letters (c.after);
    EXPECT_EQ (namesOf (lastCommit()), after);

    // Slots beyond the list are reset, so a later add shows an empty mapping.
    for (int i = juce::String (c.after).length(); i < before.size(); ++i)
        EXPECT_TRUE (isReset (lastCommit().mappings[i])) << "slot " << i;
}

// Indices outside 0..numMappings-1, moving onto itself, and moving within a one-mapping list all
// commit nothing. Moves take the mapping out and insert it at the target: moving 2 to 1 in ABCD
// gives ACBD.
INSTANTIATE_TEST_SUITE_P (Edits, KivSamplerListEdit, ::testing::Values (
    ListEditCase { "RemoveMiddle", "ABC", [] (KivSampler& s) { s.removeMapping (9, 1); }, true, "AC" },
    ListEditCase { "RemoveFirst", "ABC", [] (KivSampler& s) { s.removeMapping (9, 0); }, true, "BC" },
    ListEditCase { "RemoveLast", "ABC", [] (KivSampler& s) { s.removeMapping (9, 2); }, true, "AB" },
    ListEditCase { "RemoveOnly", "A", [] (KivSampler& s) { s.removeMapping (9, 0); }, true, "" },
    ListEditCase { "RemoveUnused", "ABC", [] (KivSampler& s) { s.removeMapping (9, 5); }, false, "" },
    ListEditCase { "RemoveNegative", "ABC", [] (KivSampler& s) { s.removeMapping (9, -1); }, false, "" },
    ListEditCase { "MoveFirstToLast", "ABC", [] (KivSampler& s) { s.moveMapping (9, 0, 2); }, true, "BCA" },
    ListEditCase { "MoveLastToFirst", "ABC", [] (KivSampler& s) { s.moveMapping (9, 2, 0); }, true, "CAB" },
    ListEditCase { "MoveNeighbours", "ABCD", [] (KivSampler& s) { s.moveMapping (9, 2, 1); }, true, "ACBD" },
    ListEditCase { "MoveOntoItself", "ABC", [] (KivSampler& s) { s.moveMapping (9, 1, 1); }, false, "" },
    ListEditCase { "MoveWithOneMapping", "A", [] (KivSampler& s) { s.moveMapping (9, 0, 1); }, false, "" },
    ListEditCase { "MoveBeyondTheList", "ABC", [] (KivSampler& s) { s.moveMapping (9, 0, 7); }, false, "" },
    ListEditCase { "MoveFromOutside", "ABC", [] (KivSampler& s) { s.moveMapping (9, 12, 0); }, false, "" },
    ListEditCase { "DuplicateUnused", "AB", [] (KivSampler& s) { s.duplicateMapping (9, 4); }, false, "" },
    ListEditCase { "DuplicateOutside", "AB", [] (KivSampler& s) { s.duplicateMapping (9, 8); }, false, "" }),
    [] (const auto& info) { return std::string (info.param.name); });

// A move carries the whole mapping, not just its path: A's volume of 0.1 and its slice point end
// up at index 2, and B's 0.2 with no slice points ends up at index 0.
TEST_F (KivSamplerTest, MovingKeepsEachMappingsSettingsWithIt)
{
    giveMappings (9, { "A", "B", "C" });
    sampler.getPad (9).mappings[0].slicePoints.add (0.25f);

    sampler.moveMapping (9, 0, 2);

    ASSERT_EQ (processor.committed.size(), 1u);
    EXPECT_FLOAT_EQ (lastCommit().mappings[2].volume.load(), 0.1f);
    EXPECT_EQ (lastCommit().mappings[2].slicePoints, juce::Array<float> ({ 0.25f }));
    EXPECT_FLOAT_EQ (lastCommit().mappings[0].volume.load(), 0.2f);
    EXPECT_TRUE (lastCommit().mappings[0].slicePoints.isEmpty());
}

//==============================================================================
namespace
{
    void giveIdentity (KivPad& pad, int group, int output, bool mute, bool solo, float lock)
    {
        // The fields that belong to a slot, not to its sound: voice group, output, mute, solo and
        // lock.
        pad.voicegroup = group;
        pad.output = output;
        pad.padmute = mute;
        pad.padsolo = solo;
        pad.lockenabled = lock;
    }
}

TEST_F (KivSamplerTest, SwapExchangesSoundsAndKeepsEachSlotsIdentity)
{
    giveMappings (3, { "kick" });
    giveMappings (7, { "snare", "rim" });
    sampler.getPad (3).name = "Kick";
    sampler.getPad (3).volume = 0.9f;
    sampler.getPad (7).name = "Snare";
    giveIdentity (sampler.getPad (3), 5, 2, true, false, 0.0f);
    giveIdentity (sampler.getPad (7), 9, 4, false, true, 0.0f);

    // Swapping commits two copies, pad 3 first, then pad 7.
    sampler.swapPads (3, 7);

    ASSERT_EQ (processor.committed.size(), 2u);
    const auto& three = *processor.committed[0];
    const auto& seven = *processor.committed[1];

    // Each slot keeps its index, its note (39 = 36 + 3) and its identity fields, while name,
    // volume and mappings come from the other pad.
    EXPECT_EQ (three.index.load(), 3);
    EXPECT_EQ (three.midikey.load(), 39);
    EXPECT_EQ (three.voicegroup.load(), 5);
    EXPECT_EQ (three.output.load(), 2);
    EXPECT_TRUE (three.padmute.load());
    EXPECT_FALSE (three.padsolo.load());
    EXPECT_EQ (three.name, "Snare");
    EXPECT_EQ (namesOf (three), juce::StringArray ({ "snare", "rim" }));

    EXPECT_EQ (seven.index.load(), 7);
    EXPECT_EQ (seven.midikey.load(), 43);
    EXPECT_EQ (seven.voicegroup.load(), 9);
    EXPECT_EQ (seven.output.load(), 4);
    EXPECT_TRUE (seven.padsolo.load());
    EXPECT_EQ (seven.name, "Kick");
    EXPECT_FLOAT_EQ (seven.volume.load(), 0.9f);
    EXPECT_EQ (namesOf (seven), juce::StringArray ({ "kick" }));

    EXPECT_EQ (sampler.getPad (3).name, "Kick") << "the live pads change only through the commit";
}

TEST_F (KivSamplerTest, CopyGivesOnlyTheTargetTheSourcesSound)
{
    giveMappings (0, { "clap", "snap" });
    sampler.getPad (0).name = "Clap";
    sampler.getPad (0).companding = 0.7f;
    giveIdentity (sampler.getPad (12), 3, 6, true, true, 1.0f);

    // Copying commits only the target: its identity stays, the source's sound moves in, and the
    // selection goes back to mapping 0.
    sampler.copyPad (0, 12);

    ASSERT_EQ (processor.committed.size(), 1u);
    const auto& target = lastCommit();
    EXPECT_EQ (target.index.load(), 12);
    EXPECT_EQ (target.midikey.load(), 48);
    EXPECT_EQ (target.voicegroup.load(), 3);
    EXPECT_EQ (target.output.load(), 6);
    EXPECT_TRUE (target.padmute.load());
    EXPECT_TRUE (target.padsolo.load());
    EXPECT_EQ (target.name, "Clap");
    EXPECT_FLOAT_EQ (target.companding.load(), 0.7f);
    EXPECT_EQ (namesOf (target), juce::StringArray ({ "clap", "snap" }));
    EXPECT_EQ (target.currentMapping, 0);
    EXPECT_FALSE (target.changed) << "commitChangedPads clears the flag";
}

TEST_F (KivSamplerTest, SwapOrCopyOntoItselfOrOutsideCommitsNothing)
{
    // Any pad index outside 0..63, and any source equal to its target, leaves nothing to commit.
    sampler.swapPads (5, 5);
    sampler.copyPad (5, 5);
    sampler.swapPads (-1, 5);
    sampler.swapPads (5, 64);
    sampler.copyPad (64, 0);
    sampler.copyPad (0, -3);

    EXPECT_TRUE (processor.committed.empty());
}

TEST_F (KivSamplerTest, ClearResetsTheListedPadsAndDropsTheirSamplesWhileSuspended)
{
    auto& live = sampler.getPad (6);
    giveMappings (6, { "/a.wav", "/b.wav" });
    live.name = "Tom";
    live.lockenabled = 1.0f;
    live.saturation = 0.4f;
    live.volume = 0.8f;
    live.phase = true;
    live.robin = 2;
    live.hardclip = 1.0f;

    LoadedSample dummy;
    dummy.left.add (0.5f);
    // One frame of audio, with the length set to 1 to match, so that the live mapping looks loaded
    // before the clear.
    live.mappings[1].loadedSample = &dummy;
    live.mappings[1].length = 1;

    juce::String pathSeenWhileSuspended;
    // Runs on both calls; on the resume it records the path so the test can show the reset
    // happened inside the bracket.
    processor.onSuspend = [&] (bool suspend)
    {
        if (! suspend)
            pathSeenWhileSuspended = live.mappings[1].path;
    };

    // 64 and -1 are outside the kit and are skipped, so only pad 6 is committed.
    sampler.clearPads ({ 6, 64, -1 });

    ASSERT_EQ (processor.committed.size(), 1u);
    const auto& cleared = lastCommit();
    EXPECT_EQ (cleared.index.load(), 6);
    EXPECT_EQ (cleared.numMappings.load(), 1);
    EXPECT_TRUE (cleared.name.isEmpty());
    // Clearing resets everything, the lock included, and leaves one reset mapping.
    EXPECT_EQ (cleared.lockenabled.load(), 0.0f);
    EXPECT_EQ (cleared.saturation.load(), 0.0f);
    EXPECT_EQ (cleared.hardclip.load(), 0.0f);
    EXPECT_EQ (cleared.volume.load(), 0.5f);
    EXPECT_FALSE (cleared.phase.load());
    EXPECT_EQ (cleared.robin.load(), 0);

    for (const auto& mapping : cleared.mappings)
        EXPECT_TRUE (isReset (mapping));

    // The live samples are dropped at once, between a suspension and a resume.
    EXPECT_EQ (live.mappings[1].loadedSample.load(), nullptr);
    EXPECT_EQ (live.mappings[1].length.load(), 0);
    EXPECT_TRUE (live.mappings[1].path.isEmpty());
    EXPECT_TRUE (live.mappings[1].sampleChanged.load());
    EXPECT_TRUE (pathSeenWhileSuspended.isEmpty());

    const auto suspensions = processor.suspensions();
    ASSERT_EQ (suspensions.size(), 2u);
    EXPECT_TRUE (suspensions[0].suspend);
    EXPECT_FALSE (suspensions[1].suspend);
    EXPECT_FALSE (processor.isSuspended());
}

//==============================================================================
TEST_F (KivSamplerTest, BusyBracketsSuspendUntilTheLastOneCloses)
{
    ActionMessageLog log (sampler);

    // Each call tells the processor the state the nesting counter gives. Depth 1 suspends, depth 2
    // suspends again, going back to 1 suspends once more, and 0 resumes: four calls, true, true,
    // true, false.
    sampler.setLoading (true);
    EXPECT_TRUE (sampler.isLoading());
    EXPECT_TRUE (processor.isSuspended());

    sampler.setLoading (true);
    sampler.setLoading (false);
    EXPECT_TRUE (sampler.isLoading());
    EXPECT_TRUE (processor.isSuspended());

    sampler.setLoading (false);
    EXPECT_FALSE (sampler.isLoading());
    EXPECT_FALSE (processor.isSuspended());

    const auto calls = processor.suspensions();
    ASSERT_EQ (calls.size(), 4u);
    const bool expected[] { true, true, true, false };

    for (size_t i = 0; i < calls.size(); ++i)
    {
        EXPECT_EQ (calls[i].suspend, expected[i]) << "call " << i;
        // Every call is made outside the sampler's lock; the deadlock test below shows why this
        // matters.
        EXPECT_TRUE (calls[i].lockWasFree) << "call " << i << " was made under the sampler's lock";
    }

    // Waits until two loading messages have been posted, delivers any still pending, then counts
    // them; idle calls post none.
    ASSERT_TRUE (log.waitFor (KivConstants::Message::loading, 2));
    log.deliverPending();
    EXPECT_EQ (log.countOf ("Loading!"), 2) << "only busy calls announce";
}

TEST_F (KivSamplerTest, AnUnmatchedIdleCallDoesNotDisarmTheNextBracket)
{
    // An idle call at depth 0 must not push the counter below zero, or the next busy call would
    // only bring it back to 0 and never suspend.
    sampler.setLoading (false);
    sampler.setLoading (true);

    EXPECT_TRUE (sampler.isLoading());
    EXPECT_TRUE (processor.isSuspended());

    sampler.setLoading (false);
    EXPECT_FALSE (processor.isSuspended());
}

TEST_F (KivSamplerTest, AnAudioThreadWaitingForTheLockDoesNotDeadlockASuspension)
{
    // The host's audio thread holds the processor's callback lock for a whole block, and may
    // wait for the sampler's lock inside it. suspendProcessing waits for the callback lock.
    juce::CriticalSection callbackLock;
    // The first event tells the test the audio thread holds the callback lock; the second tells
    // the audio thread a suspension has begun.
    juce::WaitableEvent audioHoldsCallbackLock, suspensionStarted;
    std::atomic<bool> audioGotSamplerLock { false };

    processor.onSuspend = [&] (bool)
    {
        suspensionStarted.signal();
        // Like a real suspension, this blocks until the callback lock is free, which here means
        // the audio thread has finished its block.
        const juce::ScopedLock sl (callbackLock);
    };

    std::thread audio ([&]
    {
        // Held for the thread's whole life, as a host holds it for a block.
        const juce::ScopedLock block (callbackLock);
        audioHoldsCallbackLock.signal();
        suspensionStarted.wait (KivTestWait::defaultTimeoutMs);

        // A deadlocked sampler would hold its lock here for ever; give up after a while so that
        // the test fails instead of hanging.
        KivTestWait::until ([&]
        {
            // tryEnter keeps the audio thread from blocking, so a lock held across the suspension
            // ends in a timeout instead of a hang.
            if (! sampler.getLock().tryEnter())
                return false;

            sampler.getLock().exit();
            audioGotSamplerLock = true;
            return true;
        });
    });

    audioHoldsCallbackLock.wait (KivTestWait::defaultTimeoutMs);
    // Blocks inside the suspend hook until the audio thread has taken and released the sampler's
    // lock, or has given up.
    sampler.setLoading (true);
    audio.join();
    sampler.setLoading (false);

    EXPECT_TRUE (audioGotSamplerLock);
    EXPECT_FALSE (processor.isSuspended());
}

TEST_F (KivSamplerTest, CrossedBracketsLeaveTheProcessorAsTheCounterSays)
{
    // A worker closes its bracket and is about to tell the processor "idle" when the message
    // thread opens a new one and tells it "busy" first. The late "idle" must not stand.
    sampler.setLoading (true);

    juce::WaitableEvent workerWantsIdle, newBracketOpened;
    processor.onSuspend = [&] (bool suspend)
    {
        // Only the worker's idle call is held; calls on the message thread pass straight through.
        if (! suspend && juce::Thread::getCurrentThreadId() != juce::MessageManager::getInstance()->getCurrentMessageThread())
        {
            workerWantsIdle.signal();
            newBracketOpened.wait (KivTestWait::defaultTimeoutMs);
        }
    };

    std::thread worker ([&] { sampler.setLoading (false); });

    ASSERT_TRUE (workerWantsIdle.wait (KivTestWait::defaultTimeoutMs));
    // Opens a new bracket while the worker's idle call is stalled, before that call reaches the
    // processor.
    sampler.setLoading (true);
    newBracketOpened.signal();
    worker.join();

    // After the join the counter is at 1, so the processor must be left suspended even though the
    // worker's idle call came last.
    EXPECT_TRUE (sampler.isLoading());
    EXPECT_TRUE (processor.isSuspended());

    // Cleared before the last idle call so that it no longer uses the events, which are locals of
    // this test.
    processor.onSuspend = nullptr;
    sampler.setLoading (false);
    EXPECT_FALSE (processor.isSuspended());
}

//==============================================================================
TEST_F (KivSamplerTest, IndicesOutsideTheKitAreLimitedOrIgnored)
{
    // Pad indices are clamped to 0..63 and mapping indices to 0..7; the getters never fail.
    EXPECT_EQ (&sampler.getPad (-1), &sampler.getPad (0));
    EXPECT_EQ (&sampler.getPad (64), &sampler.getPad (63));
    EXPECT_EQ (&sampler.getMapping (3, 8), &sampler.getPad (3).mappings[7]);
    EXPECT_EQ (&sampler.getMapping (99, -5), &sampler.getPad (63).mappings[0]);

    // Unlike the getters, edits with an index outside the kit do nothing: no commit and no
    // suspension.
    sampler.addMapping (64);
    sampler.duplicateMapping (-1, 0);
    sampler.removeMapping (70, 0);
    sampler.moveMapping (-2, 0, 1);
    sampler.loadOrReplaceSample ("/nothing.wav", 64, 0, true, true, true);
    sampler.loadOrReplaceSample ({}, 0, 8, false, false, false);
    sampler.clearMappingSample (-1, 0);

    EXPECT_TRUE (processor.committed.empty());
    EXPECT_TRUE (processor.suspensions().empty());
    EXPECT_EQ (sampler.getLoadingProgress (64, 0), 0.0f);
    EXPECT_EQ (sampler.getLoadingProgress (0, 8), 0.0f);
    EXPECT_EQ (sampler.getPadLoadingProgress (-1), 0.0f);
    // The colour lookup clamps as well: -1 gives the same value as palette entry 15.
    EXPECT_EQ (sampler.getPadColour (-1), 0xffee9b00u);
}

TEST_F (KivSamplerTest, PadProgressIsTheLargestOfAllEightMappings)
{
    // Progress is read from all eight slots, not just those in use, so slot 6 sets the pad's
    // value.
    sampler.getPad (8).mappings[6].loadProgress = 0.02f;   // beyond the mappings in use
    sampler.getPad (8).mappings[1].loadProgress = 0.01f;

    EXPECT_FLOAT_EQ (sampler.getPadLoadingProgress (8), 0.02f);
    EXPECT_FLOAT_EQ (sampler.getLoadingProgress (8, 1), 0.01f);
    // A pad whose slots are all idle reports 0.
    EXPECT_EQ (sampler.getPadLoadingProgress (9), 0.0f);
}

TEST_F (KivSamplerTest, SoloOfAnyPadCounts)
{
    EXPECT_FALSE (sampler.isAnyPadSolo());
    sampler.getPad (63).padsolo = true;
    EXPECT_TRUE (sampler.isAnyPadSolo());
}

TEST_F (KivSamplerTest, MissingSamplesAreListedPerMappingInKitOrder)
{
    // Sets the fields directly; no load is run.
    auto markMissing = [this] (int pad, int mapping, const juce::String& path)
    {
        sampler.getMapping (pad, mapping).path = path;
        sampler.getMapping (pad, mapping).missing = true;
    };

    markMissing (5, 7, "/kit/hat.wav");   // beyond the mappings in use: still listed
    markMissing (1, 2, "/kit/kick.wav");
    markMissing (1, 0, "/kit/kick.wav");
    sampler.getMapping (2, 0).path = "/kit/there.wav";

    // One entry per missing mapping, so duplicates stay, in pad order and then mapping order:
    // (1,0), (1,2), (5,7). Pad 2 has a path but is not missing.
    EXPECT_EQ (sampler.getMissingSamples(), juce::StringArray ({ "/kit/kick.wav", "/kit/kick.wav", "/kit/hat.wav" }));
}

TEST_F (KivSamplerTest, SnapshotCopiesAllPadsInOrder)
{
    sampler.getPad (40).name = "Crash";
    juce::OwnedArray<KivPad> copies;

    sampler.snapshotPads (copies);

    // One copy per pad in the kit, in pad order, each a separate object with its index kept.
    ASSERT_EQ (copies.size(), 64);
    EXPECT_EQ (copies[40]->index.load(), 40);
    EXPECT_EQ (copies[40]->name, "Crash");
    EXPECT_NE (copies[40], &sampler.getPad (40));
}

// The editor's outline jobs run on the sampler's view pool, which the sampler stopped with 5 s for
// the jobs and then juce::ThreadPool's 500 ms for each thread before a kill: one still running
// (held here until asked to end) is now waited for - the sampler's destructor returns only after
// it has returned by itself - and its thread is never killed.
TEST (KivSamplerThreads, AViewJobStillRunningWhenTheSamplerGoesIsWaitedFor)
{
    // Records any killed threads so the check at the end can require that there were none.
    KivThreadKillWatch kills;
    KivHeldWork work;
    RecordingKivProcessor processor;
    auto sampler = std::make_unique<KivSampler> (processor, KivAudioFixtures::testKey());

    // The first function starts the held work on the view pool; the second destroys the sampler
    // while that work is still held.
    stopWithWorkHeld (work,
                      [&] { addHeldJob (sampler->getThreadPool(), work); },
                      [&] { sampler.reset(); });

    KIV_EXPECT_HELD_WORK_WAITED_FOR (work, kills);
}

// A loading job still decoding when the sampler goes (held here until asked to end) is waited for:
// the sampler's destructor returns only after the job has returned by itself, and no thread of
// its pools is killed.
TEST (KivSamplerThreads, ALoadingJobStillRunningWhenTheSamplerGoesIsWaitedFor)
{
    KivThreadKillWatch kills;
    KivHeldWork work;
    // Sends the sampler's worker hold to the held work until it is asked to end. Declared before
    // the sampler, so it is destroyed after the sampler is gone.
    const KivWorkerHold<KivSampler>::Scoped hold ([&work] (const auto& askedToEnd) { work.hold (askedToEnd); });
    RecordingKivProcessor processor;
    auto sampler = std::make_unique<KivSampler> (processor, KivAudioFixtures::testKey());

    // A file that does not exist still starts a loading job, and the hold keeps that job running
    // until the destructor asks it to end.
    stopWithWorkHeld (work, [&] { sampler->loadOrReplaceSample ("/nonexistent/kick.wav", 0, 0, false, false, false); },
                      [&] { sampler.reset(); });

    KIV_EXPECT_HELD_WORK_WAITED_FOR (work, kills);
}
