#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Gives the keyboard back to the part that had it before a box came in front of it (an alert
    over the file dialog's name field), with the part as it was. JUCE's text field selects its
    whole text whenever it gains the focus (the file dialog's name field is made so, for a field
    reached by Tab); given back like that, the next letter typed would replace the name the user
    was typing. A text field keeps its text, its caret and its selection instead. Message thread
    only. */
class KivFocusReturn
{
public:
    static void giveBack (juce::Component& part);
};
