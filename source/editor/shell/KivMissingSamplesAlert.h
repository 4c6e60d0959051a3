#pragma once

#include <juce_core/juce_core.h>

/** Tells the user, after a restored kit, that some of its samples were found nowhere. Any thread:
    the alert opens later on the message thread, and only where there is a screen to show it on.
    The caller gives the texts, so the alert knows nothing of the reader that found the gaps. */
void showMissingSamplesAlert (const juce::String& title, const juce::String& message);
