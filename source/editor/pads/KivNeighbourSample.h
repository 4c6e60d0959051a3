#pragma once

#include "editor/shell/KivNeighbourSampleFile.h"

/** The pad panel's name for stepping a mapping's sample: the shared neighbour, or the path
    itself where there is none. */
inline juce::String getNeighbourSampleFile (const juce::String& path, int steps)
{
    return KivNeighbourSampleFile::findOrKeep (path, steps);
}
