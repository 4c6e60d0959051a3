/*
 * Builds the menu from Delete and a submenu of pads whose ids are pad numbers from 1. It decodes a
 * result as Delete's id, a pad id turned 0-based, or nothing.
 */
#include "editor/padeditor/KivSliceMenu.h"

#include "model/KivKitShape.h"

namespace KivSliceMenu
{
juce::PopupMenu build()
{
    juce::PopupMenu pads;
    for (int pad = 1; pad <= KivKitShape::numPads; ++pad)
        pads.addItem (pad, "Pad " + juce::String (pad));

    juce::PopupMenu menu;
    menu.addItem (deleteItemId, "Delete");
    menu.addSubMenu ("Apply slice to", pads);
    return menu;
}

Choice decode (int result) noexcept
{
    if (result == deleteItemId)
        return { Choice::Kind::deleteSlice, -1 };

    if (result >= 1 && result <= KivKitShape::numPads)
        return { Choice::Kind::applyToPad, result - 1 };

    return {};
}
} // namespace KivSliceMenu
