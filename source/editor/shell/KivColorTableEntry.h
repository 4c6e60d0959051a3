#pragma once

#include "editor/shell/IColourChangedCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

class KivColourDialog;

/** One swatch of the colour table: a left press gives the pad its colour, a right press opens
    the colour dialog to edit the swatch and closes the menu that shows the swatch. Message thread
    only. */
class KivColorTableEntry : public juce::Component,
                           public IColourChangedCallback
{
public:
    KivColorTableEntry (IKivColourChangedWithIndex& table, KivColourDialog& colourDialog, juce::uint32 colour, int index);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void colourChanged (juce::uint32 argb) override;

    IKivColourChangedWithIndex& table;
    KivColourDialog& colourDialog;
    juce::uint32 colour;
    const int index;
};
