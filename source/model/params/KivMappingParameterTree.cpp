#include "model/params/KivMappingParameterTree.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    // The layout of the value tree's own property action, whose size is what it counts in the
    // undo manager: recorded changes take the same share of the history (200 000 units) as they
    // did when a value-tree state recorded them, so the same old transactions are dropped.
    struct ValueTreePropertyActionLayout : juce::UndoableAction
    {
        juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> target;
        juce::Identifier name;
        juce::var newValue, oldValue;
        bool isAddingNewProperty : 1, isDeletingProperty : 1;
        void* excludeListener;
    };

    constexpr int unitsPerAction = (int) sizeof (ValueTreePropertyActionLayout);

    // The value-tree state's first interval and the bounds it moves its interval within.
    constexpr int firstIntervalMs = 100;
    constexpr int busyIntervalMs = 20;
    constexpr int idleStepMs = 20;
    constexpr int minIdleIntervalMs = 50;
    constexpr int maxIdleIntervalMs = 500;
}

// One recorded change of one parameter: the value before and after, in the parameter's units.
class KivMappingParameterTree::SetValueAction : public juce::UndoableAction
{
public:
    SetValueAction (KivMappingParameterTree& treeToUse, int parameterIndex, float newValueToUse, float oldValueToUse)
        : tree (treeToUse), index (parameterIndex), newValue (newValueToUse), oldValue (oldValueToUse)
    {
    }

    bool perform() override
    {
        tree.applyRecordedValue (index, newValue);
        return true;
    }

    bool undo() override
    {
        tree.applyRecordedValue (index, oldValue);
        return true;
    }

    int getSizeInUnits() override { return unitsPerAction; }

    // Successive changes of one parameter within a transaction become one, from the first old
    // value to the last new one.
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* nextAction) override
    {
        if (auto* next = dynamic_cast<SetValueAction*> (nextAction))
            if (&next->tree == &tree && next->index == index)
                return new SetValueAction (tree, index, next->newValue, oldValue);

        return nullptr;
    }

private:
    KivMappingParameterTree& tree;
    const int index;
    const float newValue, oldValue;
};

//==============================================================================
KivMappingParameterTree::KivMappingParameterTree (juce::AudioProcessor& processorToUse, juce::UndoManager& undoManagerToUse)
    : processor (processorToUse),
      undoManager (undoManagerToUse),
      numParameters (processorToUse.getParameters().size()),
      lastValues (new std::atomic<float>[(size_t) numParameters]),
      recordedValues (new float[(size_t) numParameters]),
      changed (new std::atomic<bool>[(size_t) numParameters])
{
    for (int i = 0; i < numParameters; ++i)
    {
        auto& parameter = parameterAt (i);

        // As a value-tree state starts: from the default, converted without snapping, which
        // its tree then records as it is.
        const auto value = parameter.convertFrom0to1 (parameter.getDefaultValue());
        lastValues[(size_t) i].store (value, std::memory_order_relaxed);
        recordedValues[(size_t) i] = value;
        changed[(size_t) i].store (false, std::memory_order_relaxed);
    }

    processor.addListener (this);
}

KivMappingParameterTree::~KivMappingParameterTree()
{
    stopTimer();
    processor.removeListener (this);
}

juce::RangedAudioParameter& KivMappingParameterTree::parameterAt (int index) const noexcept
{
    // Every parameter of the tree's processor is made by the parameter factory: all are ranged.
    return *static_cast<juce::RangedAudioParameter*> (processor.getParameters().getUnchecked (index));
}

void KivMappingParameterTree::startRecording()
{
    startTimer (firstIntervalMs);
}

float KivMappingParameterTree::getRecordedValue (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, numParameters) ? recordedValues[(size_t) index] : 0.0f;
}

//==============================================================================
void KivMappingParameterTree::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float)
{
    if (! juce::isPositiveAndBelow (parameterIndex, numParameters))
        return;

    // The value as the parameter now holds it, in its units (not the one passed, as the
    // value-tree state's adapter reads it).
    auto& parameter = parameterAt (parameterIndex);
    const auto value = parameter.convertFrom0to1 (parameter.getValue());
    auto& last = lastValues[(size_t) parameterIndex];

    if (last.load (std::memory_order_relaxed) == value)
        return;

    last.store (value, std::memory_order_relaxed);
    changed[(size_t) parameterIndex].store (true, std::memory_order_release);
    anyChanged.store (true, std::memory_order_release);
}

std::vector<int> KivMappingParameterTree::takeMarked()
{
    std::vector<int> marked;

    if (! anyChanged.exchange (false, std::memory_order_acq_rel))
        return marked;

    for (int i = 0; i < numParameters; ++i)
        if (changed[(size_t) i].load (std::memory_order_relaxed) && changed[(size_t) i].exchange (false, std::memory_order_acq_rel))
            marked.push_back (i);

    return marked;
}

void KivMappingParameterTree::takeChangesUnrecorded()
{
    for (const auto index : takeMarked())
        recordedValues[(size_t) index] = lastValues[(size_t) index].load (std::memory_order_relaxed);
}

bool KivMappingParameterTree::recordChanges()
{
    auto marked = takeMarked();

    if (marked.empty())
        return false;

    // In identifier order, as a value-tree state walks its map of parameters.
    std::sort (marked.begin(), marked.end(), [this] (int a, int b)
    {
        return std::strcmp (parameterAt (a).paramID.toRawUTF8(), parameterAt (b).paramID.toRawUTF8()) < 0;
    });

    const juce::ScopedValueSetter<bool> recordingNow (recording, true);

    for (const auto index : marked)
    {
        const auto value = lastValues[(size_t) index].load (std::memory_order_relaxed);

        if (recordedValues[(size_t) index] != value)
            undoManager.perform (new SetValueAction (*this, index, value, recordedValues[(size_t) index]));
    }

    return true;
}

void KivMappingParameterTree::storeValue (int index)
{
    if (! juce::isPositiveAndBelow (index, numParameters))
        return;

    // As the value tree did when its value was written directly: the action's own perform then
    // sets the parameter again, notifying, when its last notified value was another.
    auto& parameter = parameterAt (index);
    const auto value = parameter.convertFrom0to1 (parameter.getValue());

    if (recordedValues[(size_t) index] != value)
        undoManager.perform (new SetValueAction (*this, index, value, recordedValues[(size_t) index]));
}

void KivMappingParameterTree::timerCallback()
{
    const auto anythingRecorded = recordChanges();
    startTimer (anythingRecorded ? busyIntervalMs
                                 : juce::jlimit (minIdleIntervalMs, maxIdleIntervalMs, getTimerInterval() + idleStepMs));
}

void KivMappingParameterTree::applyRecordedValue (int index, float value)
{
    recordedValues[(size_t) index] = value;

    // A recording writes the parameter's own value: nothing to set back, even when the value
    // has moved on meanwhile on another thread (the next recording takes that).
    if (recording || lastValues[(size_t) index].load (std::memory_order_relaxed) == value)
        return;

    auto& parameter = parameterAt (index);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}
