#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/*  Where the keys go while a box stands in front of the editor's panels: an alert, a file dialog's
    question (the overwrite question, New Folder's), "Make chromatic", the file dialog itself. One
    rule for all of them:

    - Tab and shift-Tab go round the box's own parts that take the keyboard (the box itself first
      when it takes it) and never leave the box, whatever lies beneath it, also from inside a part
      that is a keyboard-focus container of its own (an editable label's open editor, a group of
      controls), where JUCE would go round that part alone. JUCE's own traversal
      starts from the focused component's container; with the box itself focused that is the
      container around the box, and Tab would hand the keyboard to a panel behind it (or to
      nothing, when the box lies over a disabled file dialog), where Return and Escape answer
      nothing. No layer takes keys the way JUCE's modal state did: the focus is what keeps them.
    - So the focus stays inside the box, and every key a part of it does not use travels up to the
      box: its Return and Escape answer it after any number of Tabs.
    - Keys the box does not use travel on up past the editor's content, which acts on none of them
      while the focus lies in a box (isHeldByABox): nothing behind the box reacts.

    Taking the keyboard when a box comes up is the box's owner's (it does so only while the editor
    has the keyboard: KivEditorKeyboard), and so is giving it back when the box goes.

    A box calls hold() once, and returns ringOf (*this) from createKeyboardFocusTraverser().
    Message thread only. */
class KivFrontBoxKeys
{
public:
    /** Marks `box` as a box in front that keeps its keys, and listens to the Tabs that come up to
        it from inside a part that is a keyboard-focus container of its own. */
    static void hold (juce::Component& box);

    /** The traversal that keeps Tab and shift-Tab inside `box`. */
    static std::unique_ptr<juce::ComponentTraverser> ringOf (juce::Component& box);

    /** Whether the keyboard focus lies inside a box marked by hold(): keys travelling up from it
        past the box belong to nothing behind it. */
    static bool isHeldByABox();

    /** The box in front among `holder`'s children: the front-most showing child marked by hold(),
        or null. The keys belong to it alone; what lies over it unmarked (a file dialog's layer)
        takes none. */
    static juce::Component* boxInFront (const juce::Component& holder);
};
