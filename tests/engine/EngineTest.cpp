/*
 * Exercises Engine against recording fakes. The sampler, preset processor and pad-applying
 * processor record what the engine asks of them, and ActionMessageLog captures its broadcasts and
 * runs the message queue by hand. Most tests share one EngineParts and Engine built once per
 * suite, and EngineTest::SetUp returns the switches, triggers, MIDI map, voices, mappings and
 * recorders to a known state before each test. Parameters reach the engine either through
 * parameterChanged directly or through setValueNotifyingHost on Params and the engine's listeners.
 * Preset steps and broadcasts arrive later on the message queue, so those tests run the queue
 * until a condition holds or until the pending timers have fired.
 */
#include "engine/Engine.h"
#include "engine/voice/KivVoice.h"
#include "engine/voice/KivVoiceGroupProcessor.h"
#include "model/KivConstants.h"
#include "model/KivPad.h"
#include "model/params/AudioProcessorDummy.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "model/samples/KivSamplePath.h"
#include "support/ActionMessageLog.h"
#include "support/FakePresetProcessor.h"
#include "support/PadApplyingProcessor.h"
#include "support/RecordingEngineSampler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
    namespace Message = KivConstants::Message;

    // Timers and broadcasts arrive through the message queue; the tests run it by hand.
    bool runMessageLoopUntil (std::function<bool()> condition)
    {
        return ActionMessageLog::runUntil (std::move (condition));
    }

    // Runs the message loop until every timer started so far has fired, so that a test can show
    // that a step did not happen.
    void runMessageLoopPastPendingTimers()
    {
        // Fails the calling test if the earlier timers never fire.
        ASSERT_TRUE (ActionMessageLog::runUntilEarlierTimersFired());
    }

    // Members are built in declaration order, so host exists before the params built on it, and
    // sampler exists before the message log that takes it.
    struct EngineParts
    {
        AudioProcessorDummy host;
        Params params { host };
        RecordingEngineSampler sampler;
        ActionMessageLog messages { sampler };
        FakePresetProcessor presets;
        PadApplyingProcessor processor;
    };

    // Building the kit's 47000 parameters and their listeners takes a while, so the tests of a
    // suite share one kit; each test starts from the same recorders, switches and triggers.
    class EngineTest : public ::testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            // The engine is built after the kit because it keeps references into the kit's
            // sampler, params, presets and processor.
            kit = std::make_unique<EngineParts>();
            sharedEngine = std::make_unique<Engine> (kit->sampler, kit->params, kit->presets, kit->processor);
        }

        static void TearDownTestSuite()
        {
            // The engine goes first so its listeners are gone before the params and sampler it
            // listens to are destroyed.
            sharedEngine.reset();
            kit.reset();
        }

        void SetUp() override
        {
            // These go through the host-notifying path, so the engine's listeners see each switch
            // turned off as a real change.
            for (auto id : { "midilearn", "midiclear", "midiclock", "panelmode" })
                setParameter (id, 0.0f);

            // Both triggers are set to 0 so that the next 1 a test sends is a rising edge.
            engine.parameterChanged ("presetup", 0.0f);
            engine.parameterChanged ("presetdown", 0.0f);
            engine.midiMap.clear();

            // Released voices leave their group's list at its next note-on; no pad answers note 0.
            for (auto& group : engine.voiceGroups)
            {
                group->resetVoices();
                group->noteOn (0, 100, false);
            }

            // Covers 64 pads with 8 mappings each. Clearing stretch and path means the tempo tests
            // find only the mappings they set themselves.
            for (int p = 0; p < 64; ++p)
            {
                for (int m = 0; m < 8; ++m)
                {
                    auto& mapping = parts.sampler.getMapping (p, m);
                    mapping.stretchenabled = 0.0f;
                    mapping.path = {};
                }
            }

            // Delivers the broadcasts caused by the resets above before the log is cleared, so a
            // test's counts start at zero.
            ActionMessageLog::deliverPending();
            parts.messages.messages.clear();
            parts.sampler.loads.clear();
            parts.presets.loadedPaths.clear();
            parts.presets.presetPath = {};
            parts.presets.presetFolder = {};
            parts.processor.applied.clear();
        }

        void setParameter (const juce::String& id, float normalised)
        {
            parts.params.getParameter (id)->setValueNotifyingHost (normalised);
        }

        // Reads one slot of the engine's performance block.
        float slot (int index) const { return engine.performance[index]; }

        static inline std::unique_ptr<EngineParts> kit;
        static inline std::unique_ptr<Engine> sharedEngine;

        // Bound when each test object is made, which is after SetUpTestSuite has filled the shared
        // statics.
        EngineParts& parts = *kit;
        Engine& engine = *sharedEngine;
    };

    //==============================================================================
    TEST (EngineConstruction, AppliesTheStoredGlobalsAndBroadcastsTheVisiblePadsOnce)
    {
        EngineParts parts;
        // The view state is set to 32 before construction. The expectation below shows the engine
        // replaces it with 16 taken from the parameters.
        parts.sampler.viewState.numberOfVisiblePads = 32;

        Engine engine (parts.sampler, parts.params, parts.presets, parts.processor);

        EXPECT_EQ (parts.sampler.viewState.numberOfVisiblePads, 16);
        // Checks the sample rate the engine holds straight after construction.
        EXPECT_FLOAT_EQ (engine.sampleRate, 2000.0f);
        EXPECT_FLOAT_EQ (engine.performance[KivPerformanceBlock::masterGainIndex],
                         juce::square (1.333333f * parts.params.getParameterRealValue ("volume")));

        // Waits for the broadcast, then delivers anything else pending, so the count of 1 shows
        // that construction sent it once and not once per parameter applied.
        ASSERT_TRUE (parts.messages.waitFor (Message::numberOfPadsChanged));
        ActionMessageLog::deliverPending();
        EXPECT_EQ (parts.messages.countOf (Message::numberOfPadsChanged), 1);

        // The last parameter taken at construction is the last one created.
        ASSERT_NE (engine.midiMap.getLastChangedParameterId(), nullptr);
        EXPECT_EQ (*engine.midiMap.getLastChangedParameterId(), "presetup");
    }

    TEST (EngineConstruction, ListenersAreGoneAfterDestruction)
    {
        EngineParts parts;
        auto engine = std::make_unique<Engine> (parts.sampler, parts.params, parts.presets, parts.processor);
        // Destroying the engine before these changes: if any listener were still attached, the
        // sample path would turn into a recorded load.
        engine.reset();

        parts.params.setParameterValue ("volume", 0.3f);
        parts.params.setParameterValue ("volumemap0503", 0.3f);
        parts.params.setSamplePath (1, 1, "/gone.wav", false, false, false, false);

        EXPECT_TRUE (parts.sampler.loads.empty());
    }

    //==============================================================================
    struct GlobalCase
    {
        const char* id;
        float value;
        int slot;
        float expected;
    };

    class EnginePerformanceValues : public EngineTest, public ::testing::WithParamInterface<GlobalCase> {};

    TEST_P (EnginePerformanceValues, LandInTheirSlotOfTheBlock)
    {
        const auto& c = GetParam();
        // Calls parameterChanged directly, so only the engine's handling is tested, not the
        // parameter's own range.
        engine.parameterChanged (c.id, c.value);
        EXPECT_NEAR (slot (c.slot), c.expected, 1.0e-6f);
    }

    // The master gain slot is the square of 1.333333 times the volume. For 0.75 that is 0.99999975
    // squared, about 0.9999995. For 1.0 it is about 1.777777, and for 0.5 it is 0.6666665 squared,
    // about 0.4444442. Slots 0, 5 and 11 take the value as it is, while slot 6 maps 0.5 to 0 and 0
    // to -1.
    INSTANTIATE_TEST_SUITE_P (Table, EnginePerformanceValues, ::testing::Values (
        GlobalCase { "volume",        0.75f, KivPerformanceBlock::masterGainIndex, 0.9999995f },
        GlobalCase { "volume",        1.0f,  KivPerformanceBlock::masterGainIndex, 1.7777770f },
        GlobalCase { "volume",        0.5f,  KivPerformanceBlock::masterGainIndex, 0.4444442f },
        GlobalCase { "performance00", 0.25f, 0,  0.25f },
        GlobalCase { "performance05", 0.5f,  5,  0.5f },
        GlobalCase { "performance06", 0.5f,  6,  0.0f },
        GlobalCase { "performance06", 0.0f,  6, -1.0f },
        GlobalCase { "performance11", 1.0f,  11, 1.0f }));

    struct VisiblePadsCase
    {
        float mode;
        int expectedPads;
    };

    class EngineVisiblePads : public EngineTest, public ::testing::WithParamInterface<VisiblePadsCase> {};

    TEST_P (EngineVisiblePads, FollowTheModeAndAreBroadcast)
    {
        const auto& c = GetParam();
        // With a pad count already in place, the broadcast is still expected exactly once for each
        // mode change.
        engine.parameterChanged ("numberofpadsmode", c.mode);

        EXPECT_EQ (parts.sampler.viewState.numberOfVisiblePads, c.expectedPads);
        ASSERT_TRUE (parts.messages.waitFor (Message::numberOfPadsChanged));
        ActionMessageLog::deliverPending();
        EXPECT_EQ (parts.messages.countOf (Message::numberOfPadsChanged), 1);
    }

    // Modes 0, 1 and 2 give 16, 32 and 64 pads. 1.9 gives 32, so the mode is cut down rather than
    // rounded, and 3, outside the three modes, falls back to 16.
    INSTANTIATE_TEST_SUITE_P (Table, EngineVisiblePads, ::testing::Values (
        VisiblePadsCase { 0.0f, 16 }, VisiblePadsCase { 1.0f, 32 }, VisiblePadsCase { 2.0f, 64 },
        VisiblePadsCase { 1.9f, 32 }, VisiblePadsCase { 3.0f, 16 }));

    //==============================================================================
    TEST_F (EngineTest, PadAndMappingParametersLeaveTheGlobalsAlone)
    {
        const auto gain = slot (KivPerformanceBlock::masterGainIndex);
        const auto pads = parts.sampler.viewState.numberOfVisiblePads.load();

        setParameter ("volumepad05", 0.9f);
        setParameter ("volumemap0503", 0.9f);

        EXPECT_EQ (slot (KivPerformanceBlock::masterGainIndex), gain);
        EXPECT_EQ (parts.sampler.viewState.numberOfVisiblePads, pads);
        // Pad and mapping parameters still count as the last changed parameter; the one set last,
        // the mapping's, is what MIDI learn would take.
        EXPECT_EQ (*engine.midiMap.getLastChangedParameterId(), "volumemap0503");
    }

    TEST_F (EngineTest, PanelModeSetsTheStoresFlag)
    {
        engine.parameterChanged ("panelmode", 1.0f);
        EXPECT_TRUE (parts.params.panelMidiMode.load());
        // 0.49 already counts as off.
        engine.parameterChanged ("panelmode", 0.49f);
        EXPECT_FALSE (parts.params.panelMidiMode.load());
    }

    struct VoiceGroupCase
    {
        float value;
        int expected;
    };

    class EngineVoiceGroups : public EngineTest, public ::testing::WithParamInterface<VoiceGroupCase> {};

    TEST_P (EngineVoiceGroups, TakeRoundedVoiceLimitAndPlayMode)
    {
        const auto& c = GetParam();
        // The same value goes to the voice limit of the first group shown and the play mode of the
        // last, 63, so both ends of the group range are covered.
        engine.parameterChanged (makeVoiceGroupParameterId ("voices", 3), c.value);
        engine.parameterChanged (makeVoiceGroupParameterId ("robin", 63), c.value);

        EXPECT_EQ (engine.voiceGroups[3]->getVoiceLimit(), c.expected);
        EXPECT_EQ (engine.voiceGroups[63]->getPlayMode(), c.expected);
    }

    // Both settings round to the nearest whole number: 1.6 gives 2 and 1.4 gives 1. 0 and 15 pass
    // unchanged.
    INSTANTIATE_TEST_SUITE_P (Table, EngineVoiceGroups, ::testing::Values (
        VoiceGroupCase { 1.6f, 2 }, VoiceGroupCase { 1.4f, 1 }, VoiceGroupCase { 0.0f, 0 }, VoiceGroupCase { 15.0f, 15 }));

    // A changed voice limit releases the group's voices at the next note event; the same limit
    // set again must not, or every automation pass would cut the kit's notes.
    TEST_F (EngineTest, VoiceLimitSetToItsOwnValueReleasesNothing)
    {
        auto& group = *engine.voiceGroups[0];
        const auto voices = makeVoiceGroupParameterId ("voices", 0);
        const auto note = parts.sampler.getPad (0).midikey.load();

        engine.parameterChanged (voices, 4.0f);
        // Applies the pending limit before the note, so the change of limit does not cancel the
        // note it is about to test.
        group.applyVoiceCountChange();
        group.noteOn (note, 100, false);
        ASSERT_EQ (group.getNumActiveVoices(), 1);
        auto& voice = *group.getActiveVoice (0);
        ASSERT_GE (voice.fadeLevel, 0.0f) << "the note waits to start";

        // 4.2 rounds to 4, the limit already set, so the queued note must stay. 5.0 is a real
        // change, and the queued note's fadeLevel drops below zero.
        engine.parameterChanged (voices, 4.2f);
        group.applyVoiceCountChange();
        EXPECT_GE (voice.fadeLevel, 0.0f);
        EXPECT_TRUE (voice.pending.gate);

        engine.parameterChanged (voices, 5.0f);
        group.applyVoiceCountChange();
        EXPECT_LT (voice.fadeLevel, 0.0f) << "a new limit cancels the queued note";

        // The groups are shared by the whole suite, so the voice is cleared here.
        group.resetVoices();
    }

    TEST_F (EngineTest, VoiceGroupIdentifiersThatDoNotParseAreIgnored)
    {
        const auto limit = engine.voiceGroups[0]->getVoiceLimit();

        // None of these three ids may be taken as a voice group setting; group 0's limit must stay
        // as it was.
        engine.parameterChanged ("voicesvoicegroupparam99", 7.0f);
        engine.parameterChanged ("voicegroupparam00", 7.0f);
        engine.parameterChanged ("voicesgroup00", 7.0f);

        EXPECT_EQ (engine.voiceGroups[0]->getVoiceLimit(), limit);
    }

    //==============================================================================
    TEST_F (EngineTest, MidiClearEmptiesTheMapOnEveryChange)
    {
        engine.midiMap.setControllerParameterId (1, "volume");
        engine.midiMap.setControllerParameterId (127, "tunemap0000");

        // The map is cleared on the move to 1 and again on the move back to 0, so every change
        // clears it, not only a rising edge.
        setParameter ("midiclear", 1.0f);
        EXPECT_EQ (engine.midiMap.getControllerParameterId (1), nullptr);
        EXPECT_EQ (engine.midiMap.getControllerParameterId (127), nullptr);

        engine.midiMap.setControllerParameterId (64, "volume");
        setParameter ("midiclear", 0.0f);
        EXPECT_EQ (engine.midiMap.getControllerParameterId (64), nullptr);
    }

    TEST_F (EngineTest, MidiLearnBindsItselfBeforeAnyOtherParameterMoves)
    {
        // Turning learn on makes "midilearn" itself the last changed parameter. That is why the
        // first controller learned binds to it until another parameter moves.
        setParameter ("midilearn", 1.0f);
        EXPECT_TRUE (engine.midiMap.learnEnabled.load());

        engine.midiMap.learnController (20);
        ASSERT_NE (engine.midiMap.getControllerParameterId (20), nullptr);
        EXPECT_EQ (*engine.midiMap.getControllerParameterId (20), "midilearn");

        setParameter ("tunemap0302", 0.7f);
        engine.midiMap.learnController (21);
        EXPECT_EQ (*engine.midiMap.getControllerParameterId (21), "tunemap0302");

        // With learn off, learnController binds nothing.
        setParameter ("midilearn", 0.0f);
        engine.midiMap.learnController (22);
        EXPECT_EQ (engine.midiMap.getControllerParameterId (22), nullptr);
    }

    TEST_F (EngineTest, MidiLockFollowsItsParameter)
    {
        setParameter ("midiclock", 1.0f);
        EXPECT_TRUE (engine.midiMap.mappingLocked.load());
        setParameter ("midiclock", 0.0f);
        EXPECT_FALSE (engine.midiMap.mappingLocked.load());
    }

    // Parameters move on one thread (as host automation does) while the audio thread learns and
    // reads the map; every text it reads must be alive.
    TEST_F (EngineTest, LearningWhileParametersMoveOnAnotherThreadReadsOnlyLiveTexts)
    {
        // Learn is switched on directly so the parameter thread below is the only source of
        // parameter changes.
        engine.midiMap.learnEnabled = true;
        std::atomic<bool> stop { false };

        std::thread automation ([this, &stop]
        {
            for (int round = 0; round < 3000; ++round)
            {
                // Over 3000 rounds the thread cycles through all 64 pads and 8 mappings, changing
                // the last changed id on each round.
                const auto pad = round % 64;
                parts.params.getParameter (makePadParameterId ("pan", pad))->setValueNotifyingHost ((float) (round % 100) / 100.0f);
                parts.params.getParameter (makeMappingParameterId ("tune", pad, round % 8))->setValueNotifyingHost ((float) (round % 50) / 50.0f);
            }

            stop = true;
        });

        int badReads = 0;
        long reads = 0;

        while (! stop.load())
        {
            for (int cc = 0; cc < KivMidiMap::numControllers; ++cc)
            {
                engine.midiMap.learnController (cc);

                if (const auto* id = engine.midiMap.getControllerParameterId (cc))
                {
                    ++reads;
                    // Every id read back from the map must still name an existing parameter.
                    badReads += parts.params.getParameter (*id) != nullptr ? 0 : 1;
                }
            }
        }

        automation.join();
        EXPECT_EQ (badReads, 0);
        // Shows that the loop learned at least once before the thread finished, so the zero bad
        // reads mean something.
        EXPECT_GT (reads, 0);
    }

    //==============================================================================
    class EnginePresets : public EngineTest
    {
    protected:
        void SetUp() override
        {
            EngineTest::SetUp();
            folder.createDirectory();
            // The fake preset processor reports this folder as its preset folder. Each test gets
            // its own folder through the Uuid in its name.
            parts.presets.presetFolder = folder.getFullPathName();

            // The three names let the order of stepping be seen: plain text order would put name10
            // before name2.
            for (auto name : { "name10.kivbeat", "name2.kivbeat", "name1.kivbeat" })
                folder.getChildFile (name).replaceWithText ("<kivbeat/>");
        }

        void TearDown() override { folder.deleteRecursively(); }

        juce::String pathOf (const char* name) const { return folder.getChildFile (name).getFullPathName(); }

        juce::StringArray pathsOf (std::initializer_list<const char*> names) const
        {
            juce::StringArray paths;
            for (auto* name : names)
                paths.add (pathOf (name));
            return paths;
        }

        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("kiv-engine-presets-" + juce::Uuid().toString()) };
    };

    TEST_F (EnginePresets, PresetUpStepsOncePerRisingEdge)
    {
        // With no current preset, stepping up loads name1 first.
        engine.parameterChanged ("presetup", 1.0f);
        ASSERT_TRUE (runMessageLoopUntil ([this] { return ! parts.presets.loadedPaths.isEmpty(); }));
        EXPECT_EQ (parts.presets.loadedPaths, pathsOf ({ "name1.kivbeat" }));

        // The fake does not follow what it loaded, so the test sets the current preset by hand.
        parts.presets.presetPath = pathOf ("name1.kivbeat");
        engine.parameterChanged ("presetup", 1.0f);
        // Runs until every timer started so far has fired, so a step that did not happen stays
        // unseen.
        runMessageLoopPastPendingTimers();
        EXPECT_EQ (parts.presets.loadedPaths.size(), 1) << "a held trigger does not step again";

        engine.parameterChanged ("presetup", 0.0f);
        engine.parameterChanged ("presetup", 1.0f);
        ASSERT_TRUE (runMessageLoopUntil ([this] { return parts.presets.loadedPaths.size() > 1; }));
        runMessageLoopPastPendingTimers();
        // After name1 comes name2, not name10, so the numbers in the names are compared as
        // numbers.
        EXPECT_EQ (parts.presets.loadedPaths, pathsOf ({ "name1.kivbeat", "name2.kivbeat" }));
    }

    TEST_F (EnginePresets, OppositeEdgesWithinTheDelayStepOnceTheLaterWay)
    {
        // From name2, an up edge and then a down edge sent before the delay passes. Only one step
        // is taken, down to name1.
        parts.presets.presetPath = pathOf ("name2.kivbeat");

        engine.parameterChanged ("presetup", 1.0f);
        engine.parameterChanged ("presetdown", 1.0f);
        ASSERT_TRUE (runMessageLoopUntil ([this] { return ! parts.presets.loadedPaths.isEmpty(); }));
        runMessageLoopPastPendingTimers();

        EXPECT_EQ (parts.presets.loadedPaths, pathsOf ({ "name1.kivbeat" }));
    }

    TEST_F (EnginePresets, PresetDownBeforeTheFirstPresetDoesNothing)
    {
        // presetPath is still empty here, so the down edge has no current preset to step from.
        engine.parameterChanged ("presetdown", 1.0f);
        runMessageLoopPastPendingTimers();
        EXPECT_TRUE (parts.presets.loadedPaths.isEmpty());

        // The same edge from the second preset does step, so the one above was really taken.
        parts.presets.presetPath = pathOf ("name2.kivbeat");
        engine.parameterChanged ("presetdown", 0.0f);
        engine.parameterChanged ("presetdown", 1.0f);
        ASSERT_TRUE (runMessageLoopUntil ([this] { return ! parts.presets.loadedPaths.isEmpty(); }));
        EXPECT_EQ (parts.presets.loadedPaths, pathsOf ({ "name1.kivbeat" }));
    }

    //==============================================================================
    TEST_F (EngineTest, SamplePathPropertiesBecomeSampleLoads)
    {
        // The first three flags reach the recorded load in their order; the fourth is not part of
        // Load.
        parts.params.setSamplePath (5, 3, "/kit/snare.wav", true, false, true, false);
        // An empty path still becomes a load, here for the last pad and mapping of the kit.
        parts.params.setSamplePath (63, 7, {}, false, true, false, true);

        const std::vector<RecordingEngineSampler::Load> expected {
            { "/kit/snare.wav", 5, 3, true, false, true },
            { "", 63, 7, false, true, false } };
        EXPECT_EQ (parts.sampler.loads, expected);
    }

    TEST_F (EngineTest, OtherPathPropertiesAreIgnored)
    {
        // ValueTree copies share one tree, so these properties land in the kit state that the
        // engine listens to.
        auto state = parts.params.kitState;
        // The right id, but a plain string rather than a KivSamplePath.
        state.setProperty (makeMappingParameterId ("path", 1, 1), "/not/a/request.wav", nullptr);
        // The next three have a wrong name, pad 99 and mapping -1.
        state.setProperty ("pathology", new KivSamplePath ("/x.wav"), nullptr);
        state.setProperty ("pathmap9907", new KivSamplePath ("/x.wav"), nullptr);
        state.setProperty ("pathmap01-1", new KivSamplePath ("/x.wav"), nullptr);

        EXPECT_TRUE (parts.sampler.loads.empty());
    }

    TEST_F (EngineTest, PadSnapshotsAreAppliedThroughTheProcessorAndAnnounced)
    {
        KivPad edited;
        edited.index = 7;
        edited.name = "Snare";
        // Storing a pad state is applied synchronously through the processor; only the
        // announcement waits for the message queue.
        parts.params.storePadState (edited, nullptr);

        ASSERT_EQ (parts.processor.applied.size(), 1u);
        EXPECT_EQ (parts.processor.applied[0]->index.load(), 7);
        EXPECT_EQ (parts.processor.applied[0]->name, "Snare");

        ASSERT_TRUE (parts.messages.waitFor (Message::padCopied));
        ActionMessageLog::deliverPending();
        EXPECT_EQ (parts.messages.countOf (Message::padCopied), 1);
    }

    TEST_F (EngineTest, ClearedPadSnapshotChangesNothingAndSaysNothing)
    {
        // A void var clears the snapshot. Nothing is applied, and the test below shows it posts no
        // padCopied message.
        parts.params.kitState.setProperty (makePadParameterId ("padstate", 4), juce::var(), nullptr);
        EXPECT_TRUE (parts.processor.applied.empty());

        // A stored snapshot after it is announced; anything the cleared one had posted comes first.
        KivPad edited;
        edited.index = 5;
        parts.params.storePadState (edited, nullptr);
        ASSERT_TRUE (parts.messages.waitFor (Message::padCopied));
        ActionMessageLog::deliverPending();

        EXPECT_EQ (parts.messages.countOf (Message::padCopied), 1);
        ASSERT_EQ (parts.processor.applied.size(), 1u);
        EXPECT_EQ (parts.processor.applied[0]->index.load(), 5);
    }

    //==============================================================================
    TEST_F (EngineTest, TempoChangeReloadsEachStretchedSampleOnceWithoutAnUndoStep)
    {
        auto& stretched = parts.sampler.getMapping (2, 1);
        // Only mappings that have stretch on and a path are reloaded. The mapping (4, 0) without a
        // sample and the plain (5, 7) without stretch must be skipped.
        stretched.stretchenabled = 1.0f;
        stretched.path = "/kit/loop.wav";

        auto& stretchedWithoutSample = parts.sampler.getMapping (4, 0);
        stretchedWithoutSample.stretchenabled = 1.0f;

        auto& plain = parts.sampler.getMapping (5, 7);
        plain.path = "/kit/kick.wav";

        auto& lastOfKit = parts.sampler.getMapping (63, 7);
        lastOfKit.stretchenabled = 1.0f;
        lastOfKit.path = "/kit/pad.wav";

        // Starting from an empty history with an open transaction means any undoable change made
        // during the reload would show in canUndo.
        parts.params.undoManager.clearUndoHistory();
        parts.params.undoManager.beginNewTransaction();

        engine.hostTempoChanged();

        const std::vector<RecordingEngineSampler::Load> expected {
            { "/kit/loop.wav", 2, 1, false, true, false },
            { "/kit/pad.wav", 63, 7, false, true, false } };
        EXPECT_EQ (parts.sampler.loads, expected);
        EXPECT_FALSE (parts.params.undoManager.canUndo());
        // The stretch flag was set on the sampler's mapping, so the parameter must still hold its
        // default.
        EXPECT_EQ (parts.params.getParameterValue (makeMappingParameterId ("stretchenabled", 2, 1)),
                   parts.params.getParameter (makeMappingParameterId ("stretchenabled", 2, 1))->getDefaultValue())
            << "the stretch switch itself is not touched";
    }

    TEST_F (EngineTest, FlaggedTempoChangesCollapseIntoOneReload)
    {
        auto& stretched = parts.sampler.getMapping (0, 0);
        stretched.stretchenabled = 1.0f;
        stretched.path = "/kit/loop.wav";

        // Two notifications before any delivery: the work must run once no matter how many
        // notifications came in.
        engine.notifyTempoChanged();
        engine.notifyTempoChanged();
        EXPECT_TRUE (parts.sampler.loads.empty()) << "the audio thread only raises a flag";

        engine.deliverPendingWork();
        engine.deliverPendingWork();
        EXPECT_EQ (parts.sampler.loads.size(), 1u);
    }

    TEST_F (EngineTest, ActiveVoicesAreGatheredGroupByGroup)
    {
        engine.collectActiveVoices();
        EXPECT_TRUE (engine.activeVoices.isEmpty()) << "no note has been played yet";

        // Moves pad 1 into group 5, so the two notes land in different groups.
        parts.params.setPadParameter ("voicegroup", 1, 5.0f);
        const auto noteOfPad0 = parts.sampler.getPad (0).midikey.load();
        const auto noteOfPad1 = parts.sampler.getPad (1).midikey.load();

        // As the block processing hands a note-on to every group; pad 1 (group 5) goes first.
        for (auto note : { noteOfPad1, noteOfPad0 })
        {
            for (auto& group : engine.voiceGroups)
                group->applyVoiceCountChange();
            for (auto& group : engine.voiceGroups)
                group->noteOn (note, 100, false);
        }

        engine.collectActiveVoices();

        ASSERT_EQ (engine.activeVoices.size(), 2);
        EXPECT_EQ (engine.activeVoices[0], engine.voiceGroups[0]->getActiveVoice (0));
        EXPECT_EQ (engine.activeVoices[1], engine.voiceGroups[5]->getActiveVoice (0));

        // Puts the shared groups and pad 1's group back for the tests that follow.
        for (auto& group : engine.voiceGroups)
            group->resetVoices();
        parts.params.setPadParameter ("voicegroup", 1, 0.0f);
    }
}
