#pragma once

#include "editor/pads/KivDropFiles.h"
#include "editor/shell/KivArrowButton.h"
#include "editor/shell/KivIconButtonComponent.h"
#include "editor/shell/SampleNoteOnNotifier.h"

#include <juce_audio_processors/juce_audio_processors.h>

class IKivMappingSelectedAndRefreshCallback;
class IKivSampler;
class KivMappingMultiSelectionNotifier;
class Params;

/** One mapping tab of the pad editor: the mapping's velocity window as a bar whose two edges can
    be dragged, its number and sample name, an audition button and solo and mute switches. A
    click selects the mapping for the whole page, SHIFT or CTRL adds it to the multi-selection, a
    right click opens the velocity menu, a drag from elsewhere moves the tab. Audio files, browser
    items and region lists dropped on it become its sample. Message thread only. */
class KivMappingEditorMappingComponent : public juce::Component,
                                         public ISampleNoteOnNotifierCallback,
                                         public juce::DragAndDropTarget,
                                         public juce::FileDragAndDropTarget,
                                         public juce::TextDragAndDropTarget
{
public:
    /** Drag targets tell a dragged tab from other drags by this component name. */
    static inline const juce::String tabComponentName { "KivMappingEditorMappingComponent" };

    enum MenuItem { resetVelocityRanges = 1, autoSplitDown = 2, autoSplitUp = 3, selectAllMappings = 4 };

    KivMappingEditorMappingComponent (IKivMappingSelectedAndRefreshCallback& owner, IKivSampler& sampler,
                                      KivMappingMultiSelectionNotifier& multiSelection, Params& params);
    ~KivMappingEditorMappingComponent() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void noteOnFlashChanged() override { repaint(); }

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray& files, int, int) override;

    bool isInterestedInTextDrag (const juce::String&) override { return true; }
    void textDragEnter (const juce::String&, int, int) override;
    void textDragExit (const juce::String&) override;
    void textDropped (const juce::String& text, int, int) override;

    /** The velocity menu: built here, handled by handleVelocityMenu (tests choose items directly). */
    juce::PopupMenu createVelocityMenu() const;
    void handleVelocityMenu (int result);

    /** Spreads the pad's mappings over the velocity range: down gives mapping 0 the top band. */
    void autoSplitVelocityRanges (bool down);
    void loadDroppedSample (const juce::String& path);

    /** Where a velocity is drawn, and the velocity under a y while an edge is dragged. */
    int velocityToY (int velocity) const;
    int yToVelocity (int y) const;
    bool isOnStartEdge (juce::Point<int>) const;
    bool isOnEndEdge (juce::Point<int>) const;

    /** Called by the row's bindTab. */
    void bind (int pad, int mapping);
    int getPad() const noexcept { return pad; }
    int getMapping() const noexcept { return mapping; }

    SampleNoteOnNotifier flash { 480, 100, *this };
    KivIconButtonComponent soloButton;
    std::unique_ptr<juce::ButtonParameterAttachment> soloAttachment;
    KivIconButtonComponent muteButton;
    std::unique_ptr<juce::ButtonParameterAttachment> muteAttachment;
    KivArrowButton playButton { false };

    bool draggingStart = false, draggingEnd = false, selected = false;
    bool dropHover = false;

    /** Judges a dropped sample file at the drop (the row gives its own judge). */
    KivDropFiles::Judge acceptSample;

private:
    void drawVerticalText (juce::Graphics&, const juce::String& text, int x) const;
    void playButtonChanged();
    void setVelocityParameter (const juce::String& stem, int targetMapping, float normalised);
    bool isEnabledWithParents() const;

    IKivMappingSelectedAndRefreshCallback& owner;
    IKivSampler& sampler;
    KivMappingMultiSelectionNotifier& multiSelection;
    Params& params;
    int pad = 0, mapping = 0;
    int auditionNote = -1;
    float auditionVelocity = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivMappingEditorMappingComponent)
};
