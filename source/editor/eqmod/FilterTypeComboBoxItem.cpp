/*
 * A popup-menu item that paints one band type's picture with drawFilterTypeIcon, keeps a hover
 * flag that picks its colours, and reports the square size given at construction as its ideal
 * size.
 */
#include "editor/eqmod/FilterTypeComboBoxItem.h"

#include "editor/eqmod/KivFilterTypeIcon.h"

FilterTypeComboBoxItem::FilterTypeComboBoxItem (int bandType, int size)
    : juce::PopupMenu::CustomComponent (true), type (bandType), idealWidth (size), idealHeight (size)
{
}

void FilterTypeComboBoxItem::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void FilterTypeComboBoxItem::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void FilterTypeComboBoxItem::paint (juce::Graphics& g)
{
    const auto fill = findColour (hovered ? juce::PopupMenu::backgroundColourId : juce::PopupMenu::highlightedBackgroundColourId);
    const auto ink = findColour (hovered ? juce::PopupMenu::textColourId : juce::PopupMenu::highlightedTextColourId);
    g.fillAll (fill);
    // The picture is inset 3 px on each side; a side shorter than 6 px leaves a zero-size area.
    drawFilterTypeIcon (g, type,
                        { 3.0f, 3.0f, juce::jmax (0.0f, (float) getWidth() - 6.0f), juce::jmax (0.0f, (float) getHeight() - 6.0f) },
                        ink);
}

void FilterTypeComboBoxItem::getIdealSize (int& width, int& height)
{
    width = idealWidth;
    height = idealHeight;
}
