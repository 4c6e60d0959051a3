#pragma once

#include "editor/shell/platform/KivTestHook.h"

#include <juce_core/juce_core.h>

#include <functional>

/** Opens folders and web links in the desktop's own programs without a shell: xdg-open started
    directly with an argument list, so no file name or address is ever read by a shell. Message
    thread only. A test installs a recorder, and the requests are recorded instead of opened. */
class KivDesktopOpener
{
public:
    enum class Kind { folder, link };
    using Recorder = std::function<void (Kind, const juce::String& target)>;

    /** Opens an existing directory; anything else (a file, a missing path) is refused. */
    static bool openFolder (const juce::File& folder);

    /** Opens the folder that holds `file` (the parent folder), when it exists. */
    static bool revealFile (const juce::File& file);

    /** Opens an https address; any other scheme is refused. */
    static bool openLink (const juce::URL& link);

    using ScopedRecorder = KivTestHook<KivDesktopOpener, Recorder>::Scoped;

private:
    static bool start (Kind, const juce::String& argument);
};
