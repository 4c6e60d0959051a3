#pragma once

#include "editor/shell/KivRoom.h"

/** The room of the left column: the sample browser with its tabs "KITS", "SAMPLES" and the two
    extra pages "MIX" (pad list) and "CTRL" (automation panel). It only remembers which tab is on
    (0 .. 3), which the content restores from and stores into the view state. */
class KivSampleBrowserRoom : public KivRoom
{
public:
    KivSampleBrowserRoom();

    /** 0 KITS, 1 SAMPLES, 2 MIX, 3 CTRL. */
    int getTab() const { return tab; }
    /** Any value outside 0 .. 3 selects SAMPLES. */
    void setTab (int newTab);

    void paint (juce::Graphics&) override;

private:
    int tab = 0;
};
