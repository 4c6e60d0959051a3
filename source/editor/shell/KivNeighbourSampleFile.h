#pragma once

#include <juce_core/juce_core.h>

/** Stepping from a sample to another sample file of its folder: the sample name line's arrows
    and shuffle, the bottom panel's random samples and the options menu's random kit all step
    through the same list, so they all step the same way. Message thread (reads the disk). */
struct KivNeighbourSampleFile
{
    /** The sample file `offset` places after `samplePath` among the sample files of its folder
        (names that match the shared sample pattern without case; hidden files and folders left
        out, and names that are not UTF-8, which no kit can keep), in natural order of the name
        ignoring case, wrapping around. A file outside that list steps to the first (+) or the
        last (-). Empty when the path is not an absolute path
        of an existing file or its folder holds no sample file. */
    static juce::String find (const juce::String& samplePath, int offset);

    /** `find`, or the path unchanged where that finds nothing: for the commands that replace
        samples at random, which keep a mapping's sample when no file can replace it. */
    static juce::String findOrKeep (const juce::String& samplePath, int offset);

    /** The listing stops after this many folder entries: a system folder is no sample library,
        and the editor must not hang on it. */
    static constexpr int maxFolderEntries = 50000;
};
