#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows a message about refused or damaged input in an alert inside the editor that holds
    `from`, the component whose action failed: with several instances open, the answer of a save
    dialog reaches the editor it was asked from, whichever editor the user clicked since. Nothing
    when `from` is in no editor (no window is ever made outside an editor). Message thread. */
void showUserMessageAlertIn (const juce::Component& from, const juce::String& title, const juce::String& text);
