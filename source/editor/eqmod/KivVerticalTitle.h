#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The title strip at the left of the pad editor's lower pages: a 44 px band with a rule and
    the title written upwards along it. */
void drawVerticalTitle (juce::Graphics& g, const juce::String& title, const juce::Rectangle<float>& area);

/** `text` written upwards (read with the head turned left) in a column: along its height from
    the bottom, centred across its width, in that font and colour. The context's own font,
    colour and transform are left as they were. */
void drawTextUpwards (juce::Graphics& g, const juce::String& text, const juce::Rectangle<float>& column,
                      const juce::Font& font, juce::Colour colour, bool useEllipses);
