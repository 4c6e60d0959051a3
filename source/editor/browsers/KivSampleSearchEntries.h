#pragma once

#include "editor/browsers/KivSampleSearchEntry.h"

/** The rows of the missing-samples panel, 30 px each, or "No Missing Samples :)" when there are
    none. Message thread. */
class KivSampleSearchEntries : public juce::Component
{
public:
    explicit KivSampleSearchEntries (IFixedSamplePathCallback* callback);

    void paint (juce::Graphics&) override;

    juce::OwnedArray<KivSampleSearchEntry> rows;
    IFixedSamplePathCallback* const callback;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivSampleSearchEntries)
};
