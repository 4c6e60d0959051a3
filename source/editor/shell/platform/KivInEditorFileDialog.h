#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

struct KivFileChooserRequest;

/*  JUCE's own file dialog run inside the editor's content rather than as a window of its own: on
    top of every panel and of an alert already up (the overlay opened last comes to the front).

    It is no modal component. A host's wrapper that is asked to close the editor while a component
    is modal (JUCE's VST2 one) keeps the editor alive after the host's window went, and its window
    then errs on the X server, which ends GTK hosts; a host that removes the plug-in meanwhile
    hangs. Instead a transparent layer lies over the content right beneath the dialog and takes
    every click meant for the panels, so the dialog blocks the editor by itself and goes with it,
    whenever a host closes it.

    The rule for what lies in front: the dialog, its layer and the boxes marked as never blocked
    (the alert box, the dialog's own overwrite question) are kept on top of the panels, the one
    shown last in front. A click on the dialog or on the layer brings the dialog in front again,
    unless a marked box lies in front of it: nothing brings the dialog in front of its own question
    or of an alert that came after it.
    What takes input: only what is in front. While a marked box lies in front of the dialog, the
    dialog takes no click (it lands on the layer) and is disabled; when the box goes the focus
    returns where it was. Where the keys go: to the focus, which is inside the box in front. The
    dialog's Return and Escape are no shortcuts of its buttons (JUCE's are, and read the key state
    at the window whatever has the focus): they answer it only when no part of it used them, as in
    every box in front (KivFrontBoxKeys). What the dialog does not use travels up to the content,
    which knows a dialog is open (isOpenIn) and lets it pass.

    What a save writes is decided when the user confirms it ("Save", Return in the name field, a
    double-click on a file), from what the dialog showed then: whatever comes in front afterwards
    (an alert disables the dialog, and a disabled browser answers with another file) changes
    nothing. A save whose request asks to be warned before overwriting (warnAboutOverwriting) asks
    about the file it will really write: the name chosen with the request's required extension
    appended when it lacks it (KivFileChoosers::withExtension). The question is a box of the editor
    in front of the dialog (KivOverwriteQuestion); "Cancel" leaves the dialog open for another
    name, its name field ready. "New Folder" asks for the folder's name the same way
    (KivNewFolderQuestion), never in a window of its own as JUCE's dialog does.

    A folder whose name is not UTF-8 is never chosen: double-clicked, or picked in a folder
    chooser's list (KivStrayFolderSelection) and confirmed, it is refused in an alert that names it,
    and the dialog stays open for another choice.

    Message thread only. */
class KivInEditorFileDialog
{
public:
    using Finished = std::function<void (const juce::Array<juce::File>&)>;

    /** Builds the dialog inside `holder` (the editor's content), not shown yet. */
    KivInEditorFileDialog (const KivFileChooserRequest& request, juce::Component& holder);

    /** Closes a dialog still open; its answer is dropped. */
    ~KivInEditorFileDialog();

    /** Shows the dialog at the front, centred in the holder. `finished` gets the chosen files
        (empty when cancelled or hidden) one message after the dialog closes; never once this is
        deleted. */
    void launch (Finished finished);

    /** Marks `component` (and everything inside it) as never blocked by an open dialog: what lies
        of it outside the dialog takes clicks, and shown in front of the dialog it holds the
        dialog's input until it goes. */
    static void neverBlock (juce::Component& component);

    /** Whether `component` or a parent of it is marked so. */
    static bool isNeverBlocked (const juce::Component* component);

    /** Whether a dialog is open in `holder`: the panels beneath it take no input meanwhile, and
        keys travelling up from the dialog are not theirs. */
    static bool isOpenIn (const juce::Component& holder);

    /** Whether an open dialog's layer lies in front of `component` (or of a parent of it). */
    static bool isBlocked (const juce::Component& component);

    /** The dialog shown last of those still open in any editor of this process, or null. */
    static juce::FileChooserDialogBox* findOpen();

private:
    class Box;
    class Blocker;

    juce::WildcardFileFilter filter;
    juce::FileBrowserComponent browser;
    std::unique_ptr<Blocker> blocker;
    std::unique_ptr<Box> box;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivInEditorFileDialog)
};
