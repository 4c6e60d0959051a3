#pragma once

#include "editor/browsers/IKivSelectDirectoryCallback.h"
#include "editor/browsers/IKivSelectedCallback.h"
#include "editor/browsers/KivFileListEntryComponent.h"

/** The rows of one folder inside the navigation's viewport. It keeps the current row, moves it
    with the keys, and reports selections, openings and new favourites to the navigation.
    Rows and index: message thread. The pending result and selection are written by the scan
    thread and read by the rebuild, both under `lock`. */
class KivFileListComponent : public juce::Component,
                             public IKivSelectedCallback
{
public:
    explicit KivFileListComponent (IKivSelectDirectoryCallback& navigation);
    ~KivFileListComponent() override;

    void itemOpened (juce::File file) override;
    void itemSelected (juce::File file) override;
    void addToFavorites (juce::File folder) override;

    /** Selects row `index` (clamped), reports it and scrolls it into view; no rows: index -1. */
    void selectRow (int index);
    /** Deletes every row. */
    void clearRows();

    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    juce::OwnedArray<KivFileListEntryComponent> rows;
    int currentIndex = -1;
    juce::Viewport* viewport = nullptr;

    juce::CriticalSection lock;
    juce::Array<juce::File> pendingResult;
    juce::File pendingSelection;

private:
    IKivSelectDirectoryCallback& navigation;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivFileListComponent)
};
