#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A horizontal strip of all band-type pictures that opens below the type choice; a click picks
    the cell under the last mouse-move position, hides the strip and calls onTypeChosen. */
class FilterTypeSlider : public juce::Slider
{
public:
    FilterTypeSlider();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    int numTypes = 8;
    int hoverX = -1;
    std::function<void()> onTypeChosen;
};
