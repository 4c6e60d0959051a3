#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Modifier keys as the last input event left them. JUCE's realtime query asks the X server and
    misses synthetic events (tests, some hosts' forwarded keys); the events' own state does not. */
struct KivModifierKeys
{
    static juce::ModifierKeys current() noexcept { return juce::ModifierKeys::currentModifiers; }

    static bool isShiftDown() noexcept { return current().isShiftDown(); }
    static bool isCtrlDown() noexcept { return current().isCtrlDown(); }
    static bool isAltDown() noexcept { return current().isAltDown(); }
    static bool isAnyKeyModifierDown() noexcept
    {
        return current().isAnyModifierKeyDown();
    }
};
