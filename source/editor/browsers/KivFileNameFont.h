#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  File names with characters the editor's faces do not carry are drawn with the system's
    sans-serif face at the same height and style. */
struct KivFileNameFont
{
    /** True when the name holds a code point at or above U+024F outside U+2000 .. U+20CF. */
    static bool needsFallback (const juce::String& name);
    /** `font`, or the default sans-serif face at its height and style when the name needs it. */
    static juce::Font forName (const juce::String& name, const juce::Font& font);
};
