#pragma once

#include "editor/shell/KivRoom.h"

class KivPresetBrowserComponent;

/** The room of the toolbar: as large as the content and above the other panels, but transparent to
    the mouse except where it has children, so clicks reach the panels below. It owns the preset
    browser panel, which is a child only while shown and then as large as the toolbar.
    `xShift` is the toolbar's horizontal shift (0, or -142 without the browser column). */
class KivToolbarRoom : public KivRoom
{
public:
    KivToolbarRoom();
    ~KivToolbarRoom() override;

    void setXShift (int shift);
    int getXShift() const { return xShift; }

    /** Takes the preset browser panel (built by the content with the processor's services). */
    void setPresetBrowser (std::unique_ptr<KivPresetBrowserComponent> browser);

    /** Adds the panel as a visible child; the first time lays it out and loads the catalogue;
        every time selects the current preset's row. */
    virtual void showPresetBrowser();
    void hidePresetBrowser();
    bool isPresetBrowserShown() const;

    void paint (juce::Graphics&) override;
    void resized() override;

    std::unique_ptr<KivPresetBrowserComponent> presetBrowser;

private:
    int xShift = 0;
};
