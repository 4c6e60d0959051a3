#pragma once

#include "editor/shell/KivShownTimer.h"
#include "editor/shell/KivTextButton.h"

/** A toggling text button that blinks while it is on (every 400 ms between its on colour and a
    darker one), so a mode that waits for a played note (learn, MIDI select) stays noticeable.
    The blink timer runs only while the button is on and shows (KivShownTimer); an off button
    or one on a hidden page has none. Message thread only. */
class KivTextButtonActive : public KivTextButton
{
public:
    explicit KivTextButtonActive (const juce::String& text);
    ~KivTextButtonActive() override;

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    void buttonStateChanged() override;

    bool isBlinkPhase() const noexcept { return blink; }
    /** Whether its blink timer runs (only while on and shown). */
    bool isBlinking() const noexcept { return blinkTimer.isRunning(); }

    /** One blink step, as the timer runs it (tests and pictures step it without waiting). */
    void step();

private:
    bool blink = false;
    KivShownTimer blinkTimer { *this, 400, [this] { step(); }, KivShownTimer::FirstTick::afterOnePeriod };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivTextButtonActive)
};
