#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  One toggle entry of a filter list: a sound bank or a tag. A mouse release toggles it and sends
    a change message. Message thread only. */
class FilterComponent : public juce::Component,
                        public juce::ChangeBroadcaster
{
public:
    FilterComponent (const juce::String& value, const juce::String& label);

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Font height 19 x s and the size of the entry for its label. */
    void applyScale (float s);

    /** A label of 29 characters or more becomes "..." + its last 28 characters, trimmed. */
    static juce::String shortenLabel (const juce::String& label);

    juce::String value, label;
    bool selected = false;
    juce::Font font { 14.0f };
};
