#pragma once

#include <juce_core/juce_core.h>

/** The sample file `steps` places after the given one (wrapping around) in the name-sorted list
    of sample files of its folder. Empty for an empty path; the path itself when it is not an
    absolute path of an existing folder's file or the folder holds no other sample. Message
    thread (reads the folder). */
juce::String getNeighbourSampleFile (const juce::String& path, int steps);
