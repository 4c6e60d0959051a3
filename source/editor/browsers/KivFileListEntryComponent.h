#pragma once

#include "editor/browsers/IKivSelectedCallback.h"
#include "editor/shell/KivIconButtonComponent.h"

/** One row of the file list: a folder (star to add it to the favourites) or a file. A click
    selects it, a double click opens it, a right click offers the desktop's folder view, a drag
    of a file row carries the file's full path to the pads. Message thread. */
class KivFileListEntryComponent : public juce::Component,
                                  public juce::SettableTooltipClient
{
public:
    KivFileListEntryComponent (juce::File file, IKivSelectedCallback& callback, int index);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void resized() override;
    void paint (juce::Graphics&) override;

    /** The row's menu: "Open file..." (1) for files, "Open parent folder..." (2) for both. */
    juce::PopupMenu createMenu() const;
    /** 1 shows the file in its folder, 2 opens the folder (a file's parent, a folder itself),
        never through a shell and only when it exists; other results do nothing. */
    void menuResult (int result);

    /** The row's fill for its hover, selection and index. */
    juce::Colour getFillColour() const;

    static constexpr int rowHeight = 24;

    const juce::File file;
    const bool isFolder;
    bool isSelected = false;
    bool isHovered = false;
    const int index;
    int iconSize = 22;

    std::unique_ptr<KivIconButtonComponent> starButton, folderIcon, fileIcon;

private:
    IKivSelectedCallback& callback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivFileListEntryComponent)
};
