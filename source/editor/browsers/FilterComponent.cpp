/*
 * A toggle entry for a filter list that flips its selection on each mouse release, repaints and
 * broadcasts a change. applyScale sizes it from its label; paint inverts fill and text colours
 * while selected.
 */
#include "editor/browsers/FilterComponent.h"

FilterComponent::FilterComponent (const juce::String& v, const juce::String& l)
    : value (v), label (shortenLabel (l))
{
}

juce::String FilterComponent::shortenLabel (const juce::String& text)
{
    if (text.length() >= 29)
        return "..." + text.getLastCharacters (28).trim();

    return text;
}

void FilterComponent::applyScale (float s)
{
    font.setHeight (19.0f * s);
    // At scale 1 the font is 19 high and the entry is 40 px wider than its text and 32 high.
    const int textWidth = (int) std::ceil (font.getStringWidthFloat (label));
    setSize ((int) (40.0f * s + (float) textWidth), (int) (32.0f * s));
}

void FilterComponent::mouseUp (const juce::MouseEvent&)
{
    selected = ! selected;
    repaint();
    sendChangeMessage();
}

void FilterComponent::paint (juce::Graphics& g)
{
    const auto text = findColour (juce::Label::textColourId);
    g.fillAll (selected ? text : juce::Colour (0x33aaaaaa));
    g.setColour (selected ? juce::Colour (0xff121212) : text);
    g.setFont (font);
    g.drawText (label, getLocalBounds(), juce::Justification::centred, true);
}
