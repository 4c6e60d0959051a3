#include "editor/shell/KivEditorFrontEnd.h"

#include "editor/shell/KivComponent.h"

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
