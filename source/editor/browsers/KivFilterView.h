#pragma once

#include "editor/browsers/KivFilterViewList.h"

/*  A filter list in a vertically scrolling view. Message thread only. */
class KivFilterView : public juce::Component
{
public:
    KivFilterView (juce::ChangeListener& listener, float scale);
    ~KivFilterView() override;

    void setScale (float s);
    void resized() override;

    KivFilterViewList& getList() noexcept { return *list; }

private:
    juce::Viewport viewport;
    std::unique_ptr<KivFilterViewList> list;
};
