#include "editor/shell/KivToolbarRoom.h"

#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"

KivToolbarRoom::KivToolbarRoom()
    : KivRoom ("toolbar", false)
{
    setInterceptsMouseClicks (false, true);
    presetBrowser.makeOverlay();
    addChildComponent (presetBrowser);
}

void KivToolbarRoom::setXShift (int shift)
{
    xShift = shift;
    repaint();
}

void KivToolbarRoom::showPresetBrowser()
{
    presetBrowser.setVisible (true);
    presetBrowser.toFront (false);
}

void KivToolbarRoom::hidePresetBrowser()
{
    presetBrowser.setVisible (false);
}

// Only the name of the preset bar's place in the top row, left of the top-bar controls.
void KivToolbarRoom::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0x44bbbbbb));
    g.setFont (makeFont (14.0f, 0, KivConstants::Editor::typefaceName));
    g.drawText ("toolbar / preset bar", getWidth() / 2 + xShift - 150, 4, 270, 32, juce::Justification::centred, true);
}

void KivToolbarRoom::resized()
{
    presetBrowser.setBounds (getLocalBounds());
}
