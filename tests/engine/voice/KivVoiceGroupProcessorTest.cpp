/*
 * Drives the voice-group processor through a rig that stands in for the engine's block loop. The
 * rig holds a kit of pads, each with its own output bus, and one processor per voice group, and it
 * turns note events into processor calls at their sample positions. Each test adds pads that play
 * constant-level samples, sends notes, renders blocks, then reads the pads' outputs to see which
 * voice sounded, when it started and how loud it was. The rig's handle method fixes the call
 * order: pending voice-count changes are applied before a note-on reaches the groups and after a
 * note-off has.
 */
#include "engine/KivPerformanceBlock.h"
#include "engine/voice/KivVoiceGroupProcessor.h"
#include "model/KivKitShape.h"
#include "support/VoiceTestSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
    // A low rate keeps timelines short: at 8000 Hz one millisecond is 8 samples, so a 20 ms fade
    // spans 160 samples.
    constexpr float testRate = 8000.0f;
    // Samples per channel in each pad's recorded timeline. All blocks rendered in one test must
    // add up to no more than this, since output pointers advance from the buffer start by the
    // running block start.
    constexpr int timelineLength = 16000;
    // Amplitude at or below which a sample counts as silent for the onset and silence checks.
    constexpr float silence = 1.0e-4f;
    // Notes of the pads the tests play; every other pad sits in a group no test plays.
    constexpr int noteA = 36;
    constexpr int noteB = 38;
    constexpr int noteC = 40;
    // No rig builds a processor for this group, so pads left here answer no note.
    constexpr int unusedGroup = 63;

    // The kit, the voice groups and the block loop of the processor around them: events are
    // handled at their sample position in the processor's order, then every active voice renders
    // that sample into its pad's own output bus, so each pad can be read on its own.
    class VoiceGroupRig
    {
    public:
        // A scheduled event for renderBlock. sample is an offset within that block; noteOff
        // ignores velocity, and allNotesOff ignores both note and velocity.
        struct Event
        {
            enum Kind { noteOn, noteOff, allNotesOff };
            int sample;
            Kind kind;
            int note;
            int velocity;
        };

        // Builds numGroups processors over one shared pad table and passes voiceLimit to each.
        // Every pad starts in unusedGroup with midikey equal to its index, so only pads set up
        // again by addPad answer a note.
        explicit VoiceGroupRig (int numGroups = 1, int voiceLimit = 15)
        {
            // Zero latency and unit master gain let the checks compare outputs with the sample
            // level of 0.25 at the samples where they are expected.
            KivPerformanceBlock::setLatencySamples (performance.data(), 0);
            performance[KivPerformanceBlock::masterGainIndex] = 1.0f;
            performance[KivPerformanceBlock::tempoIndex] = 120.0f;

            // Holds pointers into the rig's own pads array. That array holds atomics, so the rig
            // cannot be moved and the pointers stay valid for its lifetime.
            KivVoiceGroupProcessor::PadTable table {};

            for (int p = 0; p < KivKitShape::numPads; ++p)
            {
                auto& pad = pads[(size_t) p];
                pad.index = p;
                pad.voicegroup = unusedGroup;
                pad.midikey = p;
                // The left channel fills the first timelineLength floats and the right the second;
                // renderBlock points outputLeft and outputRight into these halves.
                outputs[(size_t) p].assign (2 * timelineLength, 0.0f);
                table[(size_t) p] = &pad;
            }

            for (int g = 0; g < numGroups; ++g)
            {
                // Every group gets its own index g and the same performance block and choke
                // placeholder.
                groups.push_back (std::make_unique<KivVoiceGroupProcessor> (table, g, performance.data(), chokePlaceholder));
                // As the engine does before a sample reaches a mapping of the slot.
                for (int slot = 0; slot < KivKitShape::mappingsPerPad; ++slot)
                    groups.back()->makeLayers (slot);
                groups.back()->setSampleRate (testRate);
                // As the engine does at its construction: the stored limit always differs from the
                // initial 16, so the first note event frees all voices.
                groups.back()->setVoiceLimit (voiceLimit);
            }

            // Capacity reserved up front; collectActiveVoices clears and refills this list on each
            // note event.
            engineVoices.reserve (KivKitShape::voicesPerGroup * KivKitShape::numPads);
        }

        // A pad of group 0 on the note that plays a constant level from a long sample.
        KivPad& addPad (int padIndex, int note, float level = 0.25f, int group = 0)
        {
            auto& pad = pads[(size_t) padIndex];
            pad.voicegroup = group;
            pad.midikey = note;
            pad.numMappings = 1;
            // Twice the timeline in length, so a sustained note cannot run out before the test
            // ends.
            samples.push_back (VoiceTestSamples::constant (timelineLength * 2, level, testRate));
            // Only mapping 0 gets sample data; numMappings stays 1 unless a test raises it.
            VoiceTestSamples::attach (pad.mappings[0], *samples.back());
            return pad;
        }

        KivVoiceGroupProcessor& group (int index = 0) { return *groups[(size_t) index]; }

        // Renders numSamples samples from the rig's running position. Events are stable-sorted by
        // sample, so events at the same sample keep their list order. Each event is handled just
        // before the voices render its sample, and an event whose sample lies beyond the block is
        // never handled. Voices render from the list gathered at the last note-on or note-off.
        void renderBlock (int numSamples, std::vector<Event> events = {})
        {
            std::stable_sort (events.begin(), events.end(),
                              [] (const Event& a, const Event& b) { return a.sample < b.sample; });

            for (int p = 0; p < KivKitShape::numPads; ++p)
            {
                auto& pad = pads[(size_t) p];
                // Offsetting by blockStart makes sample i of this block land at timeline index
                // blockStart + i.
                pad.outputLeft = outputs[(size_t) p].data() + blockStart;
                pad.outputRight = outputs[(size_t) p].data() + timelineLength + blockStart;
                // Every pad sees the rig's loop counter through this pointer, which the loop below
                // advances sample by sample.
                pad.blockPosition = &blockIndex;
            }

            auto next = events.begin();

            for (blockIndex = 0; blockIndex < numSamples; ++blockIndex)
            {
                // Uses <= so every event due at or before the current sample fires before that
                // sample renders; an event with a negative sample fires at sample 0.
                for (; next != events.end() && next->sample <= blockIndex; ++next)
                    handle (*next);

                for (auto* voice : engineVoices)
                    KivVoiceGroupProcessor::renderVoiceSample (*voice);
            }

            blockStart += numSamples;
        }

        // Events due at the next sample to render.
        void noteOn (int note, int velocity = 127) { handle ({ 0, Event::noteOn, note, velocity }); }
        void noteOff (int note) { handle ({ 0, Event::noteOff, note, 0 }); }
        void allNotesOff() { handle ({ 0, Event::allNotesOff, 0, 0 }); }

        // Timeline index of the next sample to render; events sent through noteOn, noteOff and
        // allNotesOff take effect there.
        int now() const { return blockStart; }

        // Reads only the left channel, which is all the tests check.
        float left (int padIndex, int sample) const { return outputs[(size_t) padIndex][(size_t) sample]; }

        // First sample at or after `from` where the pad's output is audible, or -1.
        int onset (int padIndex, int from = 0) const
        {
            // Scans only rendered samples, those below blockStart.
            for (int i = from; i < blockStart; ++i)
                if (std::abs (left (padIndex, i)) > silence)
                    return i;
            return -1;
        }

        bool silentOver (int padIndex, int from, int to) const
        {
            for (int i = from; i < to; ++i)
                if (std::abs (left (padIndex, i)) > silence)
                    return false;
            return true;
        }

        // The pad whose output starts first at or after `from`, or -1.
        int padStartedAfter (int from) const
        {
            // A pad must also be silent at from - 1, so a voice carried over from an earlier note
            // does not count. Example: with from = 500, a pad silent at 499 whose onset is 503
            // beats one whose onset is 510.
            int best = -1, bestOnset = blockStart;
            for (int p = 0; p < KivKitShape::numPads; ++p)
            {
                const int at = onset (p, from);
                if (at >= 0 && at < bestOnset && silentOver (p, std::max (0, from - 1), from))
                {
                    best = p;
                    bestOnset = at;
                }
            }
            return best;
        }

        // Public so tests can set pad fields that addPad leaves alone, such as robinCounter.
        std::array<KivPad, KivKitShape::numPads> pads;

    private:
        // Feeds one event to every group. On a note-on, voice-count changes are applied before any
        // group sees the note; on a note-off they are applied after the groups handle it and the
        // voice list is refreshed. VoiceCountChangeAppliesAfterANoteOff depends on that order.
        void handle (const Event& event)
        {
            switch (event.kind)
            {
                case Event::noteOn:
                {
                    for (auto& g : groups)
                        g->applyVoiceCountChange();

                    // Solo state is scanned over all pads on each note-on, and the result goes to
                    // every group.
                    const bool soloActive = std::any_of (pads.begin(), pads.end(),
                                                         [] (const KivPad& pad) { return pad.padsolo.load(); });
                    for (auto& g : groups)
                        g->noteOn (event.note, event.velocity, soloActive);

                    // Refreshed so voices started by this note render from the current sample on.
                    collectActiveVoices();
                    break;
                }

                case Event::noteOff:
                    for (auto& g : groups)
                        g->noteOff (event.note);

                    collectActiveVoices();

                    for (auto& g : groups)
                        g->applyVoiceCountChange();
                    break;

                // The voice list is not refreshed here, so the voices already collected keep
                // rendering their releases until the next note event.
                case Event::allNotesOff:
                    for (auto& g : groups)
                        g->resetVoices();
                    break;
            }
        }

        // Rebuilds the flat list of voice pointers from each group's active voices, group 0 first;
        // renderBlock renders only from this list.
        void collectActiveVoices()
        {
            engineVoices.clear();
            for (auto& g : groups)
                for (int i = 0; i < g->getNumActiveVoices(); ++i)
                    engineVoices.push_back (g->getActiveVoice (i));
        }

        // Parameter block shared by pointer with every group.
        std::array<float, KivPerformanceBlock::size> performance {};
        // Passed to every group as the choke placeholder and left default-constructed.
        KivPad chokePlaceholder;
        std::vector<std::unique_ptr<KivVoiceGroupProcessor>> groups;
        std::vector<KivVoice*> engineVoices;
        // Owns the samples that pad mappings are attached to, for the rig's lifetime.
        std::vector<std::unique_ptr<LoadedSample>> samples;
        std::array<std::vector<float>, KivKitShape::numPads> outputs;
        int blockStart = 0;
        int blockIndex = 0;
    };

    // Converts a fade-out time in milliseconds to samples at testRate, rounding up: 5 ms gives 40,
    // 10 ms gives 80 and 20 ms gives 160.
    int fadeSamples (int fadeOutMilliseconds)
    {
        return (int) std::ceil (fadeOutMilliseconds * testRate / 1000.0f);
    }
}

//==============================================================================
struct RetriggerCase
{
    // With a limit of 0 the group holds one voice, so the retrigger steals it; with 3 the
    // retrigger stacks a second voice. expectedLevelAfter is the pad's summed level at the end of
    // the 400-sample block.
    int voiceLimit;
    int fadeOutMilliseconds;
    int expectedVoices;
    float expectedLevelAfter;
};

class KivVoiceGroupRetriggerTest : public testing::TestWithParam<RetriggerCase> {};

TEST_P (KivVoiceGroupRetriggerTest, SamePadRetriggeredStealsOrStacks)
{
    const auto c = GetParam();
    VoiceGroupRig rig (1, c.voiceLimit);
    rig.addPad (5, noteA).fadeouttime = c.fadeOutMilliseconds;

    rig.noteOn (noteA);
    rig.renderBlock (200);
    // Sample 150 lies well past any attack, so the constant 0.25 should have been reached.
    EXPECT_NEAR (rig.left (5, 150), 0.25f, 0.01f);

    const int retrigger = rig.now();
    rig.noteOn (noteA);
    rig.renderBlock (400);

    EXPECT_EQ (rig.group().getNumActiveVoices(), c.expectedVoices);
    EXPECT_NEAR (rig.left (5, rig.now() - 1), c.expectedLevelAfter, 0.01f);

    if (c.voiceLimit == 0)
    {
        // The one voice fades its note out over the pad's fade-out time, then starts again.
        const int fade = fadeSamples (c.fadeOutMilliseconds);
        // The test expects about half of 0.25 at the fade's midpoint, which for 20 ms is retrigger
        // + 80.
        EXPECT_NEAR (rig.left (5, retrigger + fade / 2), 0.125f, 0.02f);
        // Three samples before the fade ends, the level must already be below 0.02.
        EXPECT_LT (std::abs (rig.left (5, retrigger + fade - 3)), 0.02f);
    }
    else
    {
        // A second voice joins the first at once.
        EXPECT_NEAR (rig.left (5, retrigger + 10), 0.5f, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P (VoiceLimits, KivVoiceGroupRetriggerTest,
                          testing::Values (RetriggerCase { 0, 20, 1, 0.25f },
                                           RetriggerCase { 3, 20, 2, 0.5f }));

//==============================================================================
TEST (KivVoiceGroupProcessor, RoundRobinCyclesThroughThePadsOfANoteInIndexOrder)
{
    VoiceGroupRig rig;
    rig.addPad (9, noteA);
    rig.addPad (3, noteA);
    rig.addPad (20, noteA);
    rig.group().setPlayMode (KivVoiceGroupProcessor::playRoundRobin);

    std::vector<int> played;

    // Each round holds the note for 50 samples and lets it ring for 200 more; padStartedAfter then
    // names the pad that began after at.
    for (int n = 0; n < 7; ++n)
    {
        const int at = rig.now();
        rig.noteOn (noteA);
        rig.renderBlock (50);
        rig.noteOff (noteA);
        rig.renderBlock (200);
        played.push_back (rig.padStartedAfter (at));
    }

    // The count starts at 0 and is raised before each choice, so a fresh group begins with the
    // second pad; the pads follow their indices, not the order they were set up in.
    EXPECT_EQ (played, (std::vector<int> { 9, 20, 3, 9, 20, 3, 9 }));
}

TEST (KivVoiceGroupProcessor, AllModePlaysEveryPadOfTheNote)
{
    // There is no setPlayMode call, so the group's default mode is expected to start every pad on
    // noteA and none on noteB.
    VoiceGroupRig rig;
    rig.addPad (1, noteA);
    rig.addPad (2, noteA);
    rig.addPad (4, noteB);

    rig.noteOn (noteA);
    rig.renderBlock (100);

    EXPECT_EQ (rig.group().getNumActiveVoices(), 2);
    EXPECT_NEAR (rig.left (1, 50), 0.25f, 0.01f);
    EXPECT_NEAR (rig.left (2, 50), 0.25f, 0.01f);
    EXPECT_TRUE (rig.silentOver (4, 0, rig.now()));
}

//==============================================================================
struct RandomCase
{
    int numPads;
    int playMode;
};

class KivVoiceGroupRandomTest : public testing::TestWithParam<RandomCase> {};

TEST_P (KivVoiceGroupRandomTest, RandomChoiceNeverRepeatsTheLastPad)
{
    const auto c = GetParam();
    VoiceGroupRig rig;
    for (int p = 0; p < c.numPads; ++p)
        rig.addPad (10 + p, noteA);
    rig.group().setPlayMode (c.playMode);

    std::vector<int> played;
    std::array<int, KivKitShape::numPads> counts {};

    for (int n = 0; n < 150; ++n)
    {
        const int at = rig.now();
        rig.noteOn (noteA);
        // A 4-sample hold and a 60-sample tail keep 150 notes within the timeline: 150 × 64 = 9600
        // samples.
        rig.renderBlock (4);
        rig.noteOff (noteA);
        rig.renderBlock (60);
        played.push_back (rig.padStartedAfter (at));
        ++counts[(size_t) played.back()];
    }

    for (size_t n = 0; n < played.size(); ++n)
    {
        ASSERT_GE (played[n], 10);
        ASSERT_LT (played[n], 10 + c.numPads);
        // With one pad the only choice must repeat, so the no-repeat check applies only with two
        // or more pads.
        if (n > 0 && c.numPads > 1)
            ASSERT_NE (played[n], played[n - 1]) << "note " << n;
    }

    // Each pad must be chosen more than a third of its fair share: with 3 pads, 150 / 3 / 3 = 16,
    // so more than 16 times.
    for (int p = 0; p < c.numPads; ++p)
        EXPECT_GT (counts[(size_t) (10 + p)], 150 / c.numPads / 3) << "pad " << 10 + p;
}

INSTANTIATE_TEST_SUITE_P (PadCounts, KivVoiceGroupRandomTest,
                          testing::Values (RandomCase { 1, KivVoiceGroupProcessor::playRandom },
                                           RandomCase { 2, KivVoiceGroupProcessor::playRandom },
                                           RandomCase { 3, KivVoiceGroupProcessor::playRandom },
                                           RandomCase { 5, KivVoiceGroupProcessor::playRandom },
                                           // Unknown modes pick at random too.
                                           RandomCase { 3, 7 }));

//==============================================================================
TEST (KivVoiceGroupProcessor, BeyondTheVoiceLimitTheOldestVoiceIsStolen)
{
    // The counts in these tests show a group sounding one voice more than its limit: a limit of 2
    // gives 3 voices here, and 15 gives 16 below.
    VoiceGroupRig rig (1, 2);
    rig.addPad (0, noteA).fadeouttime = 10;
    rig.addPad (1, noteB);
    rig.addPad (2, noteC);
    rig.addPad (3, noteC + 1);

    rig.noteOn (noteA);
    rig.renderBlock (20);
    rig.noteOn (noteB);
    rig.renderBlock (20);
    rig.noteOn (noteC);
    rig.renderBlock (20);
    EXPECT_EQ (rig.group().getNumActiveVoices(), 3);

    const int steal = rig.now();
    rig.noteOn (noteC + 1);
    rig.renderBlock (300);

    EXPECT_EQ (rig.group().getNumActiveVoices(), 3);
    // The first note fades out over its own pad's fade-out time; the others keep sounding.
    EXPECT_GT (std::abs (rig.left (0, steal + fadeSamples (10) / 2)), 0.05f);
    EXPECT_TRUE (rig.silentOver (0, steal + fadeSamples (10) + 1, rig.now()));
    EXPECT_NEAR (rig.left (1, rig.now() - 1), 0.25f, 0.01f);
    EXPECT_NEAR (rig.left (2, rig.now() - 1), 0.25f, 0.01f);
    EXPECT_NEAR (rig.left (3, rig.now() - 1), 0.25f, 0.01f);
    // The new note waits for the stolen voice's fade: its onset comes no earlier than one sample
    // before the 80-sample fade ends.
    EXPECT_GE (rig.onset (3, steal), steal + fadeSamples (10) - 1);
}

TEST (KivVoiceGroupProcessor, SixteenVoicesSoundAndTheSeventeenthNoteStealsTheOldest)
{
    VoiceGroupRig rig (1, 15);
    for (int p = 0; p < 17; ++p)
        rig.addPad (p, 20 + p);

    for (int p = 0; p < 16; ++p)
    {
        rig.noteOn (20 + p);
        rig.renderBlock (5);
    }

    EXPECT_EQ (rig.group().getNumActiveVoices(), 16);
    for (int p = 0; p < 16; ++p)
        EXPECT_NEAR (rig.left (p, rig.now() - 1), 0.25f, 0.01f) << "pad " << p;

    const int steal = rig.now();
    // Note 36 is pad 16's key (20 + 16).
    rig.noteOn (36);
    rig.renderBlock (50);

    EXPECT_EQ (rig.group().getNumActiveVoices(), 16);
    // Pad 0, the oldest, is expected silent from the sample after the steal, since its fade-out
    // time is left at the pad default.
    EXPECT_TRUE (rig.silentOver (0, steal + 1, rig.now()));
    EXPECT_NEAR (rig.left (16, rig.now() - 1), 0.25f, 0.01f);
    for (int p = 1; p < 16; ++p)
        EXPECT_NEAR (rig.left (p, rig.now() - 1), 0.25f, 0.01f) << "pad " << p;
}

TEST (KivVoiceGroupProcessor, StealingClearsThePlayCursorsOfTheStolenPad)
{
    VoiceGroupRig rig (1, 0);
    auto& first = rig.addPad (0, noteA);
    rig.addPad (1, noteB);

    rig.noteOn (noteA);
    rig.renderBlock (100);
    // Asserted first, so the check below can only pass if the steal resets a cursor that had
    // moved.
    ASSERT_GT (first.mappings[0].playPosition.load(), 0);

    rig.noteOn (noteB);
    // Checked straight after the note-on, before any render, so the steal itself must have cleared
    // the cursor.
    EXPECT_EQ (first.mappings[0].playPosition.load(), 0);
}

//==============================================================================
TEST (KivVoiceGroupProcessor, ChokingPadFadesTheOtherPadsOfItsGroupOverTheirOwnFadeOutTimes)
{
    // Two groups, so that pad 3 on noteC in group 1 can show the choke staying inside group 0.
    VoiceGroupRig rig (2);
    auto& choking = rig.addPad (0, noteA);
    choking.voicegroupchoke = 1.0f;
    rig.addPad (1, noteB).fadeouttime = 5;
    rig.addPad (2, noteC).fadeouttime = 20;
    rig.addPad (3, noteC, 0.25f, 1); // same note, other group

    rig.noteOn (noteA);
    rig.renderBlock (20);
    rig.noteOn (noteB);
    rig.noteOn (noteC);
    rig.renderBlock (20);

    const int choke = rig.now();
    // Retriggering the choking pad stacks a second voice on pad 0 and fades pads 1 and 2.
    rig.noteOn (noteA);
    rig.renderBlock (400);

    // The first voice of the choking pad keeps sounding beside its retrigger.
    EXPECT_NEAR (rig.left (0, rig.now() - 1), 0.5f, 0.01f);

    const int shortFade = fadeSamples (5);
    const int longFade = fadeSamples (20);
    // Each choked pad fades over its own time, 40 samples for 5 ms and 160 for 20 ms, and is near
    // half level at its midpoint.
    EXPECT_NEAR (rig.left (1, choke + shortFade / 2), 0.125f, 0.02f);
    EXPECT_TRUE (rig.silentOver (1, choke + shortFade + 1, rig.now()));
    EXPECT_NEAR (rig.left (2, choke + longFade / 2), 0.125f, 0.02f);
    EXPECT_TRUE (rig.silentOver (2, choke + longFade + 1, rig.now()));

    // Choke stays within the group.
    EXPECT_NEAR (rig.left (3, rig.now() - 1), 0.25f, 0.01f);

    // The choked voices went idle after their fades; the group's next note event drops them.
    rig.noteOn (100);
    // Expected 2: pad 0's two voices remain, while the choked voices of pads 1 and 2 are dropped.
    // Note 100 matches no pad.
    EXPECT_EQ (rig.group().getNumActiveVoices(), 2);
}

TEST (KivVoiceGroupProcessor, ASecondChokeDuringTheFadeKeepsTheFadeGoing)
{
    VoiceGroupRig rig;
    // Not pad 0: the placeholder that choked voices wait for carries index 0 as well.
    rig.addPad (4, noteA).voicegroupchoke = 1.0f;
    rig.addPad (1, noteB).fadeouttime = 20;

    rig.noteOn (noteB);
    rig.renderBlock (20);

    const int choke = rig.now();
    rig.noteOn (noteA);
    rig.renderBlock (10);
    // The second choke arrives 10 samples into the 160-sample fade; the fade is expected to keep
    // its first midpoint and end.
    rig.noteOn (noteA);
    rig.renderBlock (300);

    const int fade = fadeSamples (20);
    EXPECT_NEAR (rig.left (1, choke + fade / 2), 0.125f, 0.02f);
    EXPECT_TRUE (rig.silentOver (1, choke + fade + 1, rig.now()));
}

TEST (KivVoiceGroupProcessor, PadWithoutChokeLeavesTheOthersSounding)
{
    VoiceGroupRig rig;
    rig.addPad (0, noteA);
    rig.addPad (1, noteB);

    rig.noteOn (noteB);
    rig.renderBlock (20);
    // Pad 0's voicegroupchoke is left at its default, so this note must not fade pad 1.
    rig.noteOn (noteA);
    rig.renderBlock (100);

    EXPECT_NEAR (rig.left (1, rig.now() - 1), 0.25f, 0.01f);
    EXPECT_NEAR (rig.left (0, rig.now() - 1), 0.25f, 0.01f);
}

//==============================================================================
struct NoteOffCase
{
    // released says whether the note is expected to stop after the note-off. Only a one-shot pad
    // whose mappings do not loop plays on.
    bool oneShot;
    bool looping;
    bool released;
};

class KivVoiceGroupNoteOffTest : public testing::TestWithParam<NoteOffCase> {};

TEST_P (KivVoiceGroupNoteOffTest, OneShotPlaysOnUnlessAMappingLoops)
{
    const auto c = GetParam();
    VoiceGroupRig rig;
    auto& pad = rig.addPad (0, noteA);
    pad.oneshot = c.oneShot;
    // Mapping 1 has no sample attached; it is raised only so its loop flag takes part.
    pad.numMappings = 2;
    pad.mappings[1].loopenabled = c.looping ? 1.0f : 0.0f;

    rig.noteOn (noteA);
    rig.renderBlock (100);
    rig.noteOff (noteA);
    rig.renderBlock (500);

    if (c.released)
    {
        EXPECT_TRUE (rig.silentOver (0, rig.now() - 100, rig.now()));
        // The voice is silent by now but still counts as active until the group's next note event.
        EXPECT_EQ (rig.group().getNumActiveVoices(), 1);
        rig.noteOn (noteB); // the next note event of the group drops the finished voice
        EXPECT_EQ (rig.group().getNumActiveVoices(), 0);
    }
    else
    {
        EXPECT_NEAR (rig.left (0, rig.now() - 1), 0.25f, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P (OneShotAndLoop, KivVoiceGroupNoteOffTest,
                          testing::Values (NoteOffCase { false, false, true },
                                           NoteOffCase { false, true, true },
                                           NoteOffCase { true, false, false },
                                           NoteOffCase { true, true, true }));

TEST (KivVoiceGroupProcessor, NoteOffOfAnotherNoteLeavesTheVoiceAlone)
{
    VoiceGroupRig rig;
    rig.addPad (0, noteA);

    rig.noteOn (noteA);
    rig.renderBlock (100);
    rig.noteOff (noteB);
    rig.renderBlock (100);

    EXPECT_NEAR (rig.left (0, rig.now() - 1), 0.25f, 0.01f);
}

TEST (KivVoiceGroupProcessor, NoteOffDuringTheHandOverCancelsTheQueuedNote)
{
    VoiceGroupRig rig (1, 0);
    rig.addPad (0, noteA).fadeouttime = 20;
    rig.addPad (1, noteB);

    rig.noteOn (noteA);
    rig.renderBlock (50);
    rig.noteOn (noteB); // steals the only voice: pad 0 starts fading
    rig.renderBlock (30);
    // Released 30 samples into the 160-sample fade, while noteB is still waiting for the voice.
    rig.noteOff (noteB);
    rig.renderBlock (300);

    // The old note goes on at full level; the released one never starts.
    EXPECT_NEAR (rig.left (0, rig.now() - 1), 0.25f, 0.01f);
    EXPECT_TRUE (rig.silentOver (1, 0, rig.now()));
}

TEST (KivVoiceGroupProcessor, NoteOffDuringARetriggerReleasesOnlyTheSoundingNote)
{
    VoiceGroupRig rig (1, 0);
    rig.addPad (0, noteA).fadeouttime = 20;

    rig.noteOn (noteA);
    rig.renderBlock (50);
    rig.noteOn (noteA); // the retrigger waits for the fade of the first note
    rig.renderBlock (10);
    rig.noteOff (noteA);
    rig.renderBlock (400);

    // The queued retrigger still starts with its key held and sustains.
    EXPECT_NEAR (rig.left (0, rig.now() - 1), 0.25f, 0.01f);
}

//==============================================================================
TEST (KivVoiceGroupProcessor, NoteOnsWithinOneBlockStartAtTheirOwnSamples)
{
    VoiceGroupRig rig;
    rig.addPad (0, noteA);
    rig.addPad (1, noteB);

    using Event = VoiceGroupRig::Event;
    // Listed out of order; renderBlock sorts them, so noteA at 17 fires before noteB at 200.
    rig.renderBlock (256, { { 200, Event::noteOn, noteB, 100 }, { 17, Event::noteOn, noteA, 100 } });

    const int onsetA = rig.onset (0);
    const int onsetB = rig.onset (1);
    // Onsets may lag their events by an attack delay, so the test compares their spacing of 183
    // samples rather than exact positions.
    ASSERT_GE (onsetA, 17);
    EXPECT_EQ (onsetB - onsetA, 200 - 17);
    EXPECT_TRUE (rig.silentOver (1, 0, 200));
}

TEST (KivVoiceGroupProcessor, ANoteNoPadAnswersStartsNothing)
{
    VoiceGroupRig rig;
    rig.addPad (0, noteA);

    rig.noteOn (noteB);
    rig.renderBlock (50);

    EXPECT_EQ (rig.group().getNumActiveVoices(), 0);
    EXPECT_TRUE (rig.silentOver (0, 0, rig.now()));
}

TEST (KivVoiceGroupProcessor, NotesOutsideTheMidiRangeAreIgnored)
{
    VoiceGroupRig rig;
    rig.addPad (0, noteA);

    // -1, 128 and 1000 all fall outside 0 to 127; neither the note-on nor the note-off may start a
    // voice.
    for (const int note : { -1, 128, 1000 })
    {
        rig.noteOn (note);
        rig.noteOff (note);
    }
    rig.renderBlock (10);

    EXPECT_EQ (rig.group().getNumActiveVoices(), 0);
}

//==============================================================================
TEST (KivVoiceGroupProcessor, ResetReleasesEveryVoiceThroughItsRelease)
{
    VoiceGroupRig rig;
    auto& pad = rig.addPad (0, noteA);
    // A long release on pad 0 only; pad 1 keeps the mapping default and is expected silent within
    // 200 samples.
    pad.mappings[0].amprelease = 0.3f;
    rig.addPad (1, noteB);

    rig.noteOn (noteA);
    rig.noteOn (noteB);
    rig.renderBlock (100);

    const int reset = rig.now();
    rig.allNotesOff();
    // 3000 samples give pad 0's long release room to finish before the last 100 samples are
    // checked.
    rig.renderBlock (3000);

    // Released, not cut: the long release is still audible some time later and then ends.
    EXPECT_GT (std::abs (rig.left (0, reset + 40)), 0.05f);
    // Below 0.24 shows the level has dropped from 0.25; above 0.05 shows it was not cut.
    EXPECT_LT (std::abs (rig.left (0, reset + 40)), 0.24f);
    EXPECT_TRUE (rig.silentOver (0, rig.now() - 100, rig.now()));
    EXPECT_TRUE (rig.silentOver (1, reset + 200, rig.now()));
}

TEST (KivVoiceGroupProcessor, ResetCancelsQueuedNotesAndRestartsTheRoundRobin)
{
    VoiceGroupRig rig (1, 0);
    rig.addPad (0, noteA).fadeouttime = 20;
    rig.addPad (1, noteB);
    rig.addPad (2, noteB);
    rig.group().setPlayMode (KivVoiceGroupProcessor::playRoundRobin);

    rig.noteOn (noteA);
    rig.renderBlock (50);
    rig.noteOn (noteB); // queued behind the fade of pad 0
    rig.renderBlock (10);
    rig.allNotesOff();
    rig.renderBlock (400);
    EXPECT_TRUE (rig.silentOver (2, 0, rig.now()));
    EXPECT_TRUE (rig.silentOver (1, 0, rig.now()));

    // The robin counts from the start again: the first note of the note plays its second pad.
    int at = rig.now();
    rig.noteOn (noteB);
    rig.renderBlock (50);
    // Pad 2 plays: as in the round-robin test, a fresh count picks the note's second pad.
    EXPECT_EQ (rig.padStartedAfter (at), 2);
    // This second reset must restart the count again, so the next note is pad 2 once more rather
    // than pad 1.
    rig.allNotesOff();
    rig.renderBlock (200);

    at = rig.now();
    rig.noteOn (noteB);
    rig.renderBlock (50);
    EXPECT_EQ (rig.padStartedAfter (at), 2);
}

TEST (KivVoiceGroupProcessor, ResetClearsTheMappingRoundRobinOfEveryPad)
{
    VoiceGroupRig rig;
    rig.pads[7].robinCounter = 3;
    rig.pads[50].robinCounter = 1;

    // Called directly, outside any event. It is expected to clear robinCounter on pads 7 and 50
    // even though both sit in unusedGroup.
    rig.group().resetVoices();

    EXPECT_EQ (rig.pads[7].robinCounter, 0);
    EXPECT_EQ (rig.pads[50].robinCounter, 0);
}

//==============================================================================
TEST (KivVoiceGroupProcessor, VoiceCountChangeReleasesTheSoundingVoicesAtTheNextNote)
{
    VoiceGroupRig rig (1, 3);
    rig.addPad (0, noteA);
    rig.addPad (1, noteB);
    rig.addPad (2, noteC);

    rig.noteOn (noteA);
    rig.noteOn (noteB);
    rig.renderBlock (100);

    // The new limit is stored now but, given the rig's call order, applied only at the next note
    // event.
    rig.group().setVoiceLimit (1);
    rig.renderBlock (50);
    // Nothing happens before the next note event.
    EXPECT_NEAR (rig.left (0, rig.now() - 1), 0.25f, 0.01f);
    EXPECT_NEAR (rig.left (1, rig.now() - 1), 0.25f, 0.01f);

    const int change = rig.now();
    // This note-on applies the change first, releasing pads 0 and 1. By 100 samples later both
    // must be silent while pad 2 sustains.
    rig.noteOn (noteC);
    rig.renderBlock (300);

    EXPECT_TRUE (rig.silentOver (0, change + 100, rig.now()));
    EXPECT_TRUE (rig.silentOver (1, change + 100, rig.now()));
    EXPECT_NEAR (rig.left (2, rig.now() - 1), 0.25f, 0.01f);
}

TEST (KivVoiceGroupProcessor, SettingTheSameVoiceCountLeavesTheVoicesSounding)
{
    VoiceGroupRig rig (1, 3);
    rig.addPad (0, noteA);
    rig.addPad (1, noteB);

    rig.noteOn (noteA);
    rig.renderBlock (100);
    // Same value the group was built with, so the next note finds no change and releases nothing.
    rig.group().setVoiceLimit (3);
    rig.noteOn (noteB);
    rig.renderBlock (300);

    EXPECT_NEAR (rig.left (0, rig.now() - 1), 0.25f, 0.01f);
    EXPECT_NEAR (rig.left (1, rig.now() - 1), 0.25f, 0.01f);
}

TEST (KivVoiceGroupProcessor, VoiceCountChangeAppliesAfterANoteOff)
{
    VoiceGroupRig rig (1, 3);
    auto& pad = rig.addPad (0, noteA);
    pad.oneshot = true;

    rig.noteOn (noteA);
    rig.renderBlock (100);
    rig.group().setVoiceLimit (0);
    rig.noteOff (noteA); // ignored by the one-shot, but the limit change releases it
    rig.renderBlock (300);

    // The one-shot is silent by the last 100 samples, so the limit change released it.
    EXPECT_TRUE (rig.silentOver (0, rig.now() - 100, rig.now()));
}
