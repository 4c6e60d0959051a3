#pragma once

#include <juce_core/juce_core.h>

/*  What the folder navigation hands on to the sample browser panel: a file to open into the
    target, a row that became selected, and the preview's play toggle. Message thread only. */
class IKivLoadFile
{
public:
    virtual ~IKivLoadFile() = default;

    virtual void loadFile (juce::File file) = 0;
    virtual void fileSelected (juce::File file) = 0;
    virtual void togglePreview() = 0;
    virtual void restartPreview() = 0;
};
