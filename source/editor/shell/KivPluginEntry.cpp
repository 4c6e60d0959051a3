// The entry point every module's client layer calls to make an instance: the processor together
// with the editor side it opens windows and alerts through. It lives here, above both, so that the
// processor never needs to know the editor.
#include "editor/shell/KivEditorFrontEnd.h"
#include "processor/KivCore.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KivCore (&KivEditorFrontEnd::instance());
}
