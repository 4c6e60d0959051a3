#pragma once

#include <juce_core/juce_core.h>

/*  Whether two paths lead to one file, by what the file system says (device and inode, links
    followed), not by their text: a folder reached through a link, a hard link, "." and ".."
    segments or a second mount all spell one file in many ways.

    Any thread; takes no lock. */
class KivFileIdentity
{
public:
    /** True when both paths lead to one existing file. A path where nothing exists names no file
        that writing could destroy, so it is never the same as another. */
    static bool isSameFile (const juce::File& first, const juce::File& second);
};
