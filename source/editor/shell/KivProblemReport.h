#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** How an editor panel tells the user that something failed (a title and a text); the editor
    content points it at the processor's message list and alert. Message thread. */
using KivProblemReport = std::function<void (const juce::String& title, const juce::String& text)>;
