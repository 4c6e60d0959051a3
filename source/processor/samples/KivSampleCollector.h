#pragma once

#include <juce_core/juce_core.h>

class KivSampler;
class Params;

/*  Copies the kit's sample files into one folder and points the mappings at the copies, so a kit
    can move to another machine with its samples.

    Only samples that decoded as audio are copied. A file of the same name that is already in the
    folder is reused when its bytes are the same; a different one is never replaced: the copy gets
    a numbered name beside it. A mapping is pointed at its copy only when the copy exists.

    Message thread. */
class KivSampleCollector
{
public:
    KivSampleCollector (Params& params, KivSampler& sampler);

    /** Ok when every sample reached the folder; otherwise the failure lists the samples that did
        not (and nothing is copied when the folder cannot be written). */
    juce::Result copyTo (const juce::File& folder);

private:
    juce::File copyOne (const juce::File& source, const juce::File& folder);

    Params& params;
    KivSampler& sampler;
};
