#pragma once

#include <juce_core/juce_core.h>

/*  Reads a whole file that came from outside (a preset, a pad file, an SFZ file, a favourites or
    settings file) into memory without letting the file decide how long that takes.

    The path's links are resolved first, then the file is opened without blocking and checked on
    the open descriptor: only a regular file is read, so a FIFO (which would block the calling
    thread until a writer comes), a device such as /dev/zero (which never ends) or a folder is
    refused, also when the name was swapped for one between a check and the open. The size is
    capped, and the read stops one byte past the cap should the file grow meanwhile.

    Any thread; takes no lock. */
class KivOutsideFile
{
public:
    /** Largest outside text file read by default (a kit document with every slice and spline
        point filled in is a few MB). */
    static constexpr juce::int64 defaultMaxBytes = (juce::int64) 64 * 1024 * 1024;

    /** Fills bytes with the whole file; on failure says why, in words for the user. */
    static juce::Result read (const juce::File& file, juce::MemoryBlock& bytes,
                              juce::int64 maxBytes = defaultMaxBytes);

    /** True when the path leads (links followed) to a regular file. */
    static bool isRegularFile (const juce::File& file);
};
