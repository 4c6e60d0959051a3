/*
 * Draws the vertical titles of the pad editor's strips: drawVerticalTitle paints a translucent
 * band and a rule, then hands the title to drawTextUpwards, which rotates the context to write
 * along a column.
 */
#include "editor/eqmod/KivVerticalTitle.h"

#include "editor/shell/KivFonts.h"

void drawVerticalTitle (juce::Graphics& g, const juce::String& title, const juce::Rectangle<float>& area)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto height = area.getHeight();

    g.setColour (juce::Colour (0x36565656));
    g.fillRect (x, y, 44.0f, height);

    if (height > 0.0f)
    {
        g.setColour (juce::Colour (0x33bbbbbb));
        // The rule sits just right of the 44 px band, snapped to a whole pixel, and is skipped for
        // an area with no height.
        g.fillRect (std::trunc (x + 44.0f), y, 1.0f, height);
    }

    drawTextUpwards (g, title, area.withWidth (44.0f), makeFont (24.0f, 0, "RobotoBlack").withHorizontalScale (1.5f),
                     juce::Colour (0xffbbbbbb), true);
}

void drawTextUpwards (juce::Graphics& g, const juce::String& text, const juce::Rectangle<float>& column,
                      const juce::Font& font, juce::Colour colour, bool useEllipses)
{
    const auto x = column.getX();
    const auto bottom = column.getBottom();

    juce::Graphics::ScopedSaveState state (g);
    g.setFont (font);
    g.setColour (colour);
    // A quarter turn about the column's bottom-left corner turns the rectangle below, anchored
    // there with width and height swapped, into the column itself, read from bottom to top.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, x, bottom));
    g.drawText (text, juce::Rectangle<int> ((int) x, (int) bottom, (int) column.getHeight(), (int) column.getWidth()),
                juce::Justification::centred, useEllipses);
}
