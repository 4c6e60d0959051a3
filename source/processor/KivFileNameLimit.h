#pragma once

#include <juce_core/juce_core.h>

/*  File names the file system accepts. A name counts in bytes of UTF-8, and Linux file systems
    take at most 255 of them, while the names of kits and pads may be 4096 characters long (the
    bound on names read from outside): a save chooser that proposed such a name, or a save that
    added a few characters to a long one, would fail. Any thread; it looks at no file but asks the
    file system for its limit. */
struct KivFileNameLimit
{
    /** NAME_MAX of the usual Linux file systems, used where the folder does not tell. */
    static constexpr int defaultMaxBytes = 255;

    /** The most bytes a file name may have in `folder` (pathconf), else defaultMaxBytes. */
    static int maxBytesIn (const juce::File& folder);

    /** stem + extension, the stem shortened until the whole name takes at most maxBytes bytes of
        UTF-8; never inside a character, trailing spaces dropped; the extension is kept whole. */
    static juce::String fit (const juce::String& stem, const juce::String& extension, int maxBytes = defaultMaxBytes);

    /** The file name a save chooser proposes in `folder` for a kit, pad or sample name: what no
        file name here may hold removed (the path separator, which would point the chooser into
        another folder, and control characters), then cut to fit with the extension (".kivbeat",
        ".kivbeatpad", ".wav") kept. Never a hidden file: the dots and spaces that start the name
        are dropped (".Kick" is proposed as "Kick.kivbeat"), and when nothing is left of the name
        (or fits), fallbackStem stands for it; when not even that fits, the proposal is empty. */
    static juce::String proposal (const juce::String& name, const juce::String& extension, const juce::File& folder);

    /** The same for a file system that takes names of at most maxBytes bytes. */
    static juce::String proposal (const juce::String& name, const juce::String& extension, int maxBytes);

    /** The stem proposed for a name of which nothing is left. */
    static inline const juce::String fallbackStem { "Untitled" };
};
