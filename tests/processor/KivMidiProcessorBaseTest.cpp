/*
 * Tests KivMidiProcessorBase against one parameter store shared by the whole suite. MIDI events
 * are read from a block through a cursor, while parameter values and program changes are queued
 * and applied on a 20 ms timer tick, which the tests trigger by calling timerCallback directly.
 * Each test's fixture constructor puts the three used parameters back to their defaults and then
 * attaches a ChangeRecorder; the destructor detaches it. RecordingProgramSelector logs every
 * selection together with the volume value at that moment, so a test can see whether queued values
 * were applied before the program was chosen. A final test checks that the audio-thread calls
 * neither allocate nor free.
 */
#include "interfaces/IProgramSelector.h"
#include "model/params/AudioProcessorDummy.h"
#include "model/params/Params.h"
#include "processor/KivMidiProcessorBase.h"
#include "support/AllocationProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <vector>

//==============================================================================
namespace
{
    // One selection as the selector saw it; volumeAtSelection shows whether queued values had
    // already reached the store when the program was chosen.
    struct Selection
    {
        int program;
        float volumeAtSelection;
    };

    // Reads "volume" from the shared store at each selection and keeps the store by reference, so
    // the Params must outlive this object.
    class RecordingProgramSelector : public IProgramSelector
    {
    public:
        explicit RecordingProgramSelector (Params& p) : params (p) {}

        void selectProgram (int index) override
        {
            selections.push_back ({ index, params.getParameterValue ("volume") });
        }

        // Program numbers alone, in call order, so a test can compare them against an expected
        // list.
        std::vector<int> programs() const
        {
            std::vector<int> result;

            for (const auto& s : selections)
                result.push_back (s.program);

            return result;
        }

        Params& params;
        std::vector<Selection> selections;
    };

    struct ParameterChange
    {
        juce::String id;
        float value;
    };

    // Each change applied through the store appends one entry, so the vector's size counts how
    // many values a tick actually set.
    struct ChangeRecorder : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String& id, float value) override
        {
            changes.push_back ({ id, value });
        }

        std::vector<ParameterChange> changes;
    };

    // The parameter store takes about a second to build, so the suite shares one and puts the
    // parameters it uses back to their defaults before every test.
    class MidiProcessor : public ::testing::Test
    {
    protected:
        // Only these parameters are reset and listened to; a test that changed any other id would
        // leave that change in place for later tests.
        static constexpr const char* usedIds[] = { "volume", "volumepad05", "volumemap0503" };

        // Runs once per suite; host is made first because Params is built over it, and
        // TearDownTestSuite releases them in the reverse order.
        static void SetUpTestSuite()
        {
            host = std::make_unique<AudioProcessorDummy>();
            params = std::make_unique<Params> (*host);
        }

        static void TearDownTestSuite()
        {
            params.reset();
            host.reset();
        }

        MidiProcessor()
        {
            // Defaults are restored before the listener is attached, so the notifications from the
            // reset are not recorded.
            for (auto* id : usedIds)
            {
                auto* parameter = params->getParameter (id);
                parameter->setValueNotifyingHost (parameter->getDefaultValue());
                params->addParameterListener (id, &recorder);
            }
        }

        ~MidiProcessor() override
        {
            // Needed because recorder dies with each test's fixture while the store lives on for
            // the whole suite.
            for (auto* id : usedIds)
                params->removeParameterListener (id, &recorder);
        }

        // getValue gives the normalised value, the same scale the tests queue in.
        float valueOf (const juce::String& id) const { return params->getParameter (id)->getValue(); }

        static inline std::unique_ptr<AudioProcessorDummy> host;
        static inline std::unique_ptr<Params> params;

        ChangeRecorder recorder;
        // Members are built in declaration order: selector needs params and processor needs
        // selector, so this order must stay.
        RecordingProgramSelector selector { *params };
        KivMidiProcessorBase processor { *params, &selector };
    };

    //==============================================================================
    TEST_F (MidiProcessor, TheTimerRunsEvery20MsFromConstruction)
    {
        EXPECT_TRUE (processor.isTimerRunning());
        EXPECT_EQ (processor.getTimerInterval(), 20);
    }

    //==============================================================================
    TEST_F (MidiProcessor, TheCursorHandsOutEachEventAtItsSamplePosition)
    {
        juce::MidiBuffer block;
        block.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
        block.addEvent (juce::MidiMessage::noteOn (1, 38, (juce::uint8) 100), 0);
        block.addEvent (juce::MidiMessage::controllerEvent (1, 7, 64), 5);
        block.addEvent (juce::MidiMessage::noteOff (1, 36, (juce::uint8) 0), 63);
        block.addEvent (juce::MidiMessage::noteOff (1, 38, (juce::uint8) 0), 64); // beyond the block

        struct Handled { int atSample; int position; int data1; };
        std::vector<Handled> handled;

        processor.startBlock (block);

        // Asks the cursor about each sample index in turn; the inner loop drains every event due
        // at that index, so both note-ons at sample 0 come out while i is 0.
        for (int i = 0; i < 64; ++i)
        {
            juce::MidiMessageMetadata event;

            while (processor.popEventDueAt (i, event))
                handled.push_back ({ i, event.samplePosition, event.data[1] });
        }

        // Four, not five: the note-off at 64 lies past the last index asked for, 63.
        ASSERT_EQ (handled.size(), 4u);
        const Handled expected[] = { { 0, 0, 36 }, { 0, 0, 38 }, { 5, 5, 7 }, { 63, 63, 36 } };

        for (size_t k = 0; k < handled.size(); ++k)
        {
            EXPECT_EQ (handled[k].atSample, expected[k].atSample) << k;
            EXPECT_EQ (handled[k].position, expected[k].position) << k;
            EXPECT_EQ (handled[k].data1, expected[k].data1) << k;
        }
    }

    TEST_F (MidiProcessor, TheCursorStartsAfreshWithEveryBlockAndCopiesNothing)
    {
        juce::MidiMessageMetadata event;
        // A cursor that has never been given a block reports nothing.
        EXPECT_FALSE (processor.popEventDueAt (1000, event)) << "no block yet";

        juce::MidiBuffer first;
        first.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 10);
        processor.startBlock (first);

        juce::MidiBuffer empty;
        // Starting a new block, even an empty one, drops the unread event of the previous block.
        processor.startBlock (empty);
        EXPECT_FALSE (processor.popEventDueAt (1000, event)) << "the first block's event is gone";

        juce::MidiBuffer second;
        const juce::uint8 sysex[] = { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xf7 };
        // A multi-byte system-exclusive message checks that the whole length comes through, not
        // just a short message's bytes.
        second.addEvent (sysex, (int) sizeof (sysex), 3);
        processor.startBlock (second);

        // Nothing is reported at a negative index or before position 3.
        EXPECT_FALSE (processor.popEventDueAt (-1, event));
        EXPECT_FALSE (processor.popEventDueAt (2, event));
        ASSERT_TRUE (processor.popEventDueAt (3, event));
        EXPECT_EQ (event.numBytes, (int) sizeof (sysex));
        // The same pointer means the processor hands back the block's own bytes, so an event is
        // only usable while its block lives.
        EXPECT_EQ (event.data, (*second.begin()).data) << "the event points into the block";
        EXPECT_FALSE (processor.popEventDueAt (1000, event));
    }

    //==============================================================================
    TEST_F (MidiProcessor, QueuedValuesReachTheirParametersInOrderOnTheNextTick)
    {
        struct Case { const char* id; float value; };
        // volume is queued twice, and both entries are applied in order; the later 0.3 is the
        // value left at the end.
        const Case queued[] = {
            { "volume", 0.1f },
            { "volumepad05", 0.2f },
            { "volume", 0.3f },
            { "volumemap0503", 0.4f },
        };

        for (const auto& q : queued)
            EXPECT_TRUE (processor.queueParameterValue (q.id, q.value));

        EXPECT_TRUE (recorder.changes.empty()) << "nothing is applied before the timer runs";
        const auto volumeBefore = valueOf ("volume");
        // Guards the test: if volume already held 0.3, the final check would prove nothing.
        EXPECT_NE (volumeBefore, 0.3f);

        processor.timerCallback();

        // One notification per queued value, so the two volume entries are not merged.
        ASSERT_EQ (recorder.changes.size(), std::size (queued));

        for (size_t k = 0; k < std::size (queued); ++k)
            EXPECT_EQ (recorder.changes[k].id, queued[k].id) << k;

        EXPECT_NEAR (valueOf ("volume"), 0.3f, 1.0e-6f);
        EXPECT_NEAR (valueOf ("volumepad05"), 0.2f, 1.0e-6f);
        EXPECT_NEAR (valueOf ("volumemap0503"), 0.4f, 1.0e-6f);

        // The first tick emptied the queue, so this tick sets nothing more.
        processor.timerCallback();
        EXPECT_EQ (recorder.changes.size(), std::size (queued)) << "each value is applied once";
    }

    TEST_F (MidiProcessor, ControllerValuesArriveAsTheirNormalisedValues)
    {
        struct Case { int controllerValue; float expected; };
        const Case cases[] = { { 64, 0.503937f }, { 127, 1.0f }, { 0, 0.0f } };

        for (const auto& c : cases)
        {
            // 0.007874016 is about 1/127, so controller value 64 becomes 64/127 ≈ 0.503937, 127
            // becomes 1.0 and 0 becomes 0.
            processor.handleControllerValue ("volume", (float) c.controllerValue * 0.007874016f, false);
            processor.timerCallback();
            EXPECT_NEAR (valueOf ("volume"), c.expected, 1.0e-6f) << c.controllerValue;
        }
    }

    TEST_F (MidiProcessor, ValuesAreLimitedToTheNormalisedRangeAndNonNumbersDropped)
    {
        struct Case { float value; bool accepted; float expected; };
        // Out-of-range values are accepted and clamped (1.5 to 1, -0.5 to 0, infinity to 1), while
        // NaN is refused and changes nothing.
        const Case cases[] = {
            { 1.5f, true, 1.0f },
            { -0.5f, true, 0.0f },
            { std::numeric_limits<float>::infinity(), true, 1.0f },
            { std::numeric_limits<float>::quiet_NaN(), false, 0.0f },
        };

        for (const auto& c : cases)
        {
            recorder.changes.clear();
            EXPECT_EQ (processor.queueParameterValue ("volumepad05", c.value), c.accepted) << c.value;
            processor.timerCallback();

            if (c.accepted)
                EXPECT_EQ (valueOf ("volumepad05"), c.expected) << c.value;
            else
                EXPECT_TRUE (recorder.changes.empty()) << c.value;
        }

        recorder.changes.clear();

        // NaN is dropped on both paths; offline values would otherwise be set at once, and live
        // ones on the tick below.
        for (bool offline : { false, true })
            processor.handleControllerValue ("volumepad05", std::numeric_limits<float>::quiet_NaN(), offline);

        processor.timerCallback();
        EXPECT_TRUE (recorder.changes.empty());
    }

    TEST_F (MidiProcessor, UnknownIdentifiersAreIgnored)
    {
        // None of these names a parameter in the store, so neither path may produce a change that
        // the recorder sees.
        for (const char* id : { "", "nosuchparameter", "volumepad99", "volumemap6408" })
        {
            processor.handleControllerValue (id, 0.5f, false);
            processor.handleControllerValue (id, 0.5f, true);
            processor.queueParameterValue (id, 0.5f); // vanished before the timer runs
        }

        processor.timerCallback();
        EXPECT_TRUE (recorder.changes.empty());
    }

    //==============================================================================
    TEST_F (MidiProcessor, TheNewestProgramOfAPeriodIsSelectedAfterItsParameterValues)
    {
        // Three programs arrive in one period; only the last, 1, is selected, and only after both
        // volume values, so the selector reads 0.9.
        processor.handleProgramChange (3, false);
        processor.queueParameterValue ("volume", 0.2f);
        processor.handleProgramChange (7, false);
        processor.handleProgramChange (1, false);
        processor.queueParameterValue ("volume", 0.9f);

        EXPECT_TRUE (selector.selections.empty());
        processor.timerCallback();

        EXPECT_EQ (selector.programs(), (std::vector<int> { 1 })) << "3 and 7 would only be replaced by 1";

        for (const auto& s : selector.selections)
            EXPECT_NEAR (s.volumeAtSelection, 0.9f, 1.0e-6f) << "every value is set before the program";

        // A program already selected is not selected again on a later tick.
        processor.timerCallback();
        EXPECT_EQ (selector.selections.size(), 1u);

        processor.handleProgramChange (4, false);
        processor.timerCallback();
        EXPECT_EQ (selector.programs(), (std::vector<int> { 1, 4 })) << "each period selects its own";
    }

    TEST_F (MidiProcessor, OfflineRenderingAppliesAtOnceAndQueuesNothing)
    {
        // offline true applies the value and the program immediately, without waiting for a tick.
        processor.handleControllerValue ("volumemap0503", 0.25f, true);
        processor.handleProgramChange (5, true);

        EXPECT_NEAR (valueOf ("volumemap0503"), 0.25f, 1.0e-6f);
        EXPECT_EQ (selector.programs(), (std::vector<int> { 5 }));

        // A later tick must not replay them over a newer value.
        params->getParameter ("volumemap0503")->setValueNotifyingHost (0.6f);
        // This tick must find nothing queued from the offline calls above.
        processor.timerCallback();

        EXPECT_NEAR (valueOf ("volumemap0503"), 0.6f, 1.0e-6f);
        EXPECT_EQ (selector.programs(), (std::vector<int> { 5 }));
    }

    TEST_F (MidiProcessor, WithoutAProgramSelectorProgramChangesAreIgnored)
    {
        // A second processor with no selector: every program path must cope with the null pointer,
        // and the fixture's selector must stay untouched.
        KivMidiProcessorBase withoutSelector { *params, nullptr };

        withoutSelector.handleProgramChange (4, true);
        withoutSelector.handleProgramChange (4, false);
        withoutSelector.queueProgramChange (4);
        withoutSelector.timerCallback();

        EXPECT_TRUE (selector.selections.empty());
    }

    //==============================================================================
    TEST_F (MidiProcessor, AFullProgramQueueRefusesNewProgramsUntilTheTimerDrainsIt)
    {
        const auto capacity = KivMidiProcessorBase::programQueueCapacity;
        std::vector<int> expected;

        // Fills the program queue exactly to capacity, with i % 128 keeping every number within 0
        // to 127.
        for (int i = 0; i < capacity; ++i)
        {
            ASSERT_TRUE (processor.queueProgramChange (i % 128)) << i;
            expected.push_back (i % 128);
        }

        // At capacity a new program is refused rather than overwriting an older entry.
        EXPECT_FALSE (processor.queueProgramChange (99));

        processor.timerCallback();
        // Draining selects only the newest accepted program, never the refused 99.
        EXPECT_EQ (selector.programs(), std::vector<int> { expected.back() }) << "the newest accepted, not the refused one";

        EXPECT_TRUE (processor.queueProgramChange (99));
        processor.timerCallback();
        EXPECT_EQ (selector.selections.back().program, 99);
    }

    TEST_F (MidiProcessor, AFullParameterQueueRefusesNewValuesUntilTheTimerDrainsIt)
    {
        const auto capacity = KivMidiProcessorBase::parameterQueueCapacity;
        const juce::String id ("volume");

        for (int i = 0; i < capacity; ++i)
            ASSERT_TRUE (processor.queueParameterValue (id, (float) (i + 1) / (float) capacity)) << i;

        EXPECT_FALSE (processor.queueParameterValue (id, 0.0f));

        processor.timerCallback();
        // Every accepted value reaches the store, each with its own notification.
        ASSERT_EQ (recorder.changes.size(), (size_t) capacity);
        EXPECT_NEAR (valueOf ("volume"), 1.0f, 1.0e-6f) << "the last accepted value wins, the refused one is lost";

        EXPECT_TRUE (processor.queueParameterValue (id, 0.5f));
        processor.timerCallback();
        EXPECT_NEAR (valueOf ("volume"), 0.5f, 1.0e-6f);
    }

    //==============================================================================
    TEST_F (MidiProcessor, TheAudioThreadSideNeitherAllocatesNorFrees)
    {
        if (! AllocationProbe::isAvailable())
            GTEST_SKIP() << "allocations are not counted under AddressSanitizer";

        // Each identifier's text is held by nobody but the queue once the caller drops it, so a
        // slot that still held a text when reused would free it on the audio thread.
        const auto capacity = KivMidiProcessorBase::parameterQueueCapacity;

        {
            // Scoped so these strings are destroyed once queued, leaving the queue's slots as the
            // only holders of their text.
            std::vector<juce::String> ids;

            for (int i = 0; i < capacity; ++i)
                ids.push_back ("volumepad" + juce::String (i % 64).paddedLeft ('0', 2));

            for (const auto& id : ids)
                ASSERT_TRUE (processor.queueParameterValue (id, 0.5f));
        }

        // Applies and releases those entries outside the probe, so any freeing they cause is not
        // counted.
        processor.timerCallback();

        // Built before the probe so that making these strings is not counted.
        std::vector<juce::String> ids;

        for (int i = 0; i < capacity; ++i)
            ids.push_back ("volumepad" + juce::String (i % 64).paddedLeft ('0', 2));

        const juce::String volume ("volume");
        juce::MidiBuffer block;
        block.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
        block.addEvent (juce::MidiMessage::programChange (1, 2), 1);

        {
            // Counts every allocation and free until the end of the scope; everything inside
            // stands for audio-thread work.
            AllocationProbe probe;

            for (const auto& id : ids)
                processor.queueParameterValue (id, 0.25f);

            processor.queueParameterValue (ids.front(), 0.75f); // refused: full
            processor.queueProgramChange (2);
            processor.handleProgramChange (3, false);
            processor.handleControllerValue (volume, 0.1f, false); // refused: full, after the lookup

            processor.startBlock (block);
            juce::MidiMessageMetadata event;

            // Covers samples 0 to 3, which includes both of the block's events, at positions 0 and
            // 1.
            for (int i = 0; i < 4; ++i)
                while (processor.popEventDueAt (i, event)) {}

            EXPECT_EQ (probe.operations(), 0);
        }

        processor.timerCallback();
        // 3 is the newest program queued inside the probe, so it replaces 2; the block's program
        // change was only read from the block and never handed to the processor.
        EXPECT_EQ (selector.programs(), (std::vector<int> { 3 }));
    }
}
