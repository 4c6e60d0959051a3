#include "editor/shell/platform/KivStrayFolderSelection.h"

#include "model/KivFileNameBytes.h"
#include "model/KivFileNameText.h"

KivStrayFolderSelection::KivStrayFolderSelection (juce::FileBrowserComponent& browserToFollow, juce::TextEditor& field)
    : browser (browserToFollow), nameField (field)
{
    if (auto* list = browser.getDisplayComponent())
        list->addListener (this);
}

KivStrayFolderSelection::~KivStrayFolderSelection()
{
    if (auto* list = browser.getDisplayComponent())
        list->removeListener (this);
}

bool KivStrayFolderSelection::isStrayFolder (const juce::File& file)
{
    const auto path = file.getFullPathName();
    return KivFileNameText::isRefused (path) && KivFileNameBytes::isDirectoryByBytes (path);
}

// The names of the selected folders, joined as JUCE joins them, once one of them is so named;
// otherwise JUCE's own handling of the selection stands. Written with a notification: the browser
// then tells its dialog that the choice changed, as after a name typed.
void KivStrayFolderSelection::selectionChanged()
{
    auto* list = browser.getDisplayComponent();

    if (list == nullptr || nameField.isReadOnly())
        return;

    juce::StringArray names;
    bool anyStray = false;

    for (int i = 0; i < list->getNumSelectedFiles(); ++i)
    {
        const auto file = list->getSelectedFile (i);

        if (KivFileNameBytes::isDirectoryByBytes (file.getFullPathName()))
        {
            anyStray = anyStray || isStrayFolder (file);
            names.add (file.getRelativePathFrom (browser.getRoot()));
        }
    }

    if (anyStray)
        nameField.setText (names.joinIntoString (", "), true);
}
