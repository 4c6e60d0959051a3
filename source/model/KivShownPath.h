#pragma once

#include <juce_core/juce_core.h>

/*  A path as a message shows it. Paths may be thousands of characters long (a name typed into a
    save dialog, a kit read from elsewhere): whole, such a path fills the alert, and the reason
    that follows it is found only by scrolling. A long path keeps its start (where it is) and its
    end (the file's name), with an ellipsis in the middle; a name that is not UTF-8 is shown
    readably (KivFileNameText::readable). Any thread. */
struct KivShownPath
{
    /** Paths of up to this many characters are shown whole. */
    static constexpr int maxCharacters = 160;

    /** The path, or its start and end joined by an ellipsis when it is longer than maxCharacters. */
    static juce::String of (const juce::String& path);
    static juce::String of (const juce::File& file) { return of (file.getFullPathName()); }
};
