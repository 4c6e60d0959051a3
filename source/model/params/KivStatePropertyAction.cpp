/*
 * Records one write of a kit-state property for the undo manager. The public constructor reads the
 * current value as the one undo restores. perform writes the new value and skips the kept listener
 * only on its first run, because std::exchange clears it. Coalescing keeps the first write's old
 * value and the later write's new value.
 */
#include "model/params/KivStatePropertyAction.h"

#include <utility>

// oldValue reads the moved-in tree, which is declared before it, so this read happens after tree
// is set.
KivStatePropertyAction::KivStatePropertyAction (juce::ValueTree treeToWrite, juce::Identifier propertyToWrite,
                                                juce::var valueToWrite, juce::ValueTree::Listener* leftOutAtFirst)
    : tree (std::move (treeToWrite)),
      property (std::move (propertyToWrite)),
      newValue (std::move (valueToWrite)),
      oldValue (tree.getProperty (property)),
      leftOut (leftOutAtFirst)
{
}

// Only coalescing uses this; leftOut stays null, so every performance of the merged action tells
// all listeners.
KivStatePropertyAction::KivStatePropertyAction (juce::ValueTree treeToWrite, juce::Identifier propertyToWrite,
                                                juce::var valueToWrite, juce::var valueBefore)
    : tree (std::move (treeToWrite)),
      property (std::move (propertyToWrite)),
      newValue (std::move (valueToWrite)),
      oldValue (std::move (valueBefore))
{
}

bool KivStatePropertyAction::perform()
{
    // The listener is left out of the first performance only: a redo tells everyone.
    tree.setPropertyExcludingListener (std::exchange (leftOut, nullptr), property, newValue, nullptr);
    return true;
}

bool KivStatePropertyAction::undo()
{
    // Passing no undo manager keeps the undo from recording a step of its own.
    tree.setProperty (property, oldValue, nullptr);
    return true;
}

int KivStatePropertyAction::getSizeInUnits()
{
    // Counts the object alone, not whatever the vars refer to.
    return (int) sizeof (*this);
}

juce::UndoableAction* KivStatePropertyAction::createCoalescedAction (juce::UndoableAction* next)
{
    // Writes A to B, then B to C, of one property merge into an action that writes C and undoes to
    // A.
    if (auto* later = dynamic_cast<KivStatePropertyAction*> (next))
        if (later->tree == tree && later->property == property)
            return new KivStatePropertyAction (tree, property, later->newValue, oldValue);

    return nullptr;
}
