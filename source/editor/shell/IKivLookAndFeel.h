#pragma once

#include <juce_graphics/juce_graphics.h>

/** The two colours a panel asks its look-and-feel for (the preset bar draws with them). */
class IKivLookAndFeel
{
public:
    virtual juce::Colour getTextColour() = 0;
    virtual juce::Colour getBackgroundColour() = 0;

protected:
    ~IKivLookAndFeel() = default;
};
