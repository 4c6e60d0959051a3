#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The title strip at the left of the pad editor's lower pages: a 44 px band with a rule and
    the title written upwards along it. */
void drawVerticalTitle (juce::Graphics& g, const juce::String& title, const juce::Rectangle<float>& area);
