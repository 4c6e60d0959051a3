#include "editor/shell/KivEditorFrontEnd.h"

#include "editor/shell/KivComponent.h"
#include "editor/shell/KivMissingSamplesAlert.h"
#include "editor/shell/KivUserMessageAlert.h"

KivEditorFrontEnd& KivEditorFrontEnd::instance()
{
    // A static object, not a heap one: a host unloads the module after deleting its instances, and
    // the object goes with the module instead of being left behind. It holds no state.
    static KivEditorFrontEnd frontEnd;
    return frontEnd;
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
