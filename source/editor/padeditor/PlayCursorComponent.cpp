/*
 * Paints a 3-pixel play cursor the full height of the component, two light columns then a dark
 * one, and lets every click pass through.
 */
#include "editor/padeditor/PlayCursorComponent.h"

PlayCursorComponent::PlayCursorComponent()
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

void PlayCursorComponent::paint (juce::Graphics& g)
{
    const auto h = (float) getHeight();
    g.setColour (juce::Colour (0xffbbbbbb));
    g.fillRect (0.0f, 0.0f, 1.0f, h);
    g.fillRect (1.0f, 0.0f, 1.0f, h);
    g.setColour (juce::Colour (0xff212121));
    g.fillRect (2.0f, 0.0f, 1.0f, h);
}
