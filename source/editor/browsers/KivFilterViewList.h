#pragma once

#include "editor/browsers/FilterComponent.h"

/*  The filter entries of one list, flowed into lines that wrap at wrapWidth. Message thread only. */
class KivFilterViewList : public juce::Component
{
public:
    KivFilterViewList (juce::ChangeListener& listener, float scale);
    ~KivFilterViewList() override;

    /** Replaces every entry, keeping the selection of entries whose value is unchanged. Values
        are compared ignoring case, as the filters match them: a retag that makes "Kick" the
        first spelling met keeps the "kick" entry selected. */
    void setItems (const juce::StringArray& values, const juce::StringArray& labels);
    /** The values of the selected entries in list order (and lays the list out again). */
    void getSelectedItems (juce::StringArray& out);
    void updateLayout();
    void resized() override { updateLayout(); }

    int getGap() const { return juce::jmax (1, (int) (2.0f * scale)); }
    int getLineStep() const { return (int) ((float) getGap() + 32.0f * scale); }

    juce::ChangeListener& listener;
    juce::OwnedArray<FilterComponent> entries;
    float scale;
    int wrapWidth = 100;
};
