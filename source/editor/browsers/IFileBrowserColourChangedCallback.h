#pragma once

#include <juce_core/juce_core.h>

/*  Told of every colour picked in the favourites' colour dialog (ARGB, opaque). Message thread. */
class IFileBrowserColourChangedCallback
{
public:
    virtual ~IFileBrowserColourChangedCallback() = default;

    virtual void colourChanged (juce::uint32 argb) = 0;
};
