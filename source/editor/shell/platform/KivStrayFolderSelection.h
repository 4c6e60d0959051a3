#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  A folder whose name is not UTF-8, selected in a folder chooser's list, becomes the chooser's
    choice as any other folder does.

    JUCE's browser writes a selected folder's name into its name field only when it sees a folder
    there, and it looks by the UTF-8 of the listed name: such a name (escaped, see
    KivFileNameBytes) names nothing, so the field kept what it held, and a folder chooser whose
    field is empty answers with the folder it shows, the one above the folder the user picked. This
    writes such a folder's name into the field as JUCE does for any other, so the action button and
    Return in the field answer with it, and the dialog refuses it (isStrayFolder) as it refuses a
    double-click on it. A name typed afterwards replaces it, as it replaces any picked name.

    Listens to the browser's list, which lives as long as the browser; message thread only. */
class KivStrayFolderSelection : private juce::FileBrowserListener
{
public:
    /** Follows the list of `browser` (a chooser of folders, with an editable name field). */
    KivStrayFolderSelection (juce::FileBrowserComponent& browser, juce::TextEditor& nameField);
    ~KivStrayFolderSelection() override;

    /** Whether `file` is a folder on the disk, by its bytes, whose name cannot be kept. */
    static bool isStrayFolder (const juce::File& file);

private:
    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}

    juce::FileBrowserComponent& browser;
    juce::TextEditor& nameField;

    JUCE_DECLARE_NON_COPYABLE (KivStrayFolderSelection)
};
