#pragma once

#include "editor/padeditor/IKivMappingEditor.h"
#include "editor/padeditor/IKivMappingSelectedAndRefreshCallback.h"
#include "editor/padeditor/KivAddTextButton.h"
#include "editor/padeditor/KivMappingEditorMappingComponent.h"
#include "editor/padeditor/KivMappingMultiSelectionNotifier.h"
#include "editor/shell/KivTextButton.h"

class IKivMappingSelectedCallback;
class IKivSampler;
class Params;

/** The mapping tab row of the pad editor: eight tabs (one per mapping of the shown pad; those of
    unused mappings hidden) and ADD, DUPL and DEL. It selects the mapping the whole page shows,
    changes the pad's mappings through the sampler (each change one undo step), moves a mapping
    when a tab is dropped on another, and owns the multi-selection of mappings. Message thread. */
class KivMappingEditorComponent : public juce::Component,
                                  public juce::DragAndDropTarget,
                                  public IKivMappingEditor,
                                  public IKivMappingSelectedAndRefreshCallback,
                                  private juce::Button::Listener
{
public:
    KivMappingEditorComponent (IKivSampler& sampler, Params& params, IKivMappingSelectedCallback& selection);
    ~KivMappingEditorComponent() override;

    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    KivPad* getPad() override;
    void addMapping() override;
    bool isMappingTabDrag (const SourceDetails&) override;
    void loadSampleIntoMapping (const juce::String& path, int mapping) override;

    void selectMapping (int mapping) override;
    void refreshMappingButtons() override;

    /** Shows another pad: moves the multi-selection to it and selects its current mapping. */
    void setPad (int pad);
    void bindTab (KivMappingEditorMappingComponent& tab, int pad, int mapping);

    int getCurrentPad() const noexcept { return currentPad; }
    KivMappingEditorMappingComponent& getTab (int i) { return *tabs.getUnchecked (i); }
    KivMappingMultiSelectionNotifier& getMultiSelection() noexcept { return *multiSelection; }

    /** Judges a sample file dropped on a tab or on ADD, and tells the user why when it refuses
        one (the pad editor page gives the processor's judge). */
    KivDropFiles::Judge acceptSample;

    /** The pad grid's timer: flashes the tabs of the mappings that played. */
    void updateFlashes();

private:
    void buttonClicked (juce::Button*) override;

    int currentPad = 0;
    juce::OwnedArray<KivMappingEditorMappingComponent> tabs;

public:
    KivAddTextButton addButton { *this };
    KivTextButton duplicateButton { "DUPL", true };
    KivTextButton deleteButton { "DEL", true };

private:
    IKivSampler& sampler;
    Params& params;
    IKivMappingSelectedCallback& selectionCallback;
    std::unique_ptr<KivMappingMultiSelectionNotifier> multiSelection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivMappingEditorComponent)
};
