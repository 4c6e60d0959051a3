#pragma once

#include <juce_data_structures/juce_data_structures.h>

/*  One recorded write of a property of the kit state (Params::kitState) whose first performance
    may leave one listener out, while its undo and every redo tell all listeners.

    A pad load hands the engine the pad itself and stores the pad's snapshot without telling the
    engine again. Its undo and redo must reach the engine, which applies the snapshot's fields that
    have no undo step of their own (name, mapping count, colour, slices, envelopes, EQ); JUCE's own
    recorded write leaves the listener out of every redo too, and a redone load would keep the
    name and mapping count that its undo put back.

    Performed and undone on the message thread, under Params::kitStateLock. */
class KivStatePropertyAction : public juce::UndoableAction
{
public:
    /** The tree's property is to become newValue; the value it holds now is the one an undo gives
        back. leftOutAtFirst (may be null) is not told of the first performance only. */
    KivStatePropertyAction (juce::ValueTree tree, juce::Identifier property, juce::var newValue,
                            juce::ValueTree::Listener* leftOutAtFirst);

    bool perform() override;
    bool undo() override;
    int getSizeInUnits() override;

    /** Two writes of the same property in one transaction become one, which undoes to the value
        before the first. */
    juce::UndoableAction* createCoalescedAction (juce::UndoableAction* next) override;

private:
    KivStatePropertyAction (juce::ValueTree tree, juce::Identifier property, juce::var newValue, juce::var oldValue);

    juce::ValueTree tree;
    const juce::Identifier property;
    const juce::var newValue, oldValue;
    juce::ValueTree::Listener* leftOut = nullptr;

    JUCE_DECLARE_NON_COPYABLE (KivStatePropertyAction)
};
