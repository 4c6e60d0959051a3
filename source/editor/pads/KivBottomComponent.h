#pragma once

#include "editor/pads/CompressorComponent.h"
#include "editor/pads/IKivPadSelectedCallback.h"
#include "editor/pads/KivTextButtonActive.h"
#include "editor/pads/LoFiComponent.h"
#include "editor/pads/MainComponent.h"
#include "editor/pads/SaturationComponent.h"
#include "editor/shell/KivArrowButton.h"
#include "editor/shell/KivIconButtonComponent.h"
#include "editor/shell/KivKnobComponent.h"
#include "processor/KivMidiKeyboardState.h"

#include <atomic>

class IKivProcessor;
class IKivRepaintCallback;
class IKivSampler;
class Params;

/** The panel under the pad grid that shows and edits the selected pad: its number and name,
    stepping to the previous or next pad, random neighbouring samples, EDIT, SOLO, MIDI SELECT,
    ONE SHOT, volume, pan and pitch, and one of four pages (MAIN, LO-FI, SATURATION, COMPRESSOR).
    The grid tells it the selected pad (padSelected), and it rebinds every control to that pad.

    Threads: message thread, except handleNoteOn, which the keyboard state calls on the thread
    that plays the note (the audio thread for host notes): it stores the note and raises an
    atomic flag only. The 40 ms timer picks the note up for MIDI SELECT and keeps the latency
    read-out current. */
class KivBottomComponent : public juce::Component,
                           public IKivPadSelectedCallback,
                           private KivMidiKeyboardState::Listener,
                           private juce::Button::Listener,
                           private juce::ActionListener,
                           private juce::Timer
{
public:
    KivBottomComponent (Params& params, IKivSampler& sampler, IKivProcessor& processor);
    ~KivBottomComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** None: a click on the page gives no focus to an editable value box inside it; the focus
        goes up to the content, which keeps it for its keys. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override { return nullptr; }

    void padSelected (int pad) override;
    void showPadEditor (int) override {}
    void togglePadEditor (int) override {}
    void renameSelectedPads (juce::String) override {}

    /** Shows the pad's name, its sample's name when it has none, or "-". */
    void refreshPadName();

    int getCurrentPad() const noexcept { return currentPad; }

    /** The latency the read-out shows for the current pad, in whole milliseconds (0: none). */
    int getLatencyMs() const;

    /** Whether the read-out shows (a used mapping of the current pad plays early). */
    bool showsLatency() const { return mostNegativeDelay() < 0.0f; }

    /** One timer step (tests run it without waiting). */
    void step() { timerCallback(); }

    /** A played note waits for the timer (tests wait until the timer took it). */
    bool hasPendingNote() const noexcept { return notePending.load (std::memory_order_acquire); }

    /** A name as it is stored: control characters (line breaks, tabs, ...) become spaces, so a
        name stays one line in every view and in saved kits. */
    static juce::String cleanName (const juce::String& text);

    IKivPadSelectedCallback* padSelectedCallback = nullptr;

    /** The pad editor page, set by the content once the grid has built the page (and cleared
        before the grid goes); null while there is no page, when nothing is told. */
    IKivRepaintCallback* repaintCallback = nullptr;

private:
    Params& params;
    int currentPad = 0;
    IKivProcessor& processor;

public:
    KivTextButton edit { "EDIT", true };
    KivTextButton mainButton { "MAIN", false };
    KivTextButton loFiButton { "LO-FI", false };
    KivTextButton saturationButton { "SATURATION", false };
    KivTextButton compressorButton { "COMPRESSOR", false };
    MainComponent mainPage;
    LoFiComponent loFiPage;
    SaturationComponent saturationPage;
    CompressorComponent compressorPage;
    juce::Label padName;
    KivKnobComponent volume { "VOLUME" };
    KivKnobComponent pan { "PAN" };
    KivKnobComponent pitch { "PITCH" };
    KivTextButton solo { "SOLO", false };
    KivTextButton oneShot { "ONE SHOT", false };
    KivArrowButton left { true };
    KivArrowButton right { false };
    KivTextButtonActive midiSelect { "MIDI SELECT" };
    KivIconButtonComponent randomSample;

    static const juce::String randomIcon;

private:
    void handleNoteOn (KivMidiKeyboardState&, int channel, int note, float velocity) override;
    void handleNoteOff (KivMidiKeyboardState&, int, int, float) override {}
    void buttonClicked (juce::Button*) override;
    void actionListenerCallback (const juce::String&) override;
    void timerCallback() override;

    void renamed();
    void step (int delta);
    void randomNeighbourSamples();
    void selectPadsOfLastNote();
    float mostNegativeDelay() const;

    /** CTRL-click on SOLO: the click itself, never a state change of the button. */
    struct ExclusiveSolo : public juce::MouseListener
    {
        explicit ExclusiveSolo (KivBottomComponent& p) : panel (p) {}
        void mouseUp (const juce::MouseEvent&) override;
        KivBottomComponent& panel;
    };

    IKivSampler& sampler;
    ExclusiveSolo exclusiveSolo { *this };
    std::atomic<int> lastNote { 0 };
    std::atomic<bool> notePending { false };
    float shownLatency = -1.0f;

    std::unique_ptr<juce::SliderParameterAttachment> volumeAttachment, panAttachment, pitchAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> soloAttachment, oneShotAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivBottomComponent)
};
