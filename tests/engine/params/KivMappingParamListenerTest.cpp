/*
 * Checks KivMappingParamListener, which ties one pad mapping's parameters in Params to the
 * matching KivMapping in a FakeKivSampler. It converts each parameter value into the type of its
 * field. It accepts only ids of its own pad and mapping. It puts an unordered sample window in
 * order and reports that through the sampler's broadcaster. It requests a sample reload in the
 * host state when a stretch setting or the host tempo changes. BroadcastLog, SampleRequests and
 * CountingListener record these side effects. Asynchronous messages are delivered with
 * deliverPendingMessages before the results are checked.
 */
#include "model/catalogue/KivFieldCatalogue.h"
#include "engine/params/KivMappingParamListener.h"
#include "model/KivConstants.h"
#include "model/KivKitShape.h"
#include "model/KivPad.h"
#include "model/params/AudioProcessorDummy.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "model/samples/KivSamplePath.h"
#include "support/FakeKivSampler.h"

#include <gtest/gtest.h>

#include <functional>

namespace juce
{
    // JUCE's own step of its message loop; this build has no modal loops to run it for us.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // Dispatches queued messages until the call reports that none was dispatched. Broadcasts and
    // work posted to the message thread are therefore visible before the checks.
    void deliverPendingMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    // Registers with the broadcaster on construction and removes itself on destruction, so it
    // never outlives its registration. Messages are kept in arrival order.
    struct BroadcastLog : juce::ActionListener
    {
        explicit BroadcastLog (juce::ActionBroadcaster& source) : broadcaster (source) { broadcaster.addActionListener (this); }
        ~BroadcastLog() override { broadcaster.removeActionListener (this); }

        void actionListenerCallback (const juce::String& message) override { messages.add (message); }

        juce::ActionBroadcaster& broadcaster;
        juce::StringArray messages;
    };

    // The sample requests written into the host state, in order.
    struct SampleRequests : juce::ValueTree::Listener
    {
        // Listens to the same shared tree as the state it is given. It records only properties
        // whose name starts with "path", each with the KivSamplePath object it holds. The
        // dynamic_cast yields null if the property holds some other object, and the tests check
        // for that.
        explicit SampleRequests (juce::ValueTree& state) : tree (state) { tree.addListener (this); }
        ~SampleRequests() override { tree.removeListener (this); }

        void valueTreePropertyChanged (juce::ValueTree& t, const juce::Identifier& property) override
        {
            if (property.toString().startsWith ("path"))
            {
                names.add (property.toString());
                requests.add (dynamic_cast<KivSamplePath*> (t.getProperty (property).getObject()));
            }
        }

        juce::ValueTree tree;
        juce::StringArray names;
        juce::ReferenceCountedArray<KivSamplePath> requests;
    };

    // Counts every parameterChanged callback it receives. It shows whether a write reached the
    // registered listeners.
    struct CountingListener : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String&, float) override { ++calls; }
        int calls = 0;
    };

    // Each test gets a new host, Params and sampler. The members are declared in this order
    // because params is built from host.
    class MappingListener : public ::testing::Test
    {
    protected:
        AudioProcessorDummy host;
        Params params { host };
        FakeKivSampler sampler;

        // Returns a reference into the fake sampler's mapping array. The fields it reaches are the
        // ones the listener writes.
        KivMapping& mapping (int pad, int index) { return sampler.pads[(size_t) pad].mappings[index]; }

        std::unique_ptr<KivMappingParamListener> makeListener (int pad, int index)
        {
            return std::make_unique<KivMappingParamListener> (mapping (pad, index), params, sampler, pad, index);
        }

        // Looks up the parameter by the id built from its stem, pad and mapping index. A missing
        // id is reported under the stem's name.
        juce::RangedAudioParameter& parameter (const juce::String& stem, int pad, int index)
        {
            auto* p = params.getParameter (makeMappingParameterId (stem, pad, index));
            EXPECT_NE (p, nullptr) << stem;
            return *p;
        }

        // Sets a value in the parameter's own units the way the editor does.
        void set (const juce::String& stem, int pad, int index, float value)
        {
            auto& p = parameter (stem, pad, index);
            p.setValueNotifyingHost (p.convertTo0to1 (value));
        }
    };

    //==============================================================================
    struct MappingCase
    {
        // The value is passed to parameterChanged directly, in the parameter's own units. The
        // field accessor and the expected number are both widened to double, so int, bool and
        // float fields compare the same way.
        const char* stem;
        float value;
        std::function<double (const KivMapping&)> field;
        double expected;
    };

    // Wraps a pointer to an atomic member in an accessor that loads it and widens the result to
    // double.
    template <typename T>
    std::function<double (const KivMapping&)> read (const std::atomic<T> KivMapping::* member)
    {
        return [member] (const KivMapping& m) { return (double) (m.*member).load(); };
    }

    // Does the same for a member array of numMatrixSlots atomics, reading the element at the given
    // slot.
    template <typename T>
    std::function<double (const KivMapping&)> readSlot (const std::atomic<T> (KivMapping::* member)[KivKitShape::numMatrixSlots],
                                                        int slot)
    {
        return [member, slot] (const KivMapping& m) { return (double) (m.*member)[slot].load(); };
    }

    // The groups cover each way a value can be converted. Velocities and choices are truncated
    // toward zero, so 126.5 becomes 126 and 4.999 becomes 4. Solo and mute are truncated but kept
    // as floats, so 0.9 becomes 0. stretchmode rounds at .5, so 1.5 becomes 2 and 1.49 becomes 1.
    // Matrix stems carry their slot in the name, and the inverse flag turns on from 0.5.
    const MappingCase mappingCases[] = {
        // as is
        { "volume",             0.37f,  read (&KivMapping::volume),            0.37f },
        { "_phase",             1.0f,   read (&KivMapping::_phase),            1.0f },
        { "delay",              -0.25f, read (&KivMapping::delay),             -0.25f },
        { "offlinepitch",       -3.2f,  read (&KivMapping::offlinepitch),      -3.2f },
        { "stretchgrainsize",   401.0f, read (&KivMapping::stretchgrainsize),  401.0f },
        { "loopmode",           1.0f,   read (&KivMapping::loopmode),          1.0f },
        { "env2release",        0.8f,   read (&KivMapping::env2release),       0.8f },
        { "fadein",             0.05f,  read (&KivMapping::fadein),            0.05f },
        // truncated
        { "velocitystart",      100.9f, read (&KivMapping::velocitystart),     100 },
        { "velocityend",        126.5f, read (&KivMapping::velocityend),       126 },
        { "outputmode",         1.99f,  read (&KivMapping::outputmode),        1 },
        { "filtertype",         3.7f,   read (&KivMapping::filtertype),        3 },
        { "lfowaveform",        4.999f, read (&KivMapping::lfowaveform),       4 },
        // truncated, kept as a float
        { "solo",               1.0f,   read (&KivMapping::solo),              1.0 },
        { "solo",               0.9f,   read (&KivMapping::solo),              0.0 },
        { "mute",               1.0f,   read (&KivMapping::mute),              1.0 },
        // floor-rounded
        { "stretchmode",        1.5f,   read (&KivMapping::stretchmode),       2 },
        { "stretchmode",        1.49f,  read (&KivMapping::stretchmode),       1 },
        // matrix slots: the element of the slot's number
        { "matrix2intensity",   0.25f,  readSlot (&KivMapping::matrixintensity, 2),   0.25f },
        { "matrix5source",      7.9f,   readSlot (&KivMapping::matrixsource, 5),      7 },
        { "matrix0destination", 13.2f,  readSlot (&KivMapping::matrixdestination, 0), 13 },
        // flag from 0.5
        { "matrix3inverse",     0.5f,   readSlot (&KivMapping::matrixinverse, 3),     1 },
        { "matrix3inverse",     0.49f,  readSlot (&KivMapping::matrixinverse, 3),     0 },
    };

    // Calls parameterChanged directly, without registering, on the last pad and its mapping seven.
    // This checks the conversion alone, separate from host notification.
    TEST_F (MappingListener, ConvertsEachKindOfMappingParameterIntoItsField)
    {
        auto listener = makeListener (63, 7);
        auto& target = mapping (63, 7);

        for (const auto& c : mappingCases)
        {
            SCOPED_TRACE (juce::String (c.stem) + " = " + juce::String (c.value));
            const auto id = makeMappingParameterId (c.stem, 63, 7);

            // A different value first, so that a row that writes nothing shows.
            listener->parameterChanged (id, c.expected != 0 ? 0.0f : 1.0f);
            // The call before this writes 0, or 1 when 0 is expected. A row whose conversion
            // writes nothing therefore fails instead of passing on a leftover value.
            listener->parameterChanged (id, c.value);

            EXPECT_NEAR (c.field (target), c.expected, 1.0e-6);
        }
    }

    // Every one of the 88 parameters must land somewhere: after registration no field may still
    // hold a value that no parameter can have.
    TEST_F (MappingListener, RegistrationWritesEveryParameterIntoTheModel)
    {
        // -999 is a value no parameter can take. Every field is filled with it before
        // registration, and the matrix inverse flags are set to true. After addOwnParameterIds,
        // none of these values may remain.
        auto& target = mapping (63, 7);
        constexpr float poison = -999.0f;

        std::atomic<float>* floats[] = {
            &target.stretchenabled, &target.stretchfixenabled, &target.stretchfixfactor, &target.stretchgrainsize,
            &target.offlinepitch, &target.preserveformant, &target.start, &target.end, &target.loopstart,
            &target.loopend, &target.fadein, &target.fadeout, &target.truncatestart, &target.truncateend,
            &target.volume, &target.pan, &target.tune, &target.finetune, &target.velocityintensity, &target.delay,
            &target._phase, &target.channelswitch, &target.mono, &target.bpm, &target.reversenabled,
            &target.normalizesample, &target.loopenabled, &target.loopmode, &target.loopfade, &target.filtercutoff,
            &target.filterresonance, &target.filterdrive, &target.highpasscutoff, &target.lforate, &target.lfophase,
            &target.lfodelay, &target.lfosync, &target.lfotrigger, &target.ampshape, &target.ampattack,
            &target.amphold, &target.ampdecay, &target.ampsustain, &target.amprelease, &target.env1shape,
            &target.env1attack, &target.env1hold, &target.env1decay, &target.env1sustain, &target.env1release,
            &target.env2shape, &target.env2attack, &target.env2hold, &target.env2decay, &target.env2sustain,
            &target.env2release, &target.solo, &target.mute
        };
        std::atomic<int>* ints[] = { &target.stretchmode, &target.outputmode, &target.filtertype, &target.lfowaveform,
                                     &target.velocitystart, &target.velocityend };

        // The int fields get the same sentinel, truncated to -999.
        for (auto* f : floats) *f = poison;
        for (auto* i : ints)   *i = (int) poison;

        for (int slot = 0; slot < KivKitShape::numMatrixSlots; ++slot)
        {
            target.matrixintensity[slot] = poison;
            target.matrixsource[slot] = (int) poison;
            target.matrixdestination[slot] = (int) poison;
            target.matrixinverse[slot] = true;   // every inverse parameter starts off
        }

        // Registration must write each parameter's current value into its field. The checks below
        // show the defaults it leaves: matrix intensity 0.5, source and destination 0, inverse
        // off, bpm 120, grain size 400 and velocity end 127.
        auto listener = makeListener (63, 7);
        listener->addOwnParameterIds();

        // There is one id per mapping row of the field catalogue. The path id is never among them,
        // so it is not set through a parameter.
        EXPECT_EQ (listener->getParameterIds().size(), (int) KivFieldCatalogue::mappingRows().size());
        EXPECT_FALSE (listener->getParameterIds().contains (makeMappingParameterId ("path", 63, 7)));

        for (size_t i = 0; i < std::size (floats); ++i)
            EXPECT_NE ((float) *floats[i], poison) << "float field " << i;

        for (size_t i = 0; i < std::size (ints); ++i)
            EXPECT_NE ((int) *ints[i], (int) poison) << "int field " << i;

        for (int slot = 0; slot < KivKitShape::numMatrixSlots; ++slot)
        {
            EXPECT_FLOAT_EQ (target.matrixintensity[slot], 0.5f);
            EXPECT_EQ (target.matrixsource[slot], 0);
            EXPECT_EQ (target.matrixdestination[slot], 0);
            EXPECT_FALSE (target.matrixinverse[slot]);
        }

        EXPECT_FLOAT_EQ (target.bpm, 120.0f);
        EXPECT_FLOAT_EQ (target.stretchgrainsize, 400.0f);   // in the parameter's units
        EXPECT_EQ (target.velocityend, 127);
    }

    TEST_F (MappingListener, ChangesOfMappingSevenOfTheLastPadReachOnlyThatMapping)
    {
        // The three listeners share mapping 7 or pad 63 with each other, so an id that is matched
        // loosely would leak to a neighbour. The other two mappings must keep the values their own
        // registration wrote: a cutoff of 1.0 and a velocity start of 0.
        auto last = makeListener (63, 7);
        auto neighbour = makeListener (63, 6);
        auto samePlaceOtherPad = makeListener (62, 7);

        for (auto* l : { last.get(), neighbour.get(), samePlaceOtherPad.get() })
            l->addOwnParameterIds();

        set ("filtercutoff", 63, 7, 0.3f);
        set ("velocitystart", 63, 7, 64.0f);

        EXPECT_FLOAT_EQ (mapping (63, 7).filtercutoff, 0.3f);
        EXPECT_EQ (mapping (63, 7).velocitystart, 64);

        for (auto* other : { &mapping (63, 6), &mapping (62, 7) })
        {
            EXPECT_FLOAT_EQ (other->filtercutoff, 1.0f);
            EXPECT_EQ (other->velocitystart, 0);
        }
    }

    TEST_F (MappingListener, IgnoresIdentifiersThatAreNotItsOwn)
    {
        // The listener's own id for tune is "tunemap6307". Each entry differs from that in one
        // way: it is empty, a bare stem, has the wrong pad or mapping, has extra or missing
        // digits, a different case, a prefix, a misplaced or missing matrix slot, or is the path
        // id. None may change a field.
        auto listener = makeListener (63, 7);
        auto& target = mapping (63, 7);
        target.tune = 0.25f;
        target.matrixintensity[0] = 0.25f;

        for (const char* id : { "", "tune", "tunemap", "tunemap6306", "tunemap6207", "tunemap630", "tunemap63077",
                                "tunepad63", "tuneMap6307", "xtunemap6307", "matrix6intensitymap6307",
                                "matrixintensitymap6307", "pathmap6307", "map6307" })
        {
            SCOPED_TRACE (id);
            listener->parameterChanged (id, 0.9f);
            EXPECT_FLOAT_EQ (target.tune, 0.25f);
            EXPECT_FLOAT_EQ (target.matrixintensity[0], 0.25f);
        }

        // addParameterId must refuse its own path id and ids of another pad or mapping, leaving
        // the list empty.
        listener->addParameterId ("pathmap6307");
        listener->addParameterId ("tunemap6408");
        EXPECT_TRUE (listener->getParameterIds().isEmpty());
    }

    //==============================================================================
    TEST_F (MappingListener, PutsTheWindowInOrderInTheParameterAndTheField)
    {
        // A length of 1000 gives the window frames to work with. Without it, no correction
        // happens, as the next test shows.
        mapping (4, 2).length = 1000;
        auto listener = makeListener (4, 2);
        listener->addOwnParameterIds();

        BroadcastLog log (sampler);
        CountingListener endWatcher;
        params.addParameterListener (makeMappingParameterId ("end", 4, 2), &endWatcher);

        set ("start", 4, 2, 0.5f);
        set ("end", 4, 2, 0.5f);   // indices 500 and 500: end moves one frame past start
        // The count is taken after both edits. Only the user's edit of end may have called the
        // watcher, so the correction must have written the parameter without notifying anyone.
        const int callsForTheEdit = endWatcher.calls;

        EXPECT_FLOAT_EQ (parameter ("end", 4, 2).getValue(), (float) (501.0 / 999.0));
        EXPECT_FLOAT_EQ (mapping (4, 2).end, (float) (501.0 / 999.0));
        EXPECT_EQ (callsForTheEdit, 1);   // the correction itself notified nobody

        // 0.6 is frame 599, which is after start's frame 500. Start and loop start must both move
        // up to 599/999, in the parameter and in the field alike.
        set ("truncatestart", 4, 2, 0.6f);   // index 599: start and loop start follow it
        EXPECT_FLOAT_EQ (parameter ("start", 4, 2).getValue(), (float) (599.0 / 999.0));
        EXPECT_FLOAT_EQ (mapping (4, 2).start, (float) (599.0 / 999.0));
        EXPECT_FLOAT_EQ (mapping (4, 2).loopstart, (float) (599.0 / 999.0));

        // Both corrections were announced asynchronously, so the messages arrive only after the
        // queue is delivered. Each correction produces one message.
        deliverPendingMessages();
        const auto fixed = KivConstants::Message::fixedStartEndPositions;
        EXPECT_EQ (log.messages, juce::StringArray (fixed, fixed));

        // Unregisters the watcher before it goes out of scope, because Params outlives this test
        // body.
        params.removeParameterListener (makeMappingParameterId ("end", 4, 2), &endWatcher);
    }

    TEST_F (MappingListener, LeavesTheWindowOfAMappingWithoutSampleAlone)
    {
        // No length is set here, so start and end may coincide at 0.5. No correction is made and
        // no message is sent.
        auto listener = makeListener (4, 2);
        listener->addOwnParameterIds();
        BroadcastLog log (sampler);

        set ("start", 4, 2, 0.5f);
        set ("end", 4, 2, 0.5f);

        EXPECT_FLOAT_EQ (parameter ("end", 4, 2).getValue(), 0.5f);
        EXPECT_FLOAT_EQ (mapping (4, 2).end, 0.5f);
        deliverPendingMessages();
        EXPECT_TRUE (log.messages.isEmpty());
    }

    TEST_F (MappingListener, AnOrderedWindowIsNotReported)
    {
        // Start 0.1 and loop end 0.9 keep the window in order. No message is sent, and the value
        // is stored exactly as set.
        mapping (4, 2).length = 1000;
        auto listener = makeListener (4, 2);
        listener->addOwnParameterIds();
        BroadcastLog log (sampler);

        set ("start", 4, 2, 0.1f);
        set ("loopend", 4, 2, 0.9f);

        deliverPendingMessages();
        EXPECT_TRUE (log.messages.isEmpty());
        EXPECT_FLOAT_EQ (mapping (4, 2).start, 0.1f);
    }

    //==============================================================================
    const char* const stretchStems[] = { "bpm", "stretchenabled", "stretchmode", "stretchgrainsize", "preserveformant",
                                         "offlinepitch", "stretchfixenabled", "stretchfixfactor" };

    TEST_F (MappingListener, EachStretchSettingReloadsTheSampleOnceAsAnUndoableStep)
    {
        // Each stem is tested on its own. The undo history is cleared and a new SampleRequests is
        // made for each stem, so the checks see only that stem's change. Each change must write
        // exactly one pathmap6307 request with the same path, readMetaData off, notify on and
        // purgeUnused off. It must also leave a step that can be undone.
        auto listener = makeListener (63, 7);
        listener->addOwnParameterIds();
        mapping (63, 7).path = "/samples/kick 120.wav";

        for (const char* stem : stretchStems)
        {
            SCOPED_TRACE (stem);
            params.undoManager.clearUndoHistory();
            SampleRequests requests (params.kitState);
            auto& p = parameter (stem, 63, 7);

            // Moves the normalised value to the end opposite its current position, so every stem
            // registers a real change whatever its default.
            p.setValueNotifyingHost (p.getValue() < 0.5f ? 1.0f : 0.0f);

            ASSERT_EQ (requests.names, juce::StringArray ("pathmap6307"));
            ASSERT_NE (requests.requests[0], nullptr);
            EXPECT_EQ (requests.requests[0]->path, "/samples/kick 120.wav");
            EXPECT_FALSE (requests.requests[0]->readMetaData);
            EXPECT_TRUE (requests.requests[0]->notify);
            EXPECT_FALSE (requests.requests[0]->purgeUnused);
            EXPECT_TRUE (params.undoManager.canUndo());
        }
    }

    TEST_F (MappingListener, OtherSettingsAndMappingsWithoutPathReloadNothing)
    {
        // bpm is stored even when no path is set, but nothing can be reloaded then. Once a path is
        // set, tune, reverse and normalise are not stretch settings, so they too request nothing.
        auto listener = makeListener (63, 7);
        listener->addOwnParameterIds();
        SampleRequests requests (params.kitState);

        set ("bpm", 63, 7, 90.0f);
        EXPECT_FLOAT_EQ (mapping (63, 7).bpm, 90.0f);   // stored all the same

        mapping (63, 7).path = "/samples/snare.wav";
        set ("tune", 63, 7, 0.7f);
        set ("reversenabled", 63, 7, 1.0f);
        set ("normalizesample", 63, 7, 1.0f);

        EXPECT_TRUE (requests.names.isEmpty());
    }

    // Stands for the audio thread applying a controller value at once during an offline render.
    void changeOnAnotherThread (KivMappingParamListener& listener, const juce::String& id, float value)
    {
        struct OfflineRender : juce::Thread
        {
            OfflineRender (KivMappingParamListener& l, const juce::String& i, float v)
                : juce::Thread ("offline render"), listener (l), id (i), value (v) {}

            void run() override { listener.parameterChanged (id, value); }

            KivMappingParamListener& listener;
            juce::String id;
            float value;
        } render (listener, id, value);

        render.startThread();
        ASSERT_TRUE (render.waitForThreadToExit (60000));
    }

    TEST_F (MappingListener, AChangeOffTheMessageThreadReloadsOnTheMessageThread)
    {
        // This listener is not registered, so only the direct call from the other thread reaches
        // it. The value must be stored at once, but no path may be written yet.
        auto listener = makeListener (2, 1);
        mapping (2, 1).path = "/samples/hat.wav";
        SampleRequests requests (params.kitState);

        changeOnAnotherThread (*listener, makeMappingParameterId ("bpm", 2, 1), 140.0f);

        EXPECT_FLOAT_EQ (mapping (2, 1).bpm, 140.0f);
        EXPECT_TRUE (requests.names.isEmpty());

        // The reload is flagged; the engine's timer hands the flagged work over on the message
        // thread.
        deliverPendingMessages();
        // Only after the queue is delivered and deliverPendingWork is called on this thread may
        // the pathmap0201 request appear.
        listener->deliverPendingWork();
        EXPECT_EQ (requests.names, juce::StringArray ("pathmap0201"));
    }

    TEST_F (MappingListener, AReloadStillPendingWhenTheListenerGoesIsDropped)
    {
        // The reload is flagged from the other thread and the listener is then destroyed.
        // Delivering the queue afterwards must write nothing.
        auto listener = makeListener (2, 1);
        mapping (2, 1).path = "/samples/hat.wav";
        SampleRequests requests (params.kitState);

        changeOnAnotherThread (*listener, makeMappingParameterId ("offlinepitch", 2, 1), 5.0f);
        listener.reset();

        deliverPendingMessages();
        EXPECT_TRUE (requests.names.isEmpty());
    }

    TEST_F (MappingListener, ATempoChangeReloadsStretchedSamplesOnceWithoutUndoSteps)
    {
        // Stretching is enabled before the path is set and the undo history is cleared.
        // hostTempoChanged must then return true, write one request, and leave nothing to undo.
        auto listener = makeListener (63, 7);
        listener->addOwnParameterIds();
        set ("stretchenabled", 63, 7, 1.0f);
        mapping (63, 7).path = "/samples/loop 90.wav";
        params.undoManager.clearUndoHistory();
        SampleRequests requests (params.kitState);

        EXPECT_TRUE (listener->hostTempoChanged());

        EXPECT_EQ (requests.names, juce::StringArray ("pathmap6307"));
        EXPECT_FALSE (params.undoManager.canUndo());
    }

    TEST_F (MappingListener, ATempoChangeLeavesUnstretchedOrEmptyMappingsAlone)
    {
        // One mapping has a path but no stretching, and the other has stretching but no path. Both
        // must report false and request nothing.
        auto unstretched = makeListener (1, 0);
        auto empty = makeListener (1, 1);
        unstretched->addOwnParameterIds();
        empty->addOwnParameterIds();
        mapping (1, 0).path = "/samples/one shot.wav";
        set ("stretchenabled", 1, 1, 1.0f);
        SampleRequests requests (params.kitState);

        EXPECT_FALSE (unstretched->hostTempoChanged());
        EXPECT_FALSE (empty->hostTempoChanged());
        EXPECT_TRUE (requests.names.isEmpty());
    }
}
