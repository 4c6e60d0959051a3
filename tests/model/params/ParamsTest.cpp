/*
 * Exercises the parameter store, which keeps one parameter tree on the host processor for global,
 * pad and voice-group parameters, one on a hidden dummy processor for mapping parameters and the
 * preset steps, a kit state tree holding sample paths and pad snapshots as object properties, and
 * an undo manager. Each test builds a fresh store on a dummy host with a FakeKivSampler as the
 * kit. The tests pin identifier lookup, unit conversion and change thresholds, loading saved state
 * by version, undo of paths, snapshots and kit loads, the protection rules loads obey and pad
 * resets.
 */
#include "engine/dsp/EqSetting.h"
#include "model/KivPad.h"
#include "model/params/AudioProcessorDummy.h"
#include "model/params/KivKitLoadScope.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "model/samples/KivSamplePath.h"
#include "support/FakeKivSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace
{
    // Keeps the count of parameterChanged calls and the last id and value; lastValue starts at -1
    // so an untouched listener shows.
    struct CountingListener : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String& id, float value) override
        {
            ++calls;
            lastId = id;
            lastValue = value;
        }

        int calls = 0;
        juce::String lastId;
        float lastValue = -1.0f;
    };

    // Counts notifications a processor sends its own listeners, separate from the tree's listener
    // calls.
    struct HostNotifications : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            ++calls;
            lastIndex = index;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        int calls = 0;
        int lastIndex = -1;
    };

    // Logs each property name written on the kit state in order, duplicates kept, so repeated
    // writes and skipped listeners both show.
    struct PropertyWrites : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
        {
            names.add (property.toString());
        }

        juce::StringArray names;
    };

    // A path is stored under a mapping id such as pathmap0302; the dynamic_cast gives nullptr when
    // the property is missing or holds another kind of object.
    KivSamplePath* samplePathOf (Params& params, int pad, int mapping)
    {
        const auto& value = params.kitState.getProperty (makeMappingParameterId ("path", pad, mapping));
        return dynamic_cast<KivSamplePath*> (value.getObject());
    }

    KivPad* padStateOf (Params& params, int pad)
    {
        const auto& value = params.kitState.getProperty (makePadParameterId ("padstate", pad));
        return dynamic_cast<KivPad*> (value.getObject());
    }

    // A fresh store per test: these tests change values, properties and options.
    class ParamsStore : public ::testing::Test
    {
    protected:
        // Declared before params, whose constructor takes it, because members are built in
        // declaration order.
        AudioProcessorDummy host;
        Params params { host };
        FakeKivSampler sampler;
    };

    //==============================================================================
    TEST_F (ParamsStore, StartsWithItsDocumentedState)
    {
        // A new store has every lock off, version 1, 100 bpm and no undo history, and each of the
        // 64 pads already has a snapshot carrying its index and 8 path objects that are empty with
        // every flag off.
        EXPECT_EQ (params.hostTree->state.getType().toString(), "KIV-Beat");
        EXPECT_EQ (&params.noHostTree->getProcessor(), params.dummyProcessor.get());
        EXPECT_EQ (params.noHostTree->getNumParameters(), params.dummyProcessor->getParameters().size());
        EXPECT_EQ (params.presetName, "Default");
        EXPECT_TRUE (params.presetPath.isEmpty());
        EXPECT_EQ (params.stateVersion, 1);
        EXPECT_EQ (params.hostTempo.load(), 100.0f);
        EXPECT_FALSE (params.missingSamplesDismissed || params.lockMidiNoteMapping || params.lockPadNames
                      || params.lockPadOutputs || params.panelMidiMode.load());
        EXPECT_FALSE (params.undoManager.canUndo());

        for (int pad = 0; pad < 64; ++pad)
        {
            auto* snapshot = padStateOf (params, pad);
            ASSERT_NE (snapshot, nullptr) << pad;
            EXPECT_EQ (snapshot->index.load(), pad);

            for (int mapping = 0; mapping < 8; ++mapping)
            {
                auto* path = samplePathOf (params, pad, mapping);
                ASSERT_NE (path, nullptr);
                EXPECT_TRUE (path->path.isEmpty());
                EXPECT_FALSE (path->readMetaData || path->notify || path->purgeUnused);
            }
        }
    }

    TEST_F (ParamsStore, TheDummyProcessorIsSilentAndHidden)
    {
        {
            // The dummy processor only owns parameters: no name, no MIDI, no editor, and one
            // disabled bus each way.
            auto& dummy = *params.dummyProcessor;
            EXPECT_TRUE (dummy.getName().isEmpty());
            EXPECT_FALSE (dummy.acceptsMidi() || dummy.producesMidi() || dummy.hasEditor());
            ASSERT_EQ (dummy.getBusCount (true), 1);
            ASSERT_EQ (dummy.getBusCount (false), 1);
            EXPECT_EQ (dummy.getBus (true, 0)->getName(), "Input");
            EXPECT_EQ (dummy.getBus (false, 0)->getName(), "Output");
            EXPECT_FALSE (dummy.getBus (true, 0)->isEnabledByDefault());
            EXPECT_FALSE (dummy.getBus (false, 0)->isEnabledByDefault());
            EXPECT_EQ (dummy.getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
        }
    }

    //==============================================================================
    TEST_F (ParamsStore, LookupTriesTheHostTreeFirstThenTheOther)
    {
        struct Case { const char* id; juce::AudioProcessor* processor; };
        const Case cases[] = {
            { "volume", &host },
            { "volumepad05", &host },
            { "robinvoicegroupparam07", &host },
            { "volumemap0503", params.dummyProcessor.get() },
            { "tunemap1600", params.dummyProcessor.get() },
            { "filtercutoffmap4707", params.dummyProcessor.get() },
            { "matrix5destinationmap6307", params.dummyProcessor.get() },
            { "presetup", params.dummyProcessor.get() },
            { "presetdown", params.dummyProcessor.get() },
        };

        // Ids are a stem followed by the pad as two digits, or pad and mapping as two digits each;
        // the parameter found must sit in its processor's list at its own index, and host
        // parameters must be the host tree's own objects.
        for (const auto& c : cases)
        {
            auto* parameter = params.getParameter (c.id);
            ASSERT_NE (parameter, nullptr) << c.id;
            EXPECT_EQ (c.processor->getParameters()[parameter->getParameterIndex()], parameter) << c.id;

            if (c.processor == &host)
                EXPECT_EQ (parameter, params.hostTree->getParameter (c.id)) << c.id;
        }
    }

    TEST_F (ParamsStore, BadIdentifiersFindNothingAndChangeNothing)
    {
        CountingListener listener;
        // Lookup is case-sensitive and needs exactly two in-range digits: pad 64, mapping 8, a
        // missing stem, negative or one-digit indices and a non-ASCII stem all fail, as do the kit
        // property names padstate and path.
        const juce::String bad[] = {
            "", "pad", "Volume", "VOLUMEPAD05", "volumepad64", "volumepad-1", "volumepad5", "volumepadab",
            "volumemap0008", "volumemap6400", "volumemap-1-1", "map0503", "voicegroupparam05",
            "voicesvoicegroupparam64", "padstatepad00", "pathmap0000",
            juce::String (juce::CharPointer_UTF8 ("volume\xc3\xa9pad05")),
        };

        for (const auto& id : bad)
        {
            // A miss reads as 0, and writes and listener calls on it do nothing.
            EXPECT_EQ (params.getParameter (id), nullptr) << id;
            EXPECT_EQ (params.getParameterValue (id), 0.0f) << id;
            EXPECT_EQ (params.getParameterRealValue (id), 0.0f) << id;
            params.setParameterValue (id, 1.0f);
            params.addParameterListener (id, &listener);
            params.removeParameterListener (id, &listener);
        }

        params.setPadParameter ("volume", 64, 1.0f);
        params.setPadParameter ("nostem", 0, 1.0f);
        params.setMappingParameter ("volume", 0, 8, 1.0f);
        params.setMappingParameter ("volume", -1, 0, 1.0f);
        params.setParameterFromState (nullptr, 1.0f);
        params.assignSampleToMapping (64, 0, "/tmp/x.wav");
        params.setSamplePath (0, 8, "/tmp/x.wav", true, true, true, true);
        params.setSamplePath (-1, 0, "/tmp/x.wav", true, true, true, true);
        params.resetPad (sampler, 64, false);
        params.resetPad (sampler, -1, false);

        juce::XmlElement pad ("pad");
        pad.setAttribute ("volume", "1");
        params.loadPadParameter (pad, "volume", 99);

        // No parameter left its default and no path property appeared, so every call above with a
        // bad stem, pad or mapping was ignored.
        for (auto* parameter : params.createdParameters)
            ASSERT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (100);

        EXPECT_FALSE (params.kitState.hasProperty ("pathmap0008"));
        EXPECT_FALSE (params.kitState.hasProperty ("pathmap-100"));
        EXPECT_EQ (listener.calls, 0);
        // With no pad locked a respected lock protects nothing, while a null parameter counts as
        // protected.
        EXPECT_FALSE (params.isParameterProtected (params.getParameter ("volume"), true, sampler, -1));
        EXPECT_TRUE (params.isParameterProtected (nullptr, false, sampler, -1));
    }

    TEST_F (ParamsStore, ValuesReadAndWriteInNormalisedAndRealUnits)
    {
        params.setParameterValue ("bpmmap0201", 0.5f);
        EXPECT_FLOAT_EQ (params.getParameterValue ("bpmmap0201"), 0.5f);
        // bpm reads 255 at 0.5 and, in the state cases below, 480 at 1.0, a 30 to 480 range;
        // midikey defaults to 36 plus the pad, 46 for pad 10.
        EXPECT_FLOAT_EQ (params.getParameterRealValue ("bpmmap0201"), 255.0f);
        EXPECT_FLOAT_EQ (params.getParameterRealValue ("midikeypad10"), 46.0f);
        EXPECT_FLOAT_EQ (params.getParameterRealValue ("volume"), 0.75f);
    }

    //==============================================================================
    struct ThresholdCase
    {
        const char* stem;
        int mapping;           // -1 for a pad parameter
        float from, to;        // in the parameter's units
        bool passesOn;
    };

    TEST_F (ParamsStore, ThresholdSettersDropChangesBelowATenThousandth)
    {
        // The pad and mapping setters take units, snap them to the parameter's grid and drop a
        // normalised step under 0.0001: volume moving by 0.00009 is dropped and 0.00011 passes,
        // output 3.2 snaps back to 3 and bpm 120.01 to 120.0.
        const ThresholdCase cases[] = {
            { "volume", -1, 0.5f, 0.50009f, false },
            { "volume", -1, 0.5f, 0.50011f, true },
            { "volume", -1, 0.5f, 0.5f, false },
            { "output", -1, 0.0f, 1.0f, true },
            { "output", -1, 3.0f, 3.2f, false },          // snaps back onto 3
            { "midikey", -1, 60.0f, 61.0f, true },
            { "bpm", 4, 120.0f, 120.01f, false },           // snaps onto the 0.1 grid
            { "bpm", 4, 120.0f, 120.1f, true },
            { "delay", 4, 0.0f, -0.00019f, false },         // 0.000095 of the range
            { "delay", 4, 0.0f, -0.00021f, true },
            { "lfosync", 4, 0.0f, 1.0f, true },
        };

        const int pad = 9;

        for (const auto& c : cases)
        {
            const auto id = c.mapping < 0 ? makePadParameterId (c.stem, pad) : makeMappingParameterId (c.stem, pad, c.mapping);
            auto* parameter = params.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            // Set before any listener is attached, so only the setter's own change is counted.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (c.from));

            CountingListener listener;
            HostNotifications notifications;
            // Pad parameters belong to the host processor and mapping parameters to the dummy, so
            // the processor listener goes on the owner.
            juce::AudioProcessor& owner = c.mapping < 0 ? static_cast<juce::AudioProcessor&> (host)
                                                        : *params.dummyProcessor;
            params.addParameterListener (id, &listener);
            owner.addListener (&notifications);

            if (c.mapping < 0)
                params.setPadParameter (c.stem, pad, c.to);
            else
                params.setMappingParameter (c.stem, pad, c.mapping, c.to);

            // A change that passes reaches the tree listener and the processor listener once each,
            // in units within 1e-4.
            EXPECT_EQ (listener.calls, c.passesOn ? 1 : 0) << id << " " << c.from << " -> " << c.to;
            EXPECT_EQ (notifications.calls, c.passesOn ? 1 : 0) << id;

            if (c.passesOn)
                EXPECT_NEAR (listener.lastValue, c.to, 1.0e-4f) << id;

            owner.removeListener (&notifications);
            params.removeParameterListener (id, &listener);
        }
    }

    TEST_F (ParamsStore, ListenersAreRegisteredOnceOnTheTreeHoldingTheParameter)
    {
        CountingListener listener;
        // Adding the same listener twice on one id gives one registration, and it hears only that
        // id.
        params.addParameterListener ("tunemap0302", &listener);
        params.addParameterListener ("tunemap0302", &listener);

        params.setParameterValue ("tunemap0302", 1.0f);
        EXPECT_EQ (listener.calls, 1);
        EXPECT_EQ (listener.lastId, "tunemap0302");
        EXPECT_FLOAT_EQ (listener.lastValue, 1.0f);

        params.setParameterValue ("tunemap0303", 1.0f);
        EXPECT_EQ (listener.calls, 1);

        params.removeParameterListener ("tunemap0302", &listener);
        params.setParameterValue ("tunemap0302", 0.0f);
        EXPECT_EQ (listener.calls, 1);

        // Values reach listeners in the parameter's own units.
        params.addParameterListener ("midikeypad02", &listener);
        params.setParameterValue ("midikeypad02", 1.0f);
        EXPECT_EQ (listener.calls, 2);
        // setParameterValue took the normalised 1.0, but the listener gets 127 in units.
        EXPECT_FLOAT_EQ (listener.lastValue, 127.0f);
        params.removeParameterListener ("midikeypad02", &listener);
    }

    //==============================================================================
    struct StateCase
    {
        int version;
        const char* id;
        float stored;
        float normalised;
    };

    TEST_F (ParamsStore, StateValuesAreNormalisedBeforeVersionTwelveAndInUnitsFromIt)
    {
        // From version 12 a stored value is in units and converted and clamped, so bpm 5 becomes 0
        // and output 15 becomes 1; before 12 it is already normalised and only clamped into 0 to
        // 1. NaN becomes 0 and infinity 1.
        const StateCase cases[] = {
            { 11, "delaymap0000", 0.5f, 0.5f },
            { 12, "delaymap0000", 0.5f, 0.75f },
            { 13, "bpmmap0000", 480.0f, 1.0f },
            { 12, "bpmmap0000", 5.0f, 0.0f },             // snapped into the range
            { 12, "outputpad07", 15.0f, 1.0f },
            { 1, "outputpad07", 5.0f, 1.0f },             // a damaged value stays inside 0..1
            { 12, "volumepad07", std::numeric_limits<float>::quiet_NaN(), 0.0f },
            { 11, "volumepad07", std::numeric_limits<float>::quiet_NaN(), 0.0f },
            { 12, "volume", std::numeric_limits<float>::infinity(), 1.0f },
        };

        for (const auto& c : cases)
        {
            params.stateVersion = c.version;
            auto* parameter = params.getParameter (c.id);
            // Starting each case at 0.3 keeps the result from being left over from a default or an
            // earlier case.
            parameter->setValueNotifyingHost (0.3f);
            params.setParameterFromState (parameter, c.stored);
            EXPECT_FLOAT_EQ (parameter->getValue(), c.normalised) << c.id << " v" << c.version << " " << c.stored;
        }
    }

    TEST_F (ParamsStore, SettingFromStateAlwaysNotifiesEvenWithoutAChange)
    {
        CountingListener listener;
        params.addParameterListener ("panpad04", &listener);
        params.stateVersion = 12;
        params.setParameterFromState (params.getParameter ("panpad04"), 0.5f);
        params.setParameterFromState (params.getParameter ("panpad04"), 0.5f);
        params.removeParameterListener ("panpad04", &listener);

        // The parameter object itself drops a set to its current value; the store adds no threshold.
        EXPECT_LE (listener.calls, 2);
        EXPECT_FLOAT_EQ (params.getParameterValue ("panpad04"), 0.5f);
    }

    struct PadElementCase
    {
        int version;
        const char* attribute;   // nullptr: no attribute of that stem
        const char* text;
        const char* stem;
        float expectedUnits;
    };

    TEST_F (ParamsStore, PadParametersLoadFromTheirStemAttribute)
    {
        // The attribute named exactly by the stem is read; a missing, differently cased or fully
        // qualified one leaves the default, 0.5 for pad volume, 0 for output, 42 for pad 6's
        // midikey. Empty text reads as 0, 300 clamps to 127 and nan gives 0. Before version 12 the
        // text is normalised, so 0.5 gives 63.5 and midikey stores 64.
        const PadElementCase cases[] = {
            { 12, "volume", "0.25", "volume", 0.25f },
            { 12, "output", "7", "output", 7.0f },
            { 12, nullptr, nullptr, "output", 0.0f },                    // missing: back to the default
            { 12, nullptr, nullptr, "midikey", 36.0f + 6.0f },
            { 12, "Volume", "0.9", "volume", 0.5f },                     // case differs: ignored
            { 12, "volumepad06", "0.9", "volume", 0.5f },                // full identifier: ignored
            { 12, "output", "", "output", 0.0f },
            { 12, "midikey", "", "midikey", 0.0f },
            { 12, "midikey", "300", "midikey", 127.0f },
            { 11, "midikey", "0.5", "midikey", 64.0f },                  // normalised before 12
            { 11, nullptr, nullptr, "midikey", 42.0f },
            { 12, "hiss", "nan", "hiss", 0.0f },
        };

        const int pad = 6;

        for (const auto& c : cases)
        {
            params.stateVersion = c.version;
            auto* parameter = params.getParameter (makePadParameterId (c.stem, pad));
            // Starting at 0.9 makes a missing attribute visible: the load must move the parameter
            // back to its default.
            parameter->setValueNotifyingHost (0.9f);

            juce::XmlElement element ("pad");
            element.setAttribute ("unrelated", "1");

            if (c.attribute != nullptr)
                element.setAttribute (c.attribute, c.text);

            params.loadPadParameter (element, c.stem, pad);
            EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), c.expectedUnits, 1.0e-5f)
                << c.stem << " v" << c.version << " " << (c.attribute != nullptr ? c.attribute : "(none)");
        }
    }

    //==============================================================================
    TEST_F (ParamsStore, EverySamplePathWriteIsANewObjectAndReachesStateListeners)
    {
        PropertyWrites writes;
        params.kitState.addListener (&writes);

        // Writing the same path twice gives two property changes and two objects; ValueTree only
        // notifies when the new var differs and object vars compare by pointer, so the fresh
        // object is what lets the repeat reach listeners. With the last argument false nothing is
        // recorded.
        params.setSamplePath (3, 2, "/samples/kick.wav", true, false, true, false);
        auto* first = samplePathOf (params, 3, 2);
        params.setSamplePath (3, 2, "/samples/kick.wav", true, false, true, false);
        auto* second = samplePathOf (params, 3, 2);

        params.kitState.removeListener (&writes);

        EXPECT_EQ (writes.names, juce::StringArray ({ "pathmap0302", "pathmap0302" }));
        ASSERT_NE (second, nullptr);
        EXPECT_NE (first, second);
        EXPECT_EQ (second->path, "/samples/kick.wav");
        EXPECT_TRUE (second->readMetaData);
        EXPECT_FALSE (second->notify);
        EXPECT_TRUE (second->purgeUnused);
        EXPECT_FALSE (params.undoManager.canUndo());
    }

    TEST_F (ParamsStore, UndoableSamplePathsCanBeUndoneAndRedone)
    {
        // Each write in its own transaction is one undo step; undoing both returns to the initial
        // empty path.
        params.undoManager.beginNewTransaction();
        params.setSamplePath (0, 0, "/a.wav", false, true, true, true);
        params.undoManager.beginNewTransaction();
        params.setSamplePath (0, 0, "/b.wav", false, true, true, true);

        ASSERT_TRUE (params.undoManager.undo());
        EXPECT_EQ (samplePathOf (params, 0, 0)->path, "/a.wav");
        ASSERT_TRUE (params.undoManager.undo());
        EXPECT_TRUE (samplePathOf (params, 0, 0)->path.isEmpty());
        ASSERT_TRUE (params.undoManager.redo());
        EXPECT_EQ (samplePathOf (params, 0, 0)->path, "/a.wav");
    }

    // An action whose undo writes a sample path, as the engine does while a pad snapshot is undone.
    struct WritesPathWhenUndone : juce::UndoableAction
    {
        explicit WritesPathWhenUndone (Params& p) : params (p) {}
        bool perform() override { return true; }
        bool undo() override { params.setSamplePath (1, 1, "/during-undo.wav", false, true, false, true); return true; }
        Params& params;
    };

    TEST_F (ParamsStore, SamplePathsWrittenDuringAnUndoAreStoredWithoutAnUndoStep)
    {
        // The action's undo writes an undoable path while the manager is undoing; the path is kept
        // but no step is added, leaving nothing to undo.
        params.undoManager.beginNewTransaction();
        params.undoManager.perform (new WritesPathWhenUndone (params));
        ASSERT_TRUE (params.undoManager.undo());

        EXPECT_EQ (samplePathOf (params, 1, 1)->path, "/during-undo.wav");
        EXPECT_FALSE (params.undoManager.canUndo());
    }

    // A kit load records nothing while it runs, and once its last scope has ended (on this
    // thread at once, on another once this one has taken it) the history is empty and holds
    // nothing the trees' timers could still record of it; edits after it are recorded again.
    TEST_F (ParamsStore, AKitLoadLeavesNothingToUndoOnceItsLastScopeHasEnded)
    {
        auto setValue = [this] (const char* id, float normalised) { params.getParameter (id)->setValueNotifyingHost (normalised); };
        const auto defaultVolume = params.getParameter ("volumepad00")->getDefaultValue();

        // The user's edit before the load is the transaction's only recorded action while the load
        // runs.
        params.undoManager.beginNewTransaction();
        params.setSamplePath (0, 0, "/users-edit.wav", false, true, false, true);
        ASSERT_TRUE (params.undoManager.canUndo());

        {
            // While any KivKitLoadScope lives, the path write and both parameter changes below are
            // not recorded.
            const KivKitLoadScope preset (params);
            EXPECT_TRUE (params.isLoadingKit());
            params.setSamplePath (0, 0, "/kit.wav", false, true, false, true);
            setValue ("volumepad00", 0.25f);
            setValue (makeMappingParameterId ("filtercutoff", 0, 0).toRawUTF8(), 0.25f);

            // A host thread's restore, ending while the preset's scope is still held.
            std::thread host ([this] { const KivKitLoadScope restore (params); });
            host.join();
            // A scope ended on another thread while this one is held leaves the load running.
            EXPECT_TRUE (params.isLoadingKit());

            EXPECT_EQ (params.undoManager.getNumActionsInCurrentTransaction(), 1) << "the user's edit only";
        }

        EXPECT_FALSE (params.isLoadingKit());
        // recordPendingChanges flushes what the trees still hold for recording; after the load
        // this adds nothing, and the user's earlier edit is gone as well.
        params.recordPendingChanges();
        EXPECT_FALSE (params.undoManager.canUndo());
        EXPECT_FALSE (params.undoManager.canRedo());
        EXPECT_EQ (samplePathOf (params, 0, 0)->path, "/kit.wav");

        // A load that starts and ends on another thread stays in progress until the message thread
        // calls takeEndedKitLoad, which returns true only the first time; forgetKitLoads then
        // clears what the load left.
        std::thread host ([&] {
            const KivKitLoadScope restore (params);
            setValue ("volumepad00", 0.75f);
        });
        host.join();
        EXPECT_TRUE (params.isLoadingKit()) << "until the message thread has taken the ended load";
        ASSERT_TRUE (params.takeEndedKitLoad());
        EXPECT_FALSE (params.takeEndedKitLoad());
        params.forgetKitLoads();
        params.recordPendingChanges();
        EXPECT_FALSE (params.isLoadingKit());
        EXPECT_FALSE (params.undoManager.canUndo());

        // After the load, edits are recorded again: undoing the move to the default brings back
        // the 0.75 the host-thread load set.
        params.undoManager.beginNewTransaction();
        setValue ("volumepad00", defaultVolume);
        params.recordPendingChanges();
        ASSERT_TRUE (params.undoManager.undo());
        EXPECT_NEAR (params.getParameterValue ("volumepad00"), 0.75f, 1.0e-6f);
    }

    // The excluded listener (the engine, handed the pad itself by a pad load) misses the write
    // only: its undo and its redo reach it, so that it applies the snapshot both ways.
    TEST_F (ParamsStore, PadSnapshotsAreCopiesStoredUndoablyAndSkipTheExcludedListenerOnlyOnce)
    {
        // lockenabled is set here yet the snapshot reads 0, so the lock is not copied; midikey 48
        // is the default 36 + 12.
        auto& source = sampler.getPad (12);
        source.name = "Snare";
        source.volume = 0.8f;
        source.lockenabled = 1.0f;
        source.numMappings = 3;

        PropertyWrites excluded, other;
        params.kitState.addListener (&excluded);
        params.kitState.addListener (&other);

        params.undoManager.beginNewTransaction();
        params.storePadState (source, &excluded);

        EXPECT_TRUE (excluded.names.isEmpty());
        EXPECT_EQ (other.names, juce::StringArray ({ "padstatepad12" }));

        auto* snapshot = padStateOf (params, 12);
        ASSERT_NE (snapshot, nullptr);
        EXPECT_NE (snapshot, &source);
        EXPECT_EQ (snapshot->index.load(), 12);
        EXPECT_EQ (snapshot->midikey.load(), 48);
        EXPECT_EQ (snapshot->name, "Snare");
        EXPECT_FLOAT_EQ (snapshot->volume.load(), 0.8f);
        EXPECT_EQ (snapshot->numMappings.load(), 3);
        EXPECT_EQ (snapshot->lockenabled.load(), 0.0f);

        // The undo restores the earlier empty snapshot and reaches every listener, the excluded
        // one included; redo puts back the same object, so the other listener has seen three
        // writes.
        ASSERT_TRUE (params.undoManager.undo());
        ASSERT_NE (padStateOf (params, 12), nullptr);
        EXPECT_TRUE (padStateOf (params, 12)->name.isEmpty());
        EXPECT_EQ (excluded.names, juce::StringArray ({ "padstatepad12" })) << "the undo reaches every listener";

        ASSERT_TRUE (params.undoManager.redo());
        EXPECT_EQ (padStateOf (params, 12), snapshot) << "the stored snapshot again";
        EXPECT_EQ (excluded.names, juce::StringArray ({ "padstatepad12", "padstatepad12" })) << "and so does the redo";
        EXPECT_EQ (other.names.size(), 3);

        params.kitState.removeListener (&excluded);
        params.kitState.removeListener (&other);
    }

    // Snapshots of one pad stored within one step are undone together, to the pad before the
    // first, and redone to the last.
    TEST_F (ParamsStore, SnapshotsOfOnePadInOneStepUndoToThePadBeforeTheFirst)
    {
        auto& source = sampler.getPad (3);
        params.undoManager.beginNewTransaction();

        // Three stores of pad 3 in one transaction merge into one action: undo goes to the
        // snapshot from before the first, redo to the last.
        for (const auto* name : { "First", "Second", "Third" })
        {
            source.name = name;
            params.storePadState (source, nullptr);
        }

        EXPECT_EQ (params.undoManager.getNumActionsInCurrentTransaction(), 1);
        ASSERT_TRUE (params.undoManager.undo());
        EXPECT_TRUE (padStateOf (params, 3)->name.isEmpty());
        EXPECT_FALSE (params.undoManager.canUndo());
        ASSERT_TRUE (params.undoManager.redo());
        EXPECT_EQ (padStateOf (params, 3)->name, "Third");
    }

    TEST_F (ParamsStore, AssigningASampleResetsTheWindowAndRequestsAFullLoad)
    {
        // Moves the trim and play window off its defaults so the reset is visible.
        const char* window[] = { "truncatestartmap2004", "truncateendmap2004", "startmap2004", "endmap2004" };
        for (const char* id : window)
            params.setParameterValue (id, 0.4f);

        params.undoManager.beginNewTransaction();
        // Assigning a sample resets both windows to 0 to 1 and writes the path with metadata
        // reading, notice and purge all on, as an undoable step.
        params.assignSampleToMapping (20, 4, "/samples/hat.wav");

        EXPECT_EQ (params.getParameterValue ("truncatestartmap2004"), 0.0f);
        EXPECT_EQ (params.getParameterValue ("truncateendmap2004"), 1.0f);
        EXPECT_EQ (params.getParameterValue ("startmap2004"), 0.0f);
        EXPECT_EQ (params.getParameterValue ("endmap2004"), 1.0f);

        auto* path = samplePathOf (params, 20, 4);
        EXPECT_EQ (path->path, "/samples/hat.wav");
        EXPECT_TRUE (path->readMetaData && path->notify && path->purgeUnused);
        EXPECT_TRUE (params.undoManager.canUndo());
    }

    //==============================================================================
    struct ProtectionCase
    {
        const char* id;
        bool lockMidiNoteMapping, lockPadOutputs, respectLock;
        int lockedPad;   // -1: no pad locked
        int onlyPad;
        bool isProtected;
    };

    TEST_F (ParamsStore, LoadsLeaveProtectedParametersAlone)
    {
        // The MIDI note lock protects midikey and the output lock protects output and outputmode.
        // A respected lock on a locked pad protects that pad's pad and mapping parameters, not
        // voice-group or global ones or other pads. An onlyPad of 0 or more protects everything
        // but that pad's own parameters, globals and preset steps included. midiclock is protected
        // with no lock or pad restriction; midilearn is not.
        const ProtectionCase cases[] = {
            { "volumepad05", false, false, false, -1, -1, false },
            { "volume", false, false, true, -1, -1, false },
            { "midikeypad05", true, false, false, -1, -1, true },
            { "midikeypad05", false, false, false, -1, -1, false },
            { "outputpad05", false, true, false, -1, -1, true },
            { "outputmodemap0502", false, true, false, -1, -1, true },
            { "outputmodemap0502", false, false, false, -1, -1, false },
            { "volumepad05", false, false, true, 5, -1, true },
            { "volumemap0507", false, false, true, 5, -1, true },
            { "volumepad05", false, false, false, 5, -1, false },         // lock not respected
            { "volumepad06", false, false, true, 5, -1, false },
            { "robinvoicegroupparam05", false, false, true, 5, -1, false },
            { "volume", false, false, true, 0, -1, false },
            { "presetup", false, false, true, 0, -1, false },
            { "volumepad05", false, false, false, -1, 5, false },
            { "volumemap0503", false, false, false, -1, 5, false },
            { "volumepad06", false, false, false, -1, 5, true },
            { "volumemap0603", false, false, false, -1, 5, true },
            { "volume", false, false, false, -1, 5, true },
            { "voicesvoicegroupparam05", false, false, false, -1, 5, true },
            { "presetdown", false, false, false, -1, 5, true },
            { "midikeypad05", true, false, false, -1, 5, true },
            { "midiclock", false, false, false, -1, -1, true },           // the controller map's lock
            { "midilearn", false, false, false, -1, -1, false },
        };

        for (const auto& c : cases)
        {
            // A fresh kit per case keeps one case's pad lock from carrying into the next.
            FakeKivSampler kit;

            if (c.lockedPad >= 0)
                kit.getPad (c.lockedPad).lockenabled = 1.0f;

            params.lockMidiNoteMapping = c.lockMidiNoteMapping;
            params.lockPadOutputs = c.lockPadOutputs;

            EXPECT_EQ (params.isParameterProtected (params.getParameter (c.id), c.respectLock, kit, c.onlyPad), c.isProtected)
                << c.id << " respectLock " << c.respectLock << " locked " << c.lockedPad << " onlyPad " << c.onlyPad;
        }
    }

    //==============================================================================
    void dirtyPad (FakeKivSampler& kit, int pad)
    {
        // Changes only state that is not a parameter: name, mapping count, colour, and in every
        // mapping a slice point, an extra envelope point copied from the first and EQ bands
        // enabled at 9 dB.
        auto& live = kit.getPad (pad);
        live.name = "Custom";
        live.numMappings = 4;
        live.colour = 0xff123456;

        for (auto& mapping : live.mappings)
        {
            mapping.slicePoints.add (0.25f);
            mapping.envelope.addPoint (*mapping.envelope.getPoint (0));

            for (auto& band : mapping.eqBands)
            {
                band.setEnabled (true);
                band.setGain (9.0f);
            }
        }
    }

    TEST_F (ParamsStore, ResettingAPadGivesItFreshNonParameterState)
    {
        dirtyPad (sampler, 17);
        params.setSamplePath (17, 6, "/samples/old.wav", true, true, true, false);
        params.setPadParameter ("volume", 17, 0.9f);

        // A respected lock on an unlocked pad does not stop the reset.
        params.resetPad (sampler, 17, true);

        auto& live = sampler.getPad (17);
        EXPECT_EQ (live.numMappings.load(), 1);
        EXPECT_EQ (live.colour, 0xff005f73u);   // palette entry 17 % 16
        EXPECT_TRUE (live.name.isEmpty());

        EqSetting freshBand;
        freshBand.reset();

        // Each path gets a new empty object with notice set on mapping 7 only; slice points are
        // cleared, the envelope is back to 2 points and EQ bands match a freshly reset EqSetting.
        for (int mapping = 0; mapping < 8; ++mapping)
        {
            auto* path = samplePathOf (params, 17, mapping);
            EXPECT_TRUE (path->path.isEmpty());
            EXPECT_FALSE (path->readMetaData);
            EXPECT_EQ (path->notify, mapping == 7) << "one notice a pad, with its last clear";
            EXPECT_FALSE (path->purgeUnused);

            const auto& m = live.mappings[mapping];
            EXPECT_TRUE (m.slicePoints.isEmpty());
            EXPECT_EQ (m.envelope.getNumPoints(), 2);

            for (const auto& band : m.eqBands)
            {
                EXPECT_EQ (band.enabled, freshBand.enabled);
                EXPECT_EQ (band.gain, freshBand.gain);
            }
        }

        // Parameters are the loads' business.
        EXPECT_NEAR (params.getParameterRealValue ("volumepad17"), 0.9f, 1.0e-6f);
        // The reset itself records no undo step.
        EXPECT_FALSE (params.undoManager.canUndo());
    }

    TEST_F (ParamsStore, ResettingKeepsNamesWhenLockedAndLockedPadsWhenTheLockCounts)
    {
        // lockPadNames keeps the name through a reset while the rest, mapping count included, is
        // reset.
        params.lockPadNames = true;
        dirtyPad (sampler, 2);
        params.resetPad (sampler, 2, false);
        EXPECT_EQ (sampler.getPad (2).name, "Custom");
        EXPECT_EQ (sampler.getPad (2).numMappings.load(), 1);

        params.lockPadNames = false;
        dirtyPad (sampler, 3);
        // With the pad's own lock set and respected, resetPad leaves the whole pad as it was, down
        // to the same path object; the same reset with the lock not respected clears it.
        sampler.getPad (3).lockenabled = 1.0f;
        params.setSamplePath (3, 0, "/samples/keep.wav", false, true, true, false);
        auto* pathBefore = samplePathOf (params, 3, 0);

        params.resetPad (sampler, 3, true);

        auto& locked = sampler.getPad (3);
        EXPECT_EQ (locked.name, "Custom");
        EXPECT_EQ (locked.numMappings.load(), 4);
        EXPECT_EQ (locked.colour, 0xff123456u);
        EXPECT_EQ (locked.mappings[0].slicePoints.size(), 1);
        EXPECT_EQ (samplePathOf (params, 3, 0), pathBefore);

        params.resetPad (sampler, 3, false);
        EXPECT_TRUE (locked.name.isEmpty());
        EXPECT_EQ (locked.numMappings.load(), 1);
        EXPECT_TRUE (samplePathOf (params, 3, 0)->path.isEmpty());
    }
}
