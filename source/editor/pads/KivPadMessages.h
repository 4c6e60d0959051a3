#pragma once

#include "editor/shell/platform/KivTestHook.h"

#include <juce_core/juce_core.h>

#include <functional>

/** Messages of the pads about refused input (a pad file that is no pad, a file that is no
    sample, a ninth mapping). Shown in the editor's alert window; a test installs a recorder and
    the message is recorded instead. Message thread. */
struct KivPadMessages
{
    using Recorder = std::function<void (const juce::String& title, const juce::String& text)>;

    static void show (const juce::String& title, const juce::String& text);

    using ScopedRecorder = KivTestHook<KivPadMessages, Recorder>::Scoped;
};
