/*
 * Adds a tab row to the placeholder frame, highlighting the tab last set.
 */
#include "editor/shell/KivSampleBrowserRoom.h"

#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"

KivSampleBrowserRoom::KivSampleBrowserRoom()
    : KivRoom ("sample browser")
{
}

void KivSampleBrowserRoom::setTab (int newTab)
{
    // Out-of-range values fall back to SAMPLES (1), so a bad stored value still shows a valid tab.
    tab = (newTab >= 0 && newTab <= 3) ? newTab : 1;
    repaint();
}

void KivSampleBrowserRoom::paint (juce::Graphics& g)
{
    KivRoom::paint (g);

    static const juce::StringArray names { "KITS", "SAMPLES", "MIX", "CTRL" };
    g.setFont (makeFont (14.0f, 0, KivConstants::Editor::typefaceName));

    for (int i = 0; i < names.size(); ++i)
    {
        g.setColour (juce::Colour (i == tab ? 0x99bbbbbb : 0x44bbbbbb));
        // Tabs sit 78 px apart, 74 wide, at y = 36: tab 2 (MIX) starts at x = 164.
        g.drawText (names[i], 8 + i * 78, 36, 74, 20, juce::Justification::centredLeft, true);
    }
}
