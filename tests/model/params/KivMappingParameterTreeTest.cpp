#include "model/params/KivMappingParameterTree.h"

#include "model/params/AudioProcessorDummy.h"
#include "support/ActionMessageLog.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Logs, per parameter of the processor, every notified value.
    struct ChangeLog : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int index, float value) override { changes.push_back ({ index, value }); }
        void parameterGestureChanged (int, bool) override {}

        std::vector<std::pair<int, float>> changes;
    };

    // A processor with a few parameters of the kinds the mapping tree holds, added in an order
    // that is not their identifiers' order.
    class MappingTreeRig : public ::testing::Test
    {
    protected:
        MappingTreeRig()
        {
            processor.addParameter (new juce::AudioParameterFloat (juce::ParameterID { "tunemap0000", 1 }, "Tune", 0.0f, 1.0f, 0.5f));
            processor.addParameter (new juce::AudioParameterInt (juce::ParameterID { "filtertypemap0000", 1 }, "Filter Type", 0, 4, 0));
            processor.addParameter (new juce::AudioParameterFloat (juce::ParameterID { "bpmmap0000", 1 }, "Bpm",
                                                                   juce::NormalisableRange<float> (30.0f, 480.0f, 0.1f), 120.0f));
            tree = std::make_unique<KivMappingParameterTree> (processor, undoManager);

            for (auto* parameter : processor.getParameters())
                parameter->addListener (&log);
        }

        ~MappingTreeRig() override
        {
            for (auto* parameter : processor.getParameters())
                parameter->removeListener (&log);
        }

        juce::RangedAudioParameter& parameter (int index)
        {
            return *static_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        }

        void setUnits (int index, float value)
        {
            parameter (index).setValueNotifyingHost (parameter (index).convertTo0to1 (value));
        }

        float units (int index) { return parameter (index).convertFrom0to1 (parameter (index).getValue()); }

        AudioProcessorDummy processor;
        juce::UndoManager undoManager { 200000, 10 };
        std::unique_ptr<KivMappingParameterTree> tree;
        ChangeLog log;
    };

    constexpr int tune = 0, filterType = 1, bpm = 2;
}

TEST_F (MappingTreeRig, StartsWithEveryDefaultRecordedAndNothingToUndo)
{
    EXPECT_EQ (tree->getNumParameters(), 3);
    EXPECT_FLOAT_EQ (tree->getRecordedValue (tune), 0.5f);
    EXPECT_FLOAT_EQ (tree->getRecordedValue (filterType), 0.0f);
    EXPECT_FLOAT_EQ (tree->getRecordedValue (bpm), 120.0f);
    EXPECT_FALSE (tree->recordChanges());
    EXPECT_FALSE (undoManager.canUndo());
}

TEST_F (MappingTreeRig, ANotifiedChangeBecomesAnUndoStepThatUndoAndRedoApply)
{
    undoManager.beginNewTransaction();
    setUnits (bpm, 133.3f);
    EXPECT_TRUE (tree->recordChanges());
    EXPECT_NEAR (tree->getRecordedValue (bpm), 133.3f, 1.0e-4f);
    ASSERT_TRUE (undoManager.canUndo());

    log.changes.clear();
    ASSERT_TRUE (undoManager.undo());
    EXPECT_FLOAT_EQ (units (bpm), 120.0f);
    EXPECT_FLOAT_EQ (tree->getRecordedValue (bpm), 120.0f);
    // The parameter is set through the notifying path, so the model's listeners hear the undo.
    ASSERT_EQ (log.changes.size(), 1u);
    EXPECT_EQ (log.changes[0].first, bpm);

    ASSERT_TRUE (undoManager.redo());
    EXPECT_NEAR (units (bpm), 133.3f, 1.0e-4f);

    // Applying a recorded value records nothing new.
    const auto storedUnits = undoManager.getNumberOfUnitsTakenUpByStoredCommands();
    tree->recordChanges();
    EXPECT_EQ (undoManager.getNumberOfUnitsTakenUpByStoredCommands(), storedUnits);
    EXPECT_FALSE (undoManager.canRedo());
}

TEST_F (MappingTreeRig, ChangesOfOneParameterInATransactionMergeAndWeighLikeAValueTreeProperty)
{
    undoManager.beginNewTransaction();
    setUnits (tune, 0.6f);
    tree->recordChanges();
    setUnits (tune, 0.7f);
    tree->recordChanges();
    EXPECT_EQ (undoManager.getNumActionsInCurrentTransaction(), 1);

    // What the same single change costs when a value tree records it.
    juce::UndoManager reference { 200000, 10 };
    juce::ValueTree state ("PARAM");
    state.setProperty ("value", 0.5f, nullptr);
    reference.beginNewTransaction();
    state.setProperty ("value", 0.6f, &reference);
    state.setProperty ("value", 0.7f, &reference);
    EXPECT_EQ (undoManager.getNumberOfUnitsTakenUpByStoredCommands(), reference.getNumberOfUnitsTakenUpByStoredCommands());

    ASSERT_TRUE (undoManager.undo());
    EXPECT_FLOAT_EQ (units (tune), 0.5f);
}

TEST_F (MappingTreeRig, ASilentSetIsNotRecordedAndAChangeBackBeforeRecordingLeavesNoStep)
{
    // The listeners' own corrections set values without notifying anyone.
    parameter (tune).setValue (0.9f);
    EXPECT_FALSE (tree->recordChanges());

    undoManager.beginNewTransaction();
    setUnits (filterType, 3.0f);
    setUnits (filterType, 0.0f);
    tree->recordChanges();
    EXPECT_FALSE (undoManager.canUndo());
}

TEST_F (MappingTreeRig, OneRecordingHoldsItsChangesInIdentifierOrderAndUndoesThemBackwards)
{
    undoManager.beginNewTransaction();
    setUnits (tune, 0.25f);
    setUnits (filterType, 2.0f);
    setUnits (bpm, 90.0f);
    tree->recordChanges();
    EXPECT_EQ (undoManager.getNumActionsInCurrentTransaction(), 3);

    log.changes.clear();
    ASSERT_TRUE (undoManager.undo());

    // Recorded as bpm..., filtertype..., tune...; undone from the last.
    ASSERT_EQ (log.changes.size(), 3u);
    EXPECT_EQ (log.changes[0].first, tune);
    EXPECT_EQ (log.changes[1].first, filterType);
    EXPECT_EQ (log.changes[2].first, bpm);
    EXPECT_FLOAT_EQ (units (tune), 0.5f);
    EXPECT_FLOAT_EQ (units (filterType), 0.0f);
    EXPECT_FLOAT_EQ (units (bpm), 120.0f);
}

TEST_F (MappingTreeRig, RecordsOnItsTimerOnceStarted)
{
    tree->startRecording();
    undoManager.beginNewTransaction();
    setUnits (filterType, 4.0f);

    EXPECT_TRUE (ActionMessageLog::runUntil ([&] { return undoManager.canUndo(); }));
    EXPECT_FLOAT_EQ (tree->getRecordedValue (filterType), 4.0f);
}

TEST_F (MappingTreeRig, RecordsNothingBeforeItIsStarted)
{
    undoManager.beginNewTransaction();
    setUnits (filterType, 4.0f);

    // Longer than the first interval of a started tree.
    ASSERT_TRUE (ActionMessageLog::runUntilEarlierTimersFired (250));
    EXPECT_FALSE (undoManager.canUndo());
    EXPECT_FLOAT_EQ (tree->getRecordedValue (filterType), 0.0f);
}

TEST_F (MappingTreeRig, StoringAValueSetSilentlyMakesItAnUndoStepOfTheCurrentTransaction)
{
    // A marker the engine put back in order without notifying anyone.
    parameter (tune).setValue (0.8f);

    undoManager.beginNewTransaction();
    log.changes.clear();
    tree->storeValue (tune);
    EXPECT_FLOAT_EQ (tree->getRecordedValue (tune), 0.8f);
    EXPECT_EQ (undoManager.getNumActionsInCurrentTransaction(), 1);
    // The tree's last notified value was the old one, so storing notifies the new one, as the
    // value-tree state's adapter did.
    ASSERT_EQ (log.changes.size(), 1u);

    ASSERT_TRUE (undoManager.undo());
    EXPECT_FLOAT_EQ (units (tune), 0.5f);

    // A value the history already holds adds nothing.
    undoManager.beginNewTransaction();
    tree->storeValue (tune);
    EXPECT_EQ (undoManager.getNumActionsInCurrentTransaction(), 0);
}
