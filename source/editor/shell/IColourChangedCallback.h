#pragma once

#include <juce_core/juce_core.h>

/** Receives a colour chosen for a pad or a swatch (opaque ARGB). Message thread. */
class IColourChangedCallback
{
public:
    virtual ~IColourChangedCallback() = default;
    virtual void colourChanged (juce::uint32 argb) = 0;
};

/** Receives a colour chosen for one swatch of a colour table, with the swatch's index. */
class IKivColourChangedWithIndex
{
public:
    virtual ~IKivColourChangedWithIndex() = default;
    virtual void colourChanged (int index, juce::uint32 argb) = 0;
};
