#pragma once

#include <juce_core/juce_core.h>

/*  What a favourite-folder button asks of the folder navigation. Message thread only. */
class IFavoriteDirectoryCallback
{
public:
    virtual ~IFavoriteDirectoryCallback() = default;

    virtual void openFavorite (juce::File folder) = 0;
    virtual void removeFavorite (juce::File folder) = 0;
    virtual void editFavoriteColour (juce::File folder) = 0;
};
