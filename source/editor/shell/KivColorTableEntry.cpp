#include "editor/shell/KivColorTableEntry.h"

#include "editor/shell/KivColourDialog.h"

KivColorTableEntry::KivColorTableEntry (IKivColourChangedWithIndex& t, KivColourDialog& d, juce::uint32 c, int i)
    : table (t), colourDialog (d), colour (c), index (i)
{
}

void KivColorTableEntry::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
    {
        table.colourChanged (index, colour);
        return;
    }

    colourDialog.open (juce::Colour (colour), this);
}

void KivColorTableEntry::colourChanged (juce::uint32 argb)
{
    table.colourChanged (index, argb);
    colour = argb;
    repaint();
}

void KivColorTableEntry::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (colour));
    g.fillRect (1, 1, juce::jmax (getWidth() - 2, 0), juce::jmax (getHeight() - 2, 0));
}
