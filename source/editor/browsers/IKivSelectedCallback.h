#pragma once

#include <juce_core/juce_core.h>

/*  What a row of the file list tells the list. Message thread only. */
class IKivSelectedCallback
{
public:
    virtual ~IKivSelectedCallback() = default;

    virtual void itemOpened (juce::File file) = 0;
    virtual void itemSelected (juce::File file) = 0;
    virtual void addToFavorites (juce::File folder) = 0;
};
