#pragma once

#include <juce_core/juce_core.h>

/** The sample file `offset` places after a sample in its folder: among the folder's audio files
    (the shared sample pattern, matched without case), in natural order of the name ignoring
    case, wrapping around. Returns the path unchanged when its folder holds no other audio file
    or the file is not in the listing, and an empty path for an empty path or a folder. The
    listing stops after a bounded number of entries. Message thread (reads the disk). */
struct KivNeighbourSampleFile
{
    static juce::String find (const juce::String& samplePath, int offset);
};
