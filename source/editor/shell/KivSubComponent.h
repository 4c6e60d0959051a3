#pragma once

#include "editor/shell/KivEditorLayout.h"
#include "editor/browsers/KivSampleBrowserComponent.h"
#include "editor/browsers/KivSampleSearchComponent.h"
#include "editor/pads/KivBottomComponent.h"
#include "editor/pads/KivDrumPadsComponent.h"
#include "editor/pads/KivPadListViewComponent.h"
#include "editor/shell/KivAutomationViewComponent.h"
#include "editor/shell/KivEditorAlerts.h"
#include "editor/shell/KivRoom.h"
#include "editor/shell/KivSharedLookAndFeel.h"
#include "editor/shell/KivPopupMenu.h"
#include "editor/shell/KivSettingsComponent.h"
#include "editor/shell/ToolbarComponent.h"
#include "editor/shell/KivTopBarControls.h"

class KivCore;

/*  The editor's content, the single child of the editor window. It builds every panel in a fixed
    order, hands each only the services it needs, lays them out at the fixed logical size (1400 x
    1002 with the browser column, 1116 x 1002 without; the window scales the whole content), draws
    the header (title, latency) and is the drag-and-drop container of the whole editor.

    Rooms: each panel that is not built yet stands here as a named room (KivRoom) at its final
    bounds. A panel takes its room by changing the type of its member below to the panel's class
    and building the panel where the room is built in the constructor; layout, ordering, visibility
    and destruction stay as they are. The pad grid holds the pad editor room, the toolbar room
    the preset browser room.

    It shows the instance's alerts over the panels (KivEditorAlerts), only while on screen: those
    that waited when it is shown, and each new one the sampler announces ("Alert waiting") while it
    shows. Those the user did not read when it goes wait in the processor for the next editor.

    It takes keyboard focus when shown and whenever it or a child is clicked, so the "E" key
    reaches it inside a host. Message thread only. */
class KivSubComponent : public juce::Component,
                        public juce::DragAndDropContainer,
                        private juce::Timer,
                        private juce::ActionListener
{
public:
    KivSubComponent (KivCore& processor, juce::AudioProcessorEditor& editor);
    ~KivSubComponent() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void parentHierarchyChanged() override;
    void visibilityChanged() override;

    /** The browser switch: whether the left column shows. */
    bool isBrowserShown() const;

    /** After the browser switch flipped: stores "showbrowser" and resizes the window to the new
        logical width at the stored scale. */
    void showBrowserToggled();

    /** The gear button's action: shows the settings panel on top (again: no change). */
    void showSettings();

    /** The pad-page combo's choice: the grid shows the first pad of the chosen page unless the
        current pad is already on it. */
    void selectPadPage();

    /** The pad name's colour while "PREVIEW" holds the shown pad's own sample. */
    static constexpr juce::uint32 previewPadNameColour = 0xffffaa00;

    /** The latency last drawn (0: no latency text). */
    int getShownLatency() const { return lastLatency; }

    static inline const juce::String title { "KIV-BEAT" };
    static inline const juce::String latencyPrefix { "LATENCY " };

    KivCore& processor;
    juce::AudioProcessorEditor& editor;

private:
    void timerCallback() override;
    void actionListenerCallback (const juce::String&) override;
    void showPadNameColour();
    void updatePadPages();
    void showCurrentPadPage();
    void restoreViewState();
    void takeFocusIfShowing();
    void showWaitingAlertsIfShowing();
    void paintTitle (juce::Graphics&, const KivEditorLayout&);

    struct FocusOnClick : public juce::MouseListener
    {
        explicit FocusOnClick (KivSubComponent& c) : content (c) {}
        void mouseDown (const juce::MouseEvent&) override
        {
            content.takeFocusIfShowing();
        }
        KivSubComponent& content;
    };

    // Declaration order is construction order; destruction runs in reverse, so every panel goes
    // before the look-and-feel it draws with.
    KivSharedLookAndFeel lookAndFeel;

public:
    /** The multi-selection the pad grid, the pad list and the pad editor share: made before them,
        deleted after them (they listen to it). */
    std::unique_ptr<KivPadMultiSelectionNotifier> padSelection;
    std::unique_ptr<KivPopupMenu> optionsMenu;
    std::unique_ptr<ToolbarComponent> toolbar;
    std::unique_ptr<juce::Label> versionLabel;
    std::unique_ptr<KivBottomComponent> bottomPanel;
    std::unique_ptr<KivPadListViewComponent> padList;
    std::unique_ptr<KivAutomationViewComponent> automationPanel;
    std::unique_ptr<KivSampleBrowserComponent> sampleBrowser;
    std::unique_ptr<KivDrumPadsComponent> padGrid;
    std::unique_ptr<KivTopBarControls> topBar;
    std::unique_ptr<KivSampleSearchComponent> missingSamplesPanel;
    std::unique_ptr<KivSettingsComponent> settingsPanel;
    /** The instance's alerts, shown over every panel; made last, deleted first. */
    std::unique_ptr<KivEditorAlerts> alerts;

private:
    FocusOnClick focusOnClick { *this };
    int lastLatency = 0;
    // Whether it was on screen before (see showWaitingAlertsIfShowing).
    bool shownBefore = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivSubComponent)
};
