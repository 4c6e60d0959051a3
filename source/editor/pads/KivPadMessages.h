#pragma once

#include "editor/shell/platform/KivTestHook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Messages of the pads about refused input (a pad file that is no pad, a ninth mapping, a pad
    file not written). Shown in an alert inside the editor that holds `from`, the pad the action
    belongs to; a test installs a recorder and the message is recorded instead. Message thread. */
struct KivPadMessages
{
    using Recorder = std::function<void (const juce::String& title, const juce::String& text)>;

    static void show (const juce::Component& from, const juce::String& title, const juce::String& text);

    using ScopedRecorder = KivTestHook<KivPadMessages, Recorder>::Scoped;
};
