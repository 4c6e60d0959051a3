#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The 3-pixel play cursor the waveform view moves to the play position: two light columns and
    a dark one. Ignores the mouse so clicks reach the view. Message thread. */
class PlayCursorComponent : public juce::Component
{
public:
    PlayCursorComponent();
    void paint (juce::Graphics&) override;
};
