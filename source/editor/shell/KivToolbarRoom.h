#pragma once

#include "editor/shell/KivRoom.h"

/** The room of the toolbar: as large as the content and above the other panels, but transparent to
    the mouse except where it has children, so clicks reach the panels below. It holds the room of
    the preset browser, hidden until shown; the preset browser makes itself as large as the
    toolbar. `xShift` is the toolbar's horizontal shift (0, or -142 without the browser column). */
class KivToolbarRoom : public KivRoom
{
public:
    KivToolbarRoom();

    void setXShift (int shift);
    int getXShift() const { return xShift; }

    void showPresetBrowser();
    void hidePresetBrowser();

    void paint (juce::Graphics&) override;
    void resized() override;

    KivRoom presetBrowser { "preset browser" };

private:
    int xShift = 0;
};
