#pragma once

#include <juce_core/juce_core.h>

/*  What the pad editor asks of the sample browser: show a sample file in its folder, and take a
    pad's mapping as the target that picked samples load into. Implemented by the sample browser
    panel; message thread only. */
class IKivSelectFileOrPad
{
public:
    virtual ~IKivSelectFileOrPad() = default;

    virtual void selectFile (const juce::File& file) = 0;
    virtual void selectPad (int pad, int mapping) = 0;
};
