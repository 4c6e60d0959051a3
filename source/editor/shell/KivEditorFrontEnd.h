#pragma once

#include "processor/KivCoreFrontEnd.h"

/*  The editor side every plug-in instance is made with: it opens the editor window and shows the
    alerts. Stateless, so one object serves every instance in the process for its whole life. */
class KivEditorFrontEnd final : public KivCoreFrontEnd
{
public:
    static KivEditorFrontEnd& instance();

    juce::AudioProcessorEditor* createEditor (KivCore& core) override;
    void showMissingSamplesAlert (const juce::String& title, const juce::String& message) override;
    void showUserMessageAlert (const juce::String& title, const juce::String& text) override;
};
