#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows a message about refused or damaged input in an alert over the editor the user works in
    (KivEditorAlerts::current), inside it; nothing when no editor is open (no window is ever made
    outside an editor). Any thread: from another thread it is shown later, on the message thread. */
void showUserMessageAlert (const juce::String& title, const juce::String& text);

/** The same over the editor that holds `from` (message thread); nothing when it is in no editor. */
void showUserMessageAlertIn (const juce::Component& from, const juce::String& title, const juce::String& text);
