#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  Whether the editor has the keyboard; taking it for a part of the editor that comes up, and
    keeping it for a part the user clicks.

    Keys reach the editor only while the window system's keyboard focus lies in the editor's window
    (inside a host JUCE's wrapper component, which holds the editor, is that window: a child of the
    host's). JUCE gives the window that focus whenever one of its components grabs the keyboard
    focus, so a part that grabs it by itself takes the keys from the host (its Space bar, its
    shortcuts) unless the editor had them anyway. Message thread only. */
class KivEditorKeyboard
{
public:
    /** True when keys typed now reach the editor that holds `part`: the window system's focus lies
        in the editor's window and JUCE's focused component in that window. The window system is
        asked: JUCE forgets its focused component when the window loses the focus only once it
        reads the event saying so, and never when the window gained and lost the focus before it
        read either event. */
    static bool isHeld (const juce::Component& part);

    /** True when the editor that holds `part` had the keyboard until a window of its own took
        it (a popup menu of this editor clicked) and no other window has taken it since: JUCE read
        that the editor's window lost the focus, remembers what had it, has its focus in no
        component, counts the process as in front, and this editor is the last one JUCE's focus
        came into (focusCameInto). Keys typed now reach no part of the editor until one takes the
        keyboard back (takeFor). False while JUCE has not read yet that the window lost the focus:
        another program may have taken it. False when another instance's editor in the process
        has the keyboard, or lent it to a menu of its own: the process is in front then too. False
        when the X server's focus lies in a window of another client (another module's editor in
        the host, with a JUCE of its own, or the host's window): this JUCE never hears of it. */
    static bool isLentToAWindowOfItsOwn (const juce::Component& part);

    /** Gives `part` (shown in the editor) the keyboard focus when the editor has the keyboard, or
        had it when its window last lost the window system's focus to a window of the plug-in's own
        that has gone since: a popup menu, whose window JUCE gives the focus while it is clicked,
        and whose choice runs once that window is gone. Otherwise (the host holds the keyboard)
        nothing changes. The editor's window then remembers `part` as what has the focus: JUCE
        hands the focus to what the window remembers once it reads that the window has the focus
        again, which can come after the menu's choice brought `part` up. */
    static void takeFor (juce::Component& part);

    /** For a click on `part` that gave it (or a component inside it) JUCE's keyboard focus: it
        keeps the focus also when the click is what gave the editor's window the window system's
        focus back. JUCE reads that the window has the focus only after the click; Debian's JUCE
        then handed the focus to what had it when the window lost it, the project's copy hands it
        to what the click asked for. The window's memory of what has its focus, which takeFor and
        isLentToAWindowOfItsOwn read, names `part` at once either way. */
    static void keepAfterClick (juce::Component& part);

    /** For an editor: JUCE's keyboard focus came into it (or a component inside it) from outside
        it. A window that takes no focus of JUCE's and holds the keyboard then (a menu) is counted
        as this editor's until JUCE's focus comes into another editor. */
    static void focusCameInto (juce::Component& editor);
};
