#pragma once

#include "editor/pads/IKivPadSelectedCallback.h"
#include "editor/pads/KivPadListComponent.h"
#include "editor/shell/KivShownTimer.h"
#include "editor/shell/KivViewport.h"

class KivDrumPadsComponent;
class KivPadMultiSelectionNotifier;

/** The "MIX" page of the left column: the pad list in a viewport that shows 16 rows, pad 1 at
    the bottom. Rows reach the pad grid through it: a plain click opens the pad editor, a press on
    a row's control makes its pad current, CTRL and SHIFT change the multi-selection, which the
    rows change and follow directly through the editor's multi-selection notifier.

    Message thread only. The audio thread only raises each pad's list flag; the view's 40 ms timer
    turns raised flags into flashes of the rows that show. The timer runs only while the page
    shows (KivShownTimer). */
class KivPadListViewComponent : public juce::Component,
                                public IKivSelectPadCallback
{
public:
    KivPadListViewComponent (IKivSampler& sampler, Params& params, KivPadMultiSelectionNotifier& padSelection);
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
    void step();
    /** Whether its timer runs (only while the page shows). */
    bool isTicking() const noexcept { return timer.isRunning(); }

private:
    void forgetPlayedWhileHidden();

    IKivSampler& sampler;
    KivDrumPadsComponent* padGrid = nullptr;
    KivViewport viewport;
    std::unique_ptr<KivPadListComponent> list;
    int lastPad = -1;
    KivShownTimer timer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivPadListViewComponent)
};
