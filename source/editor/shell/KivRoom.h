#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The place of a panel that is not built yet: an empty component with the panel's name, at the
    panel's final bounds, that draws a faint frame and its name so pictures of the editor show
    where the panel goes. A panel takes its room by replacing the member that holds the room
    (see KivSubComponent). */
class KivRoom : public juce::Component
{
public:
    explicit KivRoom (const juce::String& name, bool drawFrame = true);

    /** A room that opens over other panels (pad editor, preset browser) hides what lies below. */
    void makeOverlay();

    void paint (juce::Graphics&) override;

private:
    const bool drawFrame;
    bool overlay = false;
};
