#pragma once

#include <juce_core/juce_core.h>

/*  Repairs every mapping whose sample path is `oldPath`. Message thread only. */
class IFixedSamplePathCallback
{
public:
    virtual ~IFixedSamplePathCallback() = default;

    virtual void fixSamplePath (juce::String oldPath, juce::String newPath) = 0;
};
