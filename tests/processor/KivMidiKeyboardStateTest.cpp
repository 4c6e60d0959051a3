/*
 * Tests a keyboard state that handles two kinds of note. Notes played in the editor go out on
 * channel 1, are stamped by a clock the fixture sets, and are queued until mergePendingEvents
 * spreads them over a block next to the host's events. Host notes given to mirrorEvents only
 * update the per-channel note bits and tell the listeners. Both paths call the same listeners, so
 * the fixture's RecordingListener records every call in order and checks that it came from the
 * fixture's state. Each test drives `now` by hand, so note ages and block positions come out as
 * exact numbers.
 */
#include "processor/KivMidiKeyboardState.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
    struct Call
    {
        bool on;
        int channel;
        int note;
        float velocity;

        bool operator== (const Call& other) const
        {
            // Velocities are compared exactly: the listener is expected to get the float it was
            // given unchanged, such as 0.7f, and never the rounded byte.
            return on == other.on && channel == other.channel && note == other.note && velocity == other.velocity;
        }
    };

    std::ostream& operator<< (std::ostream& os, const Call& c)
    {
        return os << (c.on ? "on" : "off") << " ch" << c.channel << " n" << c.note << " v" << c.velocity;
    }

    struct RecordingListener : KivMidiKeyboardState::Listener
    {
        void handleNoteOn (KivMidiKeyboardState& state, int channel, int note, float velocity) override
        {
            // Every notification must carry the fixture's own state, not a copy or another state.
            EXPECT_EQ (&state, expectedState);
            calls.push_back ({ true, channel, note, velocity });
        }

        void handleNoteOff (KivMidiKeyboardState& state, int channel, int note, float velocity) override
        {
            EXPECT_EQ (&state, expectedState);
            calls.push_back ({ false, channel, note, velocity });
        }

        KivMidiKeyboardState* expectedState = nullptr;
        std::vector<Call> calls;
    };

    struct Event
    {
        int position;
        std::vector<juce::uint8> bytes;
    };

    std::vector<Event> eventsOf (const juce::MidiBuffer& buffer)
    {
        std::vector<Event> events;

        // Copies each event's bytes out of the buffer so results can be compared as plain vectors
        // after the buffer is gone.
        for (const auto e : buffer)
            events.push_back ({ e.samplePosition, std::vector<juce::uint8> (e.data, e.data + e.numBytes) });

        return events;
    }

    // A keyboard state on a clock the test sets, so ages are exact and nothing sleeps.
    class KeyboardState : public ::testing::Test
    {
    protected:
        KeyboardState()
        {
            listener.expectedState = &state;
            // The destructor removes this listener before the members are destroyed, so the state
            // never keeps a pointer to a dead listener.
            state.addListener (&listener);
        }

        ~KeyboardState() override
        {
            state.removeListener (&listener);
        }

        std::vector<Event> merge (int numSamples)
        {
            juce::MidiBuffer block;
            state.mergePendingEvents (block, numSamples);
            return eventsOf (block);
        }

        std::vector<int> mergedPositions (int numSamples)
        {
            std::vector<int> positions;

            for (const auto& e : merge (numSamples))
                positions.push_back (e.position);

            return positions;
        }

        // Declared before state, so it is already 1000 when state and its clock lambda are built.
        // The lambda reads it on every call, so a test changes the time just by assigning it.
        juce::uint32 now = 1000;
        KivMidiKeyboardState state { [this] { return now; } };
        RecordingListener listener;
    };

    using Bytes = std::vector<juce::uint8>;

    //==============================================================================
    TEST_F (KeyboardState, EditorNoteOnQueuesAMessageWithTheRoundedVelocityByte)
    {
        struct Case { float velocity; juce::uint8 expectedByte; };
        // Each case is 127 times the velocity, rounded half to even and clamped to 0..127: 0.5
        // gives 63.5 and then 64, 0.25 gives 31.75 and then 32. NaN becomes 0 and infinity becomes
        // 127.
        const Case cases[] = {
            { 1.0f, 127 },
            { 0.5f, 64 },    // 63.5 goes to the even neighbour
            { 0.25f, 32 },   // 31.75
            { 2.0f, 127 },
            { 0.0f, 0 },
            { -1.0f, 0 },
            { std::numeric_limits<float>::quiet_NaN(), 0 },
            { std::numeric_limits<float>::infinity(), 127 },
        };

        for (const auto& c : cases)
        {
            state.noteOn (36, c.velocity);
            // Merging also empties the queue, so each case sees only its own note.
            const auto events = merge (64);

            ASSERT_EQ (events.size(), 1u) << c.velocity;
            EXPECT_EQ (events[0].bytes, (Bytes { 0x90, 36, c.expectedByte })) << c.velocity;
        }
    }

    TEST_F (KeyboardState, EditorNoteOnSetsTheChannelOneBitAndTellsTheListenersTheGivenVelocity)
    {
        state.noteOn (36, 0.7f);

        EXPECT_TRUE (state.isNoteOn (1, 36));
        EXPECT_FALSE (state.isNoteOn (2, 36));
        EXPECT_FALSE (state.isNoteOn (1, 37));
        EXPECT_EQ (listener.calls, (std::vector<Call> { { true, 1, 36, 0.7f } }));
    }

    TEST_F (KeyboardState, EditorNoteOffActsOnlyWhileTheNoteIsOn)
    {
        // A note-off for a note that is not on produces no call and no message.
        state.noteOff (36, 0.8f);
        EXPECT_TRUE (listener.calls.empty());
        EXPECT_TRUE (merge (64).empty());

        state.noteOn (36, 1.0f);
        state.noteOff (36, 0.8f);

        EXPECT_FALSE (state.isNoteOn (1, 36));
        EXPECT_EQ (listener.calls, (std::vector<Call> { { true, 1, 36, 1.0f }, { false, 1, 36, 0.8f } }));

        const auto events = merge (64);
        ASSERT_EQ (events.size(), 2u);
        // The queued note-off carries velocity byte 0, even though the listener was given 0.8f.
        EXPECT_EQ (events[1].bytes, (Bytes { 0x80, 36, 0 }));
    }

    TEST_F (KeyboardState, EditorNoteOffIgnoresANoteHeldOnlyOnAnotherChannel)
    {
        juce::MidiBuffer host;
        host.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 0);
        // The host note is on channel 10, while editor notes use channel 1, so the editor note-off
        // below has nothing of its own to turn off.
        state.mirrorEvents (host);
        listener.calls.clear();

        state.noteOff (36, 0.5f);

        EXPECT_TRUE (state.isNoteOn (10, 36));
        EXPECT_TRUE (listener.calls.empty());
        EXPECT_TRUE (merge (64).empty());
    }

    //==============================================================================
    TEST_F (KeyboardState, PendingNotesAreSpreadOverTheBlockByTheirStamps)
    {
        struct Case { std::vector<juce::uint32> stamps; int numSamples; std::vector<int> expected; };
        // The expected positions follow offset × numSamples ÷ (span + 1), where offset and span
        // are in ms from the oldest stamp. The result is rounded half to even and held at the last
        // sample. For example, stamps 1000, 1001 and 1003 in 64 samples give 64 ÷ 4 = 16 per ms,
        // so 0, 16 and 48. A single note lands at 0.
        const Case cases[] = {
            { { 1000, 1001, 1003 }, 64, { 0, 16, 48 } },
            { { 1000 }, 64, { 0 } },
            { { 1000, 1001 }, 3, { 0, 2 } },             // 1.5 goes to the even neighbour
            { { 1000, 1001, 1002, 1003 }, 2, { 0, 0, 1, 1 } }, // 0.5 -> 0, 1.5 -> 2, limited to the last sample
            { { 1000, 1001, 1002, 1003 }, 10, { 0, 2, 5, 8 } }, // 2.5 -> 2, 7.5 -> 8
            { { 1000, 1000, 1500 }, 512, { 0, 0, 511 } },
            { { 1000, 1250 }, 1, { 0, 0 } },
        };

        for (const auto& c : cases)
        {
            for (auto stamp : c.stamps)
            {
                now = stamp;
                state.noteOn (40, 1.0f);
            }

            EXPECT_EQ (mergedPositions (c.numSamples), c.expected) << "block of " << c.numSamples;
            // A second merge right away must find nothing left over from the first.
            EXPECT_TRUE (merge (c.numSamples).empty()) << "the merge empties the pending notes";
        }
    }

    TEST_F (KeyboardState, MergedNotesJoinTheHostEventsInPositionOrder)
    {
        juce::MidiBuffer block;
        block.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90), 10);
        block.addEvent (juce::MidiMessage::noteOff (2, 60, (juce::uint8) 0), 40);

        now = 1000;
        state.noteOn (36, 1.0f);
        now = 1001;
        state.noteOff (36, 0.0f);
        // The two editor notes are 1 ms apart, so in 64 samples they land at 0 and 64 ÷ 2 = 32.
        // They are placed among the host events at 10 and 40, not after them.
        state.mergePendingEvents (block, 64);

        const auto events = eventsOf (block);
        ASSERT_EQ (events.size(), 4u);
        EXPECT_EQ (events[0].position, 0);
        EXPECT_EQ (events[0].bytes, (Bytes { 0x90, 36, 127 }));
        EXPECT_EQ (events[1].position, 10);
        EXPECT_EQ (events[2].position, 32);
        EXPECT_EQ (events[2].bytes, (Bytes { 0x80, 36, 0 }));
        EXPECT_EQ (events[3].position, 40);
    }

    TEST_F (KeyboardState, ABlockWithoutSamplesLeavesThePendingNotesForTheNextBlock)
    {
        state.noteOn (36, 1.0f);

        // A block of zero or negative size merges nothing and keeps the queue, and the note still
        // comes out at position 0 in the next real block.
        EXPECT_TRUE (merge (0).empty());
        EXPECT_TRUE (merge (-5).empty());
        EXPECT_EQ (mergedPositions (64), (std::vector<int> { 0 }));
    }

    TEST_F (KeyboardState, PendingNotesOlderThan500MsBeforeTheNewestAreDropped)
    {
        struct Case { juce::uint32 secondStamp; std::vector<int> expectedNotes; };
        // The first note is dropped only when it is more than 500 ms older than the newest: 1501 −
        // 1000 = 501 drops it, 1500 keeps it.
        const Case cases[] = {
            { 1499, { 36, 37 } },
            { 1500, { 36, 37 } }, // exactly 500 ms old: still kept
            { 1501, { 37 } },
            { 90000, { 37 } },
        };

        for (const auto& c : cases)
        {
            // The clock is reset for each case, and the merge at the end of each case drains what
            // is left.
            now = 1000;
            state.noteOn (36, 1.0f);
            now = c.secondStamp;
            state.noteOn (37, 1.0f);

            std::vector<int> notes;

            for (const auto& e : merge (64))
                notes.push_back (e.bytes[1]);

            EXPECT_EQ (notes, c.expectedNotes) << c.secondStamp;
        }
    }

    TEST_F (KeyboardState, PruningMeasuresAgeFromEachNewNote)
    {
        // Notes 300 ms apart: each new one drops only those more than 500 ms before it.
        for (juce::uint32 stamp : { 1000u, 1300u, 1600u, 1900u })
        {
            now = stamp;
            state.noteOn (36, 1.0f);
        }

        // 1000 went when 1600 arrived, 1300 when 1900 arrived.
        EXPECT_EQ (mergedPositions (301), (std::vector<int> { 0, 300 }));
    }

    TEST_F (KeyboardState, NotesKeepTheirOrderAndSpacingWhenTheClockWrapsAround)
    {
        // Stamp differences are taken as unsigned 32-bit values modulo 2^32: 0x0f − 0xfffffff0 is
        // 31, which sits at position 31 of a 32-sample block (31 × 32 ÷ 32).
        now = 0xfffffff0u;
        state.noteOn (36, 1.0f);
        now = 0x0000000fu; // 31 ms later
        state.noteOn (37, 1.0f);

        const auto events = merge (32);
        ASSERT_EQ (events.size(), 2u);
        EXPECT_EQ (events[0].bytes[1], 36);
        EXPECT_EQ (events[0].position, 0);
        EXPECT_EQ (events[1].bytes[1], 37);
        EXPECT_EQ (events[1].position, 31);

        now = 0xffffff00u;
        state.noteOn (38, 1.0f);
        // Here the difference is 768 ms, more than 500, so the pruning drops note 38 across the
        // wrap just as it does without one.
        now = 0x00000200u; // 768 ms later
        state.noteOn (39, 1.0f);

        const auto afterGap = merge (32);
        ASSERT_EQ (afterGap.size(), 1u);
        EXPECT_EQ (afterGap[0].bytes[1], 39);
    }

    //==============================================================================
    TEST_F (KeyboardState, HostNotesAreMirroredIntoTheStateAndTheListeners)
    {
        juce::MidiBuffer block;
        block.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 127), 0);
        block.addEvent (juce::MidiMessage::noteOn (3, 50, (juce::uint8) 64), 1);
        block.addEvent (juce::MidiMessage::noteOff (3, 50, (juce::uint8) 127), 2);
        block.addEvent (juce::MidiMessage::noteOn (4, 60, (juce::uint8) 10), 3);
        block.addEvent (juce::MidiMessage::noteOn (4, 60, (juce::uint8) 0), 4);   // a note-off
        block.addEvent (juce::MidiMessage::noteOff (5, 70, (juce::uint8) 10), 5); // was never on
        block.addEvent (juce::MidiMessage::controllerEvent (10, 7, 100), 6);
        block.addEvent (juce::MidiMessage::pitchWheel (10, 0), 7);

        state.mirrorEvents (block);

        // 1/127 as a float. Mirrored velocities are the MIDI byte divided by 127, and a note-on
        // with velocity 0 is passed on as an off with 0.0f.
        const float scale = 0.007874016f;
        // Channel 5 note 70 was never on, so its note-off makes no call. The controller and
        // pitch-wheel events make none either.
        EXPECT_EQ (listener.calls, (std::vector<Call> {
                                       { true, 10, 36, 127 * scale },
                                       { true, 3, 50, 64 * scale },
                                       { false, 3, 50, 127 * scale },
                                       { true, 4, 60, 10 * scale },
                                       { false, 4, 60, 0.0f },
                                   }));
        EXPECT_TRUE (state.isNoteOn (10, 36));
        EXPECT_FALSE (state.isNoteOn (3, 50));
        EXPECT_FALSE (state.isNoteOn (4, 60));
    }

    TEST_F (KeyboardState, AllNotesOffClearsOnlyItsOwnChannel)
    {
        juce::MidiBuffer notes;
        notes.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 0);
        notes.addEvent (juce::MidiMessage::noteOn (10, 38, (juce::uint8) 100), 0);
        notes.addEvent (juce::MidiMessage::noteOn (9, 36, (juce::uint8) 100), 0);
        state.mirrorEvents (notes);
        listener.calls.clear();

        juce::MidiBuffer allNotesOff;
        allNotesOff.addEvent (juce::MidiMessage::controllerEvent (10, 120, 0), 0); // all sound off: not a note change
        // Controller 123, the MIDI all-notes-off message, turns off each note still held on
        // channel 10 in note order, with velocity 0.0f. Channel 9 keeps its note.
        allNotesOff.addEvent (juce::MidiMessage::controllerEvent (10, 123, 0), 1);
        state.mirrorEvents (allNotesOff);

        EXPECT_EQ (listener.calls, (std::vector<Call> { { false, 10, 36, 0.0f }, { false, 10, 38, 0.0f } }));
        EXPECT_FALSE (state.isNoteOn (10, 36));
        EXPECT_FALSE (state.isNoteOn (10, 38));
        EXPECT_TRUE (state.isNoteOn (9, 36));
    }

    TEST_F (KeyboardState, MirroringIgnoresMessagesThatAreNotNotes)
    {
        juce::MidiBuffer block;
        const juce::uint8 sysex[] = { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xf7 };
        block.addEvent (sysex, (int) sizeof (sysex), 0);
        block.addEvent (juce::MidiMessage::programChange (1, 5), 1);
        block.addEvent (juce::MidiMessage::aftertouchChange (1, 36, 90), 2);
        block.addEvent (juce::MidiMessage::channelPressureChange (1, 90), 3);

        state.mirrorEvents (block);

        EXPECT_TRUE (listener.calls.empty());

        // Every one of the 16 × 128 note bits must still be clear.
        for (int note = 0; note < 128; ++note)
            for (int channel = 1; channel <= 16; ++channel)
                ASSERT_FALSE (state.isNoteOn (channel, note));
    }

    //==============================================================================
    TEST_F (KeyboardState, NotesAndChannelsOutOfRangeAreIgnored)
    {
        // The extremes of int are included so the range checks see values far beyond 0..127 as
        // well as those just outside it.
        for (int note : { -1, 128, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
        {
            state.noteOn (note, 1.0f);
            state.noteOff (note, 1.0f);
            state.noteOnInternal (1, note, 1.0f);
            state.noteOffInternal (1, note, 1.0f);
            EXPECT_FALSE (state.isNoteOn (1, note));
        }

        // 0 and 17 lie just outside the valid channels 1..16.
        for (int channel : { 0, -1, 17, 100, std::numeric_limits<int>::min() })
        {
            state.noteOnInternal (channel, 36, 1.0f);
            state.noteOffInternal (channel, 36, 1.0f);
            EXPECT_FALSE (state.isNoteOn (channel, 36));
        }

        EXPECT_TRUE (listener.calls.empty());
        EXPECT_TRUE (merge (64).empty());

        for (int channel = 1; channel <= 16; ++channel)
            EXPECT_FALSE (state.isNoteOn (channel, 36));
    }

    TEST_F (KeyboardState, TheBoundaryNotesAndChannelsWork)
    {
        state.noteOnInternal (1, 0, 1.0f);
        state.noteOnInternal (16, 127, 1.0f);

        EXPECT_TRUE (state.isNoteOn (1, 0));
        EXPECT_TRUE (state.isNoteOn (16, 127));
        // The opposite corners stay off, so channel and note map to distinct bits and are not
        // swapped.
        EXPECT_FALSE (state.isNoteOn (16, 0));
        EXPECT_FALSE (state.isNoteOn (1, 127));
    }

    //==============================================================================
    TEST_F (KeyboardState, AListenerIsAddedOnlyOnceAndNotCalledAfterRemoval)
    {
        // Adding the same listener twice or adding null must still give one call per note.
        state.addListener (&listener);
        state.addListener (nullptr);
        state.noteOn (36, 1.0f);
        EXPECT_EQ (listener.calls.size(), 1u);

        state.removeListener (&listener);
        // Removing a listener a second time and removing null are both harmless.
        state.removeListener (nullptr);
        state.noteOn (37, 1.0f);
        EXPECT_EQ (listener.calls.size(), 1u);
    }

    TEST_F (KeyboardState, AListenerRemovedDuringANotificationIsSkipped)
    {
        struct RemovingListener : KivMidiKeyboardState::Listener
        {
            void handleNoteOn (KivMidiKeyboardState& s, int, int, float) override
            {
                ++calls;
                s.removeListener (other);
            }

            KivMidiKeyboardState::Listener* other = nullptr;
            int calls = 0;
        };

        // The fixture's listener is taken out so only the two removing listeners are counted.
        state.removeListener (&listener);

        // Each removes the other, so whichever is called first silences the second.
        RemovingListener first, second;
        first.other = &second;
        second.other = &first;
        state.addListener (&first);
        state.addListener (&second);

        state.noteOn (36, 1.0f);

        // Only one of the two may run. The order of calls is not fixed, so only the sum is
        // checked.
        EXPECT_EQ (first.calls + second.calls, 1);
        // One of these was already removed during the notification, and removing it again does
        // nothing.
        state.removeListener (&first);
        state.removeListener (&second);
    }

    TEST_F (KeyboardState, TheDefaultListenerBodiesDoNothing)
    {
        KivMidiKeyboardState::Listener silent;
        state.addListener (&silent);

        state.noteOn (36, 1.0f);
        state.noteOff (36, 1.0f);

        state.removeListener (&silent);
        // The silent listener's empty defaults are called, and the fixture's listener still gets
        // both the on and the off.
        EXPECT_EQ (listener.calls.size(), 2u);
    }
}
