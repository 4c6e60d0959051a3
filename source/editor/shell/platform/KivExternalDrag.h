#pragma once

#include "editor/shell/platform/KivTestHook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Drags of files out of the editor (a pad as WAV, a slice list as MIDI) all start here, through
    JUCE's X11 drag. A test installs a recorder and the drag is recorded instead of started.
    Message thread only. */
class KivExternalDrag
{
public:
    using Recorder = std::function<void (const juce::StringArray& files, bool canMoveFiles)>;

    /** Starts the drag from `source` (the component under the mouse); false when no drag began. */
    static bool dragFiles (const juce::StringArray& files, bool canMoveFiles, juce::Component* source,
                           std::function<void()> finished = {});

    using ScopedRecorder = KivTestHook<KivExternalDrag, Recorder>::Scoped;
};
