#pragma once

#include <juce_graphics/juce_graphics.h>

/** A file name shortened to one line of a given width: unchanged when it fits, otherwise with an
    ellipsis in its middle that keeps its start and its end, the end first: the extension stays
    whole whenever it fits with the ellipsis. */
struct KivFittedFileName
{
    static juce::String fit (const juce::String& name, const juce::Font& font, float width);

    static inline const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
};
