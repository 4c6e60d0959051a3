#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Which dropped paths may become samples. While a drag passes over, only the name is looked at
    (something exists there, with one of the audio file patterns as extension, links resolved):
    reading a header on every move would refuse a file without a word. The drop itself judges the
    file in full through the panel's judge, the processor's check, which tells the user which file
    and why when it refuses one. Message thread. */
struct KivDropFiles
{
    /** Judges a dropped file before it becomes a sample; false when refused (the user was told). */
    using Judge = std::function<bool (const juce::String& path)>;

    /** A path dropped from outside the editor (a file manager's drop), in the form every other
        path of the product has: the system gives its bytes, which JUCE keeps raw in the String,
        so every byte outside well-formed UTF-8 is escaped, also where the bytes spell an escape
        (KivFileNameBytes::fromSystemText). A path dragged from the editor's own browser is listed
        text already and is never passed here. */
    static juce::String pathOf (const juce::String& dropped);

    static bool hasAudioExtension (const juce::String& path);

    /** An audio extension and a file that can be a sample (KivSampleFileCheck), without a word. */
    static bool isAudioFile (const juce::String& path);

    /** The judge's verdict on a dropped file; a panel without one (on its own, outside the editor)
        refuses what cannot be a sample without a word. */
    static bool judge (const Judge& judge, const juce::String& path);
};
