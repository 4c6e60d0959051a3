#pragma once

#include "editor/shell/KivTextButton.h"

/** A toggling text button that blinks while it is on (every 400 ms between its on colour and a
    darker one), so a mode that waits for a played note (learn, MIDI select) stays noticeable.
    Message thread only. */
class KivTextButtonActive : public KivTextButton,
                            private juce::Timer
{
public:
    explicit KivTextButtonActive (const juce::String& text);
    ~KivTextButtonActive() override;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    bool isBlinkPhase() const noexcept { return blink; }

    /** One blink step, as the timer runs it (tests and pictures step it without waiting). */
    void step() { timerCallback(); }

private:
    void timerCallback() override;

    bool blink = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivTextButtonActive)
};
