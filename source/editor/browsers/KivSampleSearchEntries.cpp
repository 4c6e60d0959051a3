/*
 * Paints the row list's dark background, and draws the placeholder line only while the list holds
 * no rows; the search panel adds and places the rows, and each row paints itself.
 */
#include "editor/browsers/KivSampleSearchEntries.h"

#include "editor/shell/KivFonts.h"

KivSampleSearchEntries::KivSampleSearchEntries (IFixedSamplePathCallback* c) : callback (c)
{
}

void KivSampleSearchEntries::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff212121));

    if (! rows.isEmpty())
        return;

    auto font = makeFont (32.0f, 0, KivEmbeddedFaces::blackName);
    font.setHorizontalScale (1.2f);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.setFont (font);
    g.drawFittedText ("No Missing Samples :)", juce::Rectangle<int> (24, 4, getWidth(), 40),
                      juce::Justification::centredLeft, 1, 1.0f);
}
