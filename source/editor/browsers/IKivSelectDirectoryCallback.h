#pragma once

#include <juce_core/juce_core.h>

/*  What the file list asks of the folder navigation. Message thread only. */
class IKivSelectDirectoryCallback
{
public:
    virtual ~IKivSelectDirectoryCallback() = default;

    virtual void selectDirectory (juce::File folder) = 0;
    virtual void goToParentDirectory() = 0;
    virtual void addFavorite (juce::File folder) = 0;
    virtual void loadFile (juce::File file) = 0;
    virtual void fileSelected (juce::File file) = 0;
    virtual void togglePreview() = 0;
    virtual void restartPreview() = 0;
};
