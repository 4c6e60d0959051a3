#include "editor/shell/platform/KivExternalDrag.h"

bool KivExternalDrag::dragFiles (const juce::StringArray& files, bool canMoveFiles, juce::Component* source,
                                 std::function<void()> finished)
{
    if (files.isEmpty())
        return false;

    if (recorder())
    {
        recorder() (files, canMoveFiles);

        if (finished)
            finished();

        return true;
    }

    return juce::DragAndDropContainer::performExternalDragDropOfFiles (files, canMoveFiles, source, std::move (finished));
}

KivExternalDrag::Recorder& KivExternalDrag::recorder()
{
    static Recorder installed;
    return installed;
}

KivExternalDrag::ScopedRecorder::ScopedRecorder (Recorder r)
{
    recorder() = std::move (r);
}

KivExternalDrag::ScopedRecorder::~ScopedRecorder()
{
    recorder() = nullptr;
}
