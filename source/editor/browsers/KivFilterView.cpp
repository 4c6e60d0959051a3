/*
 * Wraps the filter list in a viewport that scrolls vertically only and hands scale and width
 * changes on to the list.
 */
#include "editor/browsers/KivFilterView.h"

KivFilterView::KivFilterView (juce::ChangeListener& listener, float scale)
    : list (std::make_unique<KivFilterViewList> (listener, scale))
{
    viewport.setViewedComponent (list.get(), false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);
    setScale (scale);
}

KivFilterView::~KivFilterView()
{
    // The viewport outlives the list member, so it is told to drop the list before the list is
    // deleted.
    viewport.setViewedComponent (nullptr, false);
}

void KivFilterView::setScale (float s)
{
    viewport.setScrollBarThickness ((int) (20.0f * s));
    list->scale = s;

    for (auto* entry : list->entries)
        entry->applyScale (s);

    list->updateLayout();
}

void KivFilterView::resized()
{
    viewport.setBounds (getLocalBounds());
    viewport.setViewPosition (0, 0);
    list->wrapWidth = getWidth();
}
