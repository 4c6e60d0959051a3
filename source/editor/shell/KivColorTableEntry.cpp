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

    // The press also chooses the swatches' row of the pad menu, so the menu closes now and the
    // dialog alone is left in front, holding the keys. Left to JUCE, the menu chose the row only on
    // the release, and only when its 20 Hz poll had seen the button down after the menu had been
    // open 250 ms: a quick press left the menu up over the dialog, taking the keys meant for it.
    if (auto* row = findParentComponentOfClass<juce::PopupMenu::CustomComponent>())
        row->triggerMenuItem();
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
