/*
 * Refuses an empty file list; otherwise passes the drag to an installed test recorder or to JUCE's
 * external file drag.
 */
#include "editor/shell/platform/KivExternalDrag.h"

bool KivExternalDrag::dragFiles (const juce::StringArray& files, bool canMoveFiles, juce::Component* source,
                                 std::function<void()> finished)
{
    if (files.isEmpty())
        return false;

    if (auto& recorder = KivTestHook<KivExternalDrag, Recorder>::installed())
    {
        recorder (files, canMoveFiles);

        // Called at once, because a recorded drag is already over.
        if (finished)
            finished();

        return true;
    }

    return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, canMoveFiles, source, std::move (finished));
}
