/*
 * Builds the row of swatches and keeps their colours in the processor's properties: every swatch
 * reads its colour through getColour, and a swatch's change goes to the pad and is stored under
 * its own key.
 */
#include "editor/shell/KivColourTable.h"

#include "editor/shell/KivColourDialog.h"
#include "interfaces/IKivProcessor.h"
#include "model/ViewState.h"

KivColourTable::KivColourTable (IColourChangedCallback& pad, IKivProcessor& p, KivColourDialog& colourDialog)
    : padCallback (pad), processor (p)
{
    // A default ViewState gives the fallback palette, copied once here, before any swatch asks for
    // a colour.
    const ViewState defaults;

    for (int i = 0; i < count; ++i)
        palette[(size_t) i] = defaults.getColour (i);

    for (int i = 0; i < count; ++i)
        addAndMakeVisible (entries.add (new KivColorTableEntry (*this, colourDialog, getColour (i), i)));
}

KivColourTable::~KivColourTable() = default;

juce::uint32 KivColourTable::getColour (int index) const
{
    const auto value = processor.getProperty (keyPrefix + juce::String (index));

    if (value.isNotEmpty())
        return (juce::uint32) value.getHexValue32();

    return palette[(size_t) index];
}

void KivColourTable::colourChanged (int index, juce::uint32 argb)
{
    padCallback.colourChanged (argb);
    // Stored as hex text so that getColour reads it back with getHexValue32.
    processor.setProperty (keyPrefix + juce::String (index), juce::String::toHexString ((int) argb));
}

void KivColourTable::visibilityChanged()
{
    for (auto* entry : entries)
    {
        // Read again on each show or hide, so a change stored by another table shows here too.
        entry->colour = getColour (entry->index);
        entry->repaint();
    }
}

void KivColourTable::resized()
{
    // Example: width 300 gives a step of 37 and swatches 35 wide with 2-pixel gaps; the 4 pixels
    // left over stay empty at the right.
    const auto step = getWidth() / count;

    for (auto* entry : entries)
        entry->setBounds (entry->index * step, 0, step - 2, getHeight() - 6);
}

void KivColourTable::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = 300;
    idealHeight = 40;
}
