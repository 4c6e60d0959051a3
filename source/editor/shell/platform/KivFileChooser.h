#pragma once

#include "editor/shell/platform/KivTestHook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** What a panel asks a file or folder chooser for. */
struct KivFileChooserRequest
{
    juce::String title;
    juce::File startFolder;
    juce::String patterns;                 // e.g. "*.kivbeat"; empty for folders
    int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    juce::String requiredExtension;        // ".kivbeat", ".kivbeatpad", ".wav": appended when missing
    bool nativeDialog = false;

    /** A folder picker titled "Please choose directory", starting at `folder`, JUCE's own dialog. */
    static KivFileChooserRequest directory (const juce::File& folder);
};

/** A chooser shown asynchronously; the answer (empty when cancelled) arrives on the message
    thread. The owner keeps the chooser while it is shown; launching again replaces the previous
    request, and destroying the chooser drops an answer that has not arrived. */
class IKivFileChooser
{
public:
    using Answer = std::function<void (const juce::Array<juce::File>&)>;

    virtual ~IKivFileChooser() = default;
    virtual void launch (const KivFileChooserRequest&, Answer answer) = 0;
};

/** Makes the editor's choosers. A test installs an answerer, and every chooser made meanwhile
    answers from it (asynchronously, like a dialog) instead of showing anything. */
class KivFileChoosers
{
public:
    using Answerer = std::function<juce::Array<juce::File> (const KivFileChooserRequest&)>;

    static std::unique_ptr<IKivFileChooser> create();

    /** `file` with `extension` appended unless its name already ends with it (ignoring case):
        Linux dialogs do not add the extension the product asked for. */
    static juce::File withExtension (const juce::File& file, const juce::String& extension);

    /** Installs an answerer for its lifetime (tests; message thread). */
    using ScopedAnswerer = KivTestHook<KivFileChoosers, Answerer>::Scoped;
};
