#include "editor/shell/KivEditorFrontEnd.h"

#include "editor/shell/KivComponent.h"
#include "editor/shell/platform/KivXErrorAbsorber.h"

KivEditorFrontEnd& KivEditorFrontEnd::instance()
{
    // A static object, not a heap one: a host unloads the module after deleting its instances, and
    // the object goes with the module instead of being left behind. It holds no state.
    static KivEditorFrontEnd frontEnd;
    return frontEnd;
}

juce::AudioProcessorEditor* KivEditorFrontEnd::createEditor (KivCore& core)
{
    // Every window of the editor (its menus, alerts and choosers too) talks to the X server through
    // this module's JUCE connection: from the first editor on, the errors of that connection stay
    // in the plug-in instead of reaching the host's handler, which ends the host.
    KivXErrorAbsorber::absorbJuceDisplayErrors();
    return new KivComponent (core);
}
