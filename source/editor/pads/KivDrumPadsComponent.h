#pragma once

#include "editor/pads/IKivPadSelectedCallback.h"
#include "editor/pads/KivDrumPadComponent.h"
#include "editor/shell/KivRoom.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class IKivProcessor;
class IKivSampler;
class Params;

/** The pad grid: 16, 32 or 64 pad views at a time (pad 1 at the bottom left, numbers rising to
    the right and upwards), the current pad and the multi-selection, the note-on flashes and
    loading spinners (one 40 ms timer) and the dimming of pads that mute or solo silence. The
    pad editor opens over it (its room until the page is built).

    Threads: everything runs on the message thread;     the engine marks a played pad with the pad's atomic note-on flag, which the timer reads and
    clears on the message thread before it starts the flash. Parameter listeners may be called
    from the host's thread: they only raise an atomic flag for the timer too. */
class KivDrumPadsComponent : public juce::Component,
                             public IKivPadSelectedMultiSelectCallback,
                             private juce::Timer,
                             private juce::ActionListener,
                             private juce::AudioProcessorValueTreeState::Listener
{
public:
    KivDrumPadsComponent (IKivSampler& sampler, Params& params, IKivProcessor& processor);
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

    int getCurrentPad() const noexcept { return currentPad; }
    bool isPadEditorShown() const { return padEditor.isVisible(); }
    const juce::Array<int>& getSelection() const noexcept { return selection; }
    KivDrumPadComponent& getPadView (int pad) { return *padViews.getUnchecked (pad); }

    /** One step of the 40 ms timer (tests run it without waiting). */
    void step() { timerCallback(); }

    KivRoom padEditor { "pad editor" };

private:
    void timerCallback() override;
    void actionListenerCallback (const juce::String&) override;
    void parameterChanged (const juce::String&, float) override;
    void selectionChanged();
    void updateAudible();

    IKivSampler& sampler;
    Params& params;
    juce::OwnedArray<KivDrumPadComponent> padViews;
    juce::StringArray listenedIds;
    juce::Array<int> selection;
    int currentPad = 0;
    std::atomic<bool> audibleChanged { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivDrumPadsComponent)
};
