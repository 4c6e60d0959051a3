#include "editor/shell/KivEditorFrontEnd.h"

#include "editor/shell/KivComponent.h"
#include "editor/shell/KivMissingSamplesAlert.h"
#include "editor/shell/KivUserMessageAlert.h"

KivEditorFrontEnd& KivEditorFrontEnd::instance()
{
    // Never destroyed: processors of modules a host has not unloaded yet may still point at it.
    static auto* frontEnd = new KivEditorFrontEnd();
    return *frontEnd;
}

juce::AudioProcessorEditor* KivEditorFrontEnd::createEditor (KivCore& core)
{
    return new KivComponent (core);
}

void KivEditorFrontEnd::showMissingSamplesAlert (const juce::String& title, const juce::String& message)
{
    ::showMissingSamplesAlert (title, message);
}

void KivEditorFrontEnd::showUserMessageAlert (const juce::String& title, const juce::String& text)
{
    ::showUserMessageAlert (title, text);
}
