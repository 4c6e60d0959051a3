/*
 * Draws a placeholder panel: an optional opaque fill for overlays, then an optional translucent
 * frame with the room's name at top left.
 */
#include "editor/shell/KivRoom.h"

#include "editor/shell/KivFonts.h"
#include "model/KivConstants.h"

KivRoom::KivRoom (const juce::String& name, bool frame)
    : juce::Component (name), drawFrame (frame)
{
    // An empty placeholder takes no keyboard focus.
    setWantsKeyboardFocus (false);
}

void KivRoom::makeOverlay()
{
    overlay = true;
    // Opaque tells the component tree that nothing below needs painting; paint keeps that promise
    // by filling every pixel.
    setOpaque (true);
}

void KivRoom::paint (juce::Graphics& g)
{
    if (overlay)
        g.fillAll (juce::Colour (0xff262626));

    if (! drawFrame)
        return;

    g.setColour (juce::Colour (0x0cffffff));
    g.fillRect (getLocalBounds());
    g.setColour (juce::Colour (0x33bbbbbb));
    g.drawRect (getLocalBounds(), 1);
    g.setColour (juce::Colour (0x66bbbbbb));
    g.setFont (makeFont (14.0f, 0, KivConstants::Editor::typefaceName));
    // The name is inset 8 px from the top left edge of the frame.
    g.drawText (getName(), getLocalBounds().reduced (8), juce::Justification::topLeft, true);
}
