#pragma once

#include "editor/shell/KivTextButton.h"

/** A momentary KivTextButton whose caption reads upwards, centred in the button (the pad editor's
    CLOSE). */
class KivTextVerticalButton : public KivTextButton
{
public:
    explicit KivTextVerticalButton (const juce::String& verticalText);
    ~KivTextVerticalButton() override;

    void paintButton (juce::Graphics&, bool, bool) override;

    juce::String verticalText;
};
