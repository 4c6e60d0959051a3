#pragma once

#include <juce_core/juce_core.h>

/** Shows a message about refused or damaged input in the same alert window as the missing-samples
    alert. Any thread: the alert opens later on the message thread, and only where there is a
    screen to show it on. */
void showUserMessageAlert (const juce::String& title, const juce::String& text);
