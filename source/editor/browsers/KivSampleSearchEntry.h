#pragma once

#include "editor/browsers/IFixedSamplePathCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** True when the path is not empty, exists, and has one of the sample extensions (ignoring case). */
bool isSampleFile (const juce::File& file);

/** One missing sample path; a sample file dropped on it (from the desktop or the sample browser)
    replaces the path in every mapping that uses it. A file whose name is not UTF-8 is taken too,
    so that the panel tells why it is refused. Message thread. */
class KivSampleSearchEntry : public juce::Component,
                             public juce::DragAndDropTarget,
                             public juce::FileDragAndDropTarget
{
public:
    KivSampleSearchEntry (const juce::String& missingPath, IFixedSamplePathCallback* callback);

    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragMove (const juce::StringArray&, int, int) override {}
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override {}
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    bool isHovered = false;
    const juce::String missingPath;
    juce::Label label { "Path", missingPath };

private:
    void drop (const juce::String& newPath);

    IFixedSamplePathCallback* callback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivSampleSearchEntry)
};
