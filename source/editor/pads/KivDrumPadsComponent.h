#pragma once

#include "editor/pads/IKivPadSelectedCallback.h"
#include "editor/pads/KivDrumPadComponent.h"
#include "editor/pads/KivPadMultiSelectionNotifier.h"
#include "editor/padeditor/KivPadEditorComponent.h"
#include "editor/shell/KivMakeChromaticDialog.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class IKivLoadPresetBrowser;
class IKivSelectFileOrPad;
class IKivProcessor;
class IKivSampler;
class Params;

/** The pad grid: 16, 32 or 64 pad views at a time (pad 1 at the bottom left, numbers rising to
    the right and upwards), the current pad and the multi-selection, the note-on flashes and
    loading spinners (one 40 ms timer) and the dimming of pads that mute or solo silence. The
    pad editor opens over it (its room until the page is built). It takes kits and SFZ files
    dragged inside the editor, audio files dropped from outside (filling the following pads) and
    region lists dropped as text.

    Threads: everything runs on the message thread;     the engine marks a played pad with the pad's atomic note-on flag, which the timer reads and
    clears on the message thread before it starts the flash. Parameter listeners may be called
    from the host's thread: they only raise an atomic flag for the timer too. The multi-selection
    lives in the editor's notifier (the pad list changes it too); the grid follows its
    "selection changed" and announces every change of the current pad through it. */
class KivDrumPadsComponent : public juce::Component,
                             public IKivPadSelectedMultiSelectCallback,
                             public juce::DragAndDropTarget,
                             public juce::FileDragAndDropTarget,
                             public juce::TextDragAndDropTarget,
                             private juce::Timer,
                             private juce::ActionListener,
                             private juce::AudioProcessorValueTreeState::Listener
{
public:
    KivDrumPadsComponent (IKivSampler& sampler, Params& params, IKivProcessor& processor, IKivLoadPresetBrowser& presets,
                          IKivSelectFileOrPad& sampleBrowser, KivPadMultiSelectionNotifier& padSelection);
    ~KivDrumPadsComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void padSelected (int pad) override;
    void showPadEditor (int pad) override;
    void togglePadEditor (int pad) override;
    void renameSelectedPads (juce::String name) override;
    void setPadInSelection (int pad, bool selected) override;
    void selectPadRange (int pad) override;
    void setColourOfSelectedPads (juce::uint32 argb) override;
    void clearSelection() override;
    void openMakeChromaticDialog (int pad) override;
    void clearPadAndSelection (int pad) override;

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    bool isInterestedInTextDrag (const juce::String&) override { return true; }
    void textDragMove (const juce::String&, int x, int y) override;
    void textDragExit (const juce::String&) override;
    void textDropped (const juce::String& text, int x, int y) override;

    /** The pad under a grid point: the first showing view holding it, else pad 0. */
    int findTargetPad (int x, int y) const;

    int getCurrentPad() const noexcept { return currentPad; }
    bool isPadEditorShown() const { return padEditor->isVisible() && padEditor->getParentComponent() == this; }
    const juce::Array<int>& getSelection() const noexcept { return selectionNotifier.getSelection(); }
    KivPadMultiSelectionNotifier& getSelectionNotifier() noexcept { return selectionNotifier; }
    KivDrumPadComponent& getPadView (int pad) { return *padViews.getUnchecked (pad); }
    KivMakeChromaticDialog& getMakeChromaticDialog() noexcept { return *chromaticDialog; }

    /** One step of the 40 ms timer (tests run it without waiting). */
    void step() { timerCallback(); }

    /** The pad editor page: built with the grid, a child only while open. */
    std::unique_ptr<KivPadEditorComponent> padEditor;

    /** Told every selection (the bottom panel); set by the content after both exist. */
    IKivPadSelectedCallback* bottomPanel = nullptr;

private:
    void timerCallback() override;
    void actionListenerCallback (const juce::String&) override;
    void parameterChanged (const juce::String&, float) override;
    void selectionChanged();
    void updateAudible();
    void setHighlight (int first, int count);

    IKivSampler& sampler;
    Params& params;
    IKivProcessor& processor;
    IKivLoadPresetBrowser& presetLoader;
    IKivSelectFileOrPad& sampleBrowser;
    KivPadMultiSelectionNotifier& selectionNotifier;   // the content's; outlives the grid
    juce::OwnedArray<KivDrumPadComponent> padViews;
    std::unique_ptr<KivMakeChromaticDialog> chromaticDialog;
    juce::StringArray listenedIds;
    int currentPad = 0;
    std::atomic<bool> audibleChanged { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivDrumPadsComponent)
};
