/*
 * Holds one folder's rows, tracks the current row, and forwards selections, openings, preview
 * restarts and favourites to the navigation. Keys move the current row through selectRow, which
 * reports the row via itemSelected and then scrolls the viewport to it. Navigation calls can
 * rebuild the rows, so code after them looks rows up again.
 */
#include "editor/browsers/KivFileListComponent.h"
#include "model/KivFileNameBytes.h"

KivFileListComponent::KivFileListComponent (IKivSelectDirectoryCallback& n) : navigation (n)
{
    setWantsKeyboardFocus (true);
}

KivFileListComponent::~KivFileListComponent()
{
    clearRows();
}

void KivFileListComponent::clearRows()
{
    removeAllChildren();
    rows.clear();
}

void KivFileListComponent::itemOpened (juce::File file)
{
    // By the bytes, so that a folder whose name is not UTF-8 opens as a folder (and is refused).
    if (KivFileNameBytes::isDirectoryByBytes (file.getFullPathName()))
    {
        navigation.selectDirectory (file);
        // When the navigation has cleared the rows for the new folder, this leaves currentIndex at
        // -1.
        selectRow (0);
        return;
    }

    itemSelected (file);
    navigation.loadFile (file);
}

void KivFileListComponent::itemSelected (juce::File file)
{
    // Marks only the rows whose file equals `file`, repainting just those whose flag changes. A
    // file in no row clears every selection but leaves currentIndex as it was.
    for (int i = 0; i < rows.size(); ++i)
    {
        auto* row = rows[i];
        const auto matches = row->file == file;

        if (row->isSelected != matches)
        {
            row->isSelected = matches;
            row->repaint();
        }

        if (matches)
        {
            currentIndex = i;
            navigation.fileSelected (file);
        }
    }
}

void KivFileListComponent::addToFavorites (juce::File folder)
{
    navigation.addFavorite (folder);
}

void KivFileListComponent::selectRow (int index)
{
    if (rows.isEmpty())
    {
        currentIndex = -1;
        return;
    }

    // For example, -3 on 10 rows selects row 0, and 15 selects row 9.
    index = juce::jlimit (0, rows.size() - 1, index);
    const auto file = rows[index]->file;
    itemSelected (file);

    // Selecting can load a file and the panel's answer can rebuild the list: find the row again.
    if (! juce::isPositiveAndBelow (index, rows.size()) || viewport == nullptr)
        return;

    const auto row = rows[index]->getBounds();
    const auto view = viewport->getViewArea();

    // Scrolls only when the row is partly outside the view: up to its top, or down until its
    // bottom meets the view's bottom.
    if (row.getY() < view.getY())
        viewport->setViewPosition (view.getX(), row.getY());
    else if (row.getBottom() > view.getBottom())
        viewport->setViewPosition (view.getX(), row.getBottom() - view.getHeight());
}

bool KivFileListComponent::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::leftKey)
    {
        navigation.goToParentDirectory();
        return true;
    }

    // Without a valid current row, every other key is consumed and does nothing.
    if (currentIndex < 0 || currentIndex >= rows.size())
        return true;

    const auto pageRows = [this]
    {
        // The rows that fit in the view: a 240 px view with 24 px rows pages by 10. jmax keeps a
        // zero-height row from dividing by zero.
        const auto rowHeight = juce::jmax (1, rows[currentIndex]->getHeight());
        return (viewport != nullptr ? viewport->getHeight() : getHeight()) / rowHeight;
    };

    if (code == juce::KeyPress::upKey)        { selectRow (currentIndex - 1); return true; }
    if (code == juce::KeyPress::downKey)      { selectRow (currentIndex + 1); return true; }
    if (code == juce::KeyPress::pageUpKey)    { selectRow (currentIndex - pageRows()); return true; }
    if (code == juce::KeyPress::pageDownKey)  { selectRow (currentIndex + pageRows()); return true; }

    if (code == juce::KeyPress::rightKey)
    {
        const auto file = rows[currentIndex]->file;
        const auto mods = key.getModifiers();

        // Shift or Ctrl with Right loads a file row but returns false, so the key goes on to other
        // handlers.
        if (mods.isShiftDown() || mods.isCtrlDown())
        {
            if (! rows[currentIndex]->isFolder)
                navigation.loadFile (file);

            return false;
        }

        if (rows[currentIndex]->isFolder)
        {
            navigation.selectDirectory (file);
            selectRow (0);
        }
        else
        {
            navigation.restartPreview();
        }

        return true;
    }

    return false;
}

void KivFileListComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff131212));
}

void KivFileListComponent::resized()
{
    for (auto* row : rows)
        row->setBounds (row->getX(), row->getY(), getWidth(), KivFileListEntryComponent::rowHeight);
}
