/*
 * Holds a list's filter entries, flows them into wrapped lines and keeps the one shared change
 * listener attached to every shown entry. setItems and getSelectedItems both end by laying out
 * again: each entry is detached as listener and child, then updateLayout places it and attaches it
 * once more.
 */
#include "editor/browsers/KivFilterViewList.h"

KivFilterViewList::KivFilterViewList (juce::ChangeListener& l, float s)
    : listener (l), scale (s)
{
}

KivFilterViewList::~KivFilterViewList()
{
    for (auto* entry : entries)
        entry->removeChangeListener (&listener);
}

void KivFilterViewList::setItems (const juce::StringArray& values, const juce::StringArray& labels)
{
    juce::StringArray wasSelected;

    for (auto* entry : entries)
        if (entry->selected)
            wasSelected.add (entry->value);

    for (auto* entry : entries)
        entry->removeChangeListener (&listener);

    removeAllChildren();
    // Clearing the OwnedArray deletes the old entries; their selected values were saved above.
    entries.clear();

    for (int i = 0; i < values.size(); ++i)
    {
        auto* entry = entries.add (new FilterComponent (values[i], labels[i]));
        entry->applyScale (scale);
        entry->selected = wasSelected.contains (values[i], true);
    }

    juce::StringArray unused;
    // Called only for its layout; the selection it returns is discarded.
    getSelectedItems (unused);
}

void KivFilterViewList::getSelectedItems (juce::StringArray& out)
{
    for (auto* entry : entries)
        if (entry->selected)
            out.add (entry->value);

    for (auto* entry : entries)
    {
        entry->removeChangeListener (&listener);
        removeChildComponent (entry);
    }

    updateLayout();
}

void KivFilterViewList::updateLayout()
{
    int x = 0, y = 0;
    const int gap = getGap();

    for (auto* entry : entries)
    {
        // An entry that would cross wrapWidth less a 20*scale margin starts a new line: with scale
        // 1 and wrapWidth 300, an entry of width 100 at x 190 moves to x 0.
        if (20.0f * scale + (float) (x + entry->getWidth()) > (float) wrapWidth)
        {
            x = 0;
            y += getLineStep();
        }

        entry->setTopLeftPosition (x, y);
        entry->removeChangeListener (&listener);   // never twice
        entry->addChangeListener (&listener);
        addAndMakeVisible (entry);
        x += gap + entry->getWidth();
    }

    // setSize calls resized (this function again) only when the size changes.
    setSize (wrapWidth, y + getLineStep());
}
