#pragma once

#include "editor/pads/KivDropFiles.h"
#include "editor/shell/KivTextButton.h"

class IKivMappingEditor;

/** The row's "ADD": a momentary text button that also takes a sample dragged from the browser,
    adding a mapping that plays it. Message thread only. */
class KivAddTextButton : public KivTextButton,
                         public juce::DragAndDropTarget
{
public:
    explicit KivAddTextButton (IKivMappingEditor& owner);

    void paintButton (juce::Graphics&, bool, bool) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    bool dragHover = false;

    /** Judges a dropped sample file before a mapping is added for it (the row gives its own). */
    KivDropFiles::Judge acceptSample;

private:
    IKivMappingEditor& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivAddTextButton)
};
