#pragma once

#include <juce_graphics/juce_graphics.h>

/** Strokes the line picture of an EQ band type (0 bell .. 7 tilt) stretched into `area`, 3.2 pixels
    wide. Any other type draws nothing. Message thread (paint) only. */
void drawFilterTypeIcon (juce::Graphics& g, int type, juce::Rectangle<float> area, juce::Colour colour);
