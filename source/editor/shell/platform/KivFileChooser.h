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
    /** ".kivbeat", ".kivbeatpad", ".wav": appended to a chosen name that lacks it. A save's
        question before overwriting (warnAboutOverwriting) is asked about the name with it. */
    juce::String requiredExtension;
    /** The system's dialog where the machine has one; never for a save with a required
        extension and a parent, whose question only the editor's own dialog asks rightly. */
    bool nativeDialog = false;
    /** A component of the editor: JUCE's own dialog opens in the editor's content that holds it
        (dialogParentFor), in front of every panel, never as a window of its own that a host's
        window can hide. Null: a window on the desktop. */
    juce::Component* parent = nullptr;

    /** A folder picker titled "Please choose directory", starting at `folder`, JUCE's own dialog,
        opening inside `parent`. */
    static KivFileChooserRequest directory (const juce::File& folder, juce::Component* parent = nullptr);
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

    /** Marks `content` as the editor's content, where the dialogs of the panels inside it open:
        in front of the panels and at the content's scale. The mark, not the depth, finds it: a
        host's plug-in wrapper (JUCE's VST3 and VST2 ones) puts components of its own above the
        editor, the CLAP module puts the editor on the desktop itself. */
    static void markAsDialogHolder (juce::Component& content);

    /** Where a dialog of a panel opens: the marked content that holds `owner` (`owner` itself when
        marked); outside any content, the top-level component `owner` lies in. */
    static juce::Component* dialogParentFor (juce::Component& owner);

    /** `file` with `extension` appended unless its name already ends with it (ignoring case):
        Linux dialogs do not add the extension the product asked for. */
    static juce::File withExtension (const juce::File& file, const juce::String& extension);

    /** Installs an answerer for its lifetime (tests; message thread). */
    using ScopedAnswerer = KivTestHook<KivFileChoosers, Answerer>::Scoped;
};
