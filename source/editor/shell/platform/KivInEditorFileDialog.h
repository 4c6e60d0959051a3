#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

struct KivFileChooserRequest;

/*  JUCE's own file dialog run inside the editor's content rather than as a window of its own: on
    top of every panel and of an alert already up (the overlay opened last comes to the front), and
    modal for the editor beneath it, except for the components marked as never blocked (the alert
    box: an alert that arrives while the dialog is open can be read and dismissed). An alert that
    arrives later comes over the dialog in its turn, and while it (or the dialog's own overwrite
    question) lies in front the dialog is disabled: Return does not answer a dialog hidden behind
    an alert. A click on the dialog brings it in front again, as any window.

    A save whose request asks to be warned before overwriting (warnAboutOverwriting) asks about the
    file it will really write: the name chosen with the request's required extension appended when
    it lacks it (KivFileChoosers::withExtension), as the chooser's answer gives it. JUCE's dialog
    would ask about the name as typed, in a window of its own; here the question is a box of the
    editor in front of the dialog (KivOverwriteQuestion), and "Cancel" leaves the dialog open for
    another name, its name field ready. Message thread only. */
class KivInEditorFileDialog
{
public:
    using Finished = std::function<void (const juce::Array<juce::File>&)>;

    /** Builds the dialog inside `holder` (the editor's content), not shown yet. */
    KivInEditorFileDialog (const KivFileChooserRequest& request, juce::Component& holder);

    /** Closes a dialog still open; its answer is dropped. */
    ~KivInEditorFileDialog();

    /** Shows the dialog at the front, centred in the holder. `finished` gets the chosen files
        (empty when cancelled) one message after the dialog closes; never once this is deleted. */
    void launch (Finished finished);

    /** Marks `component` (and everything inside it) as never blocked by an open dialog. */
    static void neverBlock (juce::Component& component);

    /** Whether `component` or a parent of it is marked so. */
    static bool isNeverBlocked (const juce::Component* component);

private:
    class Box;

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    std::unique_ptr<Box> box;
    std::shared_ptr<int> alive = std::make_shared<int> (0);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivInEditorFileDialog)
};
