#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The menu of the preset bar: built afresh each time it opens, its result handled in one place
    (0 when it was dismissed). Message thread. */
class IKivPresetPopupMenu
{
public:
    virtual juce::PopupMenu showMenu() = 0;
    virtual void optionsMenuCallback (int result) = 0;
    virtual ~IKivPresetPopupMenu() = default;
};
