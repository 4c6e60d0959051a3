#pragma once

#include "editor/pads/IKivPadSelectedCallback.h"
#include "editor/pads/KivPadListComponent.h"
#include "editor/shell/KivViewport.h"

class KivDrumPadsComponent;

/** The "MIX" page of the left column: the pad list in a viewport that shows 16 rows, pad 1 at
    the bottom. Rows reach the pad grid through it: a plain click opens the pad editor, a press on
    a row's control makes its pad current, CTRL and SHIFT change the grid's multi-selection.

    Message thread only. The audio thread only raises each pad's list flag; the view's 40 ms timer
    turns raised flags into flashes of the rows that show, and repaints the rows when the current
    pad or the multi-selection changed. */
class KivPadListViewComponent : public juce::Component,
                                public IKivSelectPadCallback,
                                public IKivPadListSelection,
                                private juce::Timer
{
public:
    KivPadListViewComponent (IKivSampler& sampler, Params& params);
    ~KivPadListViewComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** None: a click on the page gives no focus to an editable value box inside it; the focus
        goes up to the content, which keeps it for its keys. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override { return nullptr; }

    void openPad (int pad) override;
    void selectPad (int pad) override;

    /** The grid the rows act on; set by the content once the grid exists. */
    void setPadGrid (KivDrumPadsComponent* grid);

    KivPadListComponent& getList() { return *list; }
    KivViewport& getViewport() { return viewport; }

    /** One timer step (tests run it without waiting). */
    void step() { timerCallback(); }

private:
    bool isSelected (int pad) const override;
    bool isSelectionEmpty() const override;
    int getCurrentPad() const override;
    void setSelected (int pad, bool selected) override;
    void selectRange (int pad) override;
    void clearSelection() override;
    void timerCallback() override;
    juce::uint64 selectionMask() const;

    IKivSampler& sampler;
    KivDrumPadsComponent* padGrid = nullptr;
    KivViewport viewport;
    std::unique_ptr<KivPadListComponent> list;
    int lastPad = -1;
    juce::uint64 drawnSelection = 0;
    int drawnCurrent = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivPadListViewComponent)
};
