#pragma once

#include "editor/shell/KivLookAndFeelBase.h"

/*  The preset browser's look: the shell's base colours with dark tables, text fields, scroll bars
    and menus, flat column headers with a small sort arrow, and a bold 15-point menu font.
    Message thread only. */
class KivBrowserLookAndFeel : public KivLookAndFeelBase
{
public:
    KivBrowserLookAndFeel();

    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName, int columnId,
                                int width, int height, bool isMouseOver, bool isMouseDown, int columnFlags) override;
    juce::Font getPopupMenuFont() override;
};
