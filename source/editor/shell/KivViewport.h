#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A viewport that uses no key, so keys reach the viewed component and its parents. */
class KivViewport : public juce::Viewport
{
public:
    using juce::Viewport::Viewport;

    bool keyPressed (const juce::KeyPress&) override { return false; }
};
