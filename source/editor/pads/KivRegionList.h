#pragma once

#include <juce_core/juce_core.h>

class Params;

/** Region-list text dropped from outside: an XML document whose root holds "region" children,
    each with a "filename" child. The text is size-capped and parsed from memory (no DTD, no
    external entity); only a path that names an existing regular audio file counts. Message thread. */
struct KivRegionList
{
    /** The accepted paths, in region order. */
    static juce::StringArray samplePaths (const juce::String& text);

    /** Loads the first accepted region into the mapping (truncation reset to the whole sample);
        false, and nothing changed, without one. */
    static bool loadRegionListText (const juce::String& text, Params& params, int pad, int mapping);
};
