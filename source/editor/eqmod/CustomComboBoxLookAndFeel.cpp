/*
 * Sets this look's popup menu colour and paints every menu background as one flat translucent
 * fill, whatever the menu's size or options.
 */
#include "editor/eqmod/CustomComboBoxLookAndFeel.h"

CustomComboBoxLookAndFeel::CustomComboBoxLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xaa000000));
}

void CustomComboBoxLookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int, int, const juce::PopupMenu::Options&)
{
    g.fillAll (juce::Colour (0xcc282828));
}
