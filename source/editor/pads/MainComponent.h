#pragma once

#include "editor/pads/KivTextButtonActive.h"
#include "editor/pads/KivVelocityKnobComponent.h"
#include "editor/shell/KivComboBoxComponent.h"
#include "editor/shell/KivIncDecComponent.h"
#include "processor/KivMidiKeyboardState.h"

#include <juce_audio_processors/juce_audio_processors.h>

class IKivProcessor;
class IKivSampler;
class Params;

/** The MAIN page of the bottom panel: the selected pad's output bus, MIDI note (with LEARN, which
    takes the next played note), voice group with that group's trigger mode and voice count, the
    choke and phase switches, the fade-out time and the velocity curve.

    Threads: message thread, except handleNoteOn, which the keyboard state calls on the thread
    that plays the note (the audio thread for host notes): it only stores the note and raises an
    atomic flag, which a 40 ms message-thread timer picks up (posting a message there would
    allocate and lock on the audio thread). */
class MainComponent : public juce::Component,
                      private juce::Timer,
                      private KivMidiKeyboardState::Listener
{
public:
    MainComponent (Params& params, IKivSampler& sampler, IKivProcessor& processor);
    ~MainComponent() override;

    void resized() override;

    /** None: a click on the page gives no focus to an editable value box inside it; the focus
        goes up to the content, which keeps it for its keys. */
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override { return nullptr; }

    /** Binds every control to the current pad. Rebinding sends nothing to the host and no
        "MIDI note changed": the combos' change handlers are silent while their attachments are
        made. */
    void attach();

    /** Takes a played note if one arrived (the timer's work; tests run it without waiting). */
    void step() { timerCallback(); }

    /** A played note waits for the timer (tests wait until the timer took it). */
    bool hasPendingNote() const noexcept { return notePending.load (std::memory_order_acquire); }

    int currentPad = 0;

    KivIncDecComponent fadeOut;
    KivComboBoxComponent output;
    juce::Label outputLabel { "OUTPUT", "OUTPUT" };
    KivTextButton phase { juce::String (juce::CharPointer_UTF8 ("\xc3\x98")), false };
    KivComboBoxComponent midiKey;
    juce::Label midiKeyLabel { "MIDI KEY", "MIDI KEY" };
    KivTextButtonActive learn { "LEARN" };
    KivComboBoxComponent voiceGroup;
    KivComboBoxComponent triggerMode;
    KivComboBoxComponent voices;
    juce::Label voiceGroupLabel { "VOICE GROUP", "VOICE GROUP" };
    KivTextButton choke { "C", false };
    KivVelocityKnobComponent velocity { "VELOCITY" };

private:
    void timerCallback() override;
    void handleNoteOn (KivMidiKeyboardState&, int channel, int note, float velocity) override;
    void handleNoteOff (KivMidiKeyboardState&, int, int, float) override {}
    void attachVoiceGroupCombos();

    Params& params;
    IKivSampler& sampler;
    std::atomic<int> lastNote { 0 };
    std::atomic<bool> notePending { false };

    std::unique_ptr<juce::SliderParameterAttachment> fadeOutAttachment;
    std::unique_ptr<juce::ComboBoxParameterAttachment> outputAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> phaseAttachment;
    std::unique_ptr<juce::ComboBoxParameterAttachment> midiKeyAttachment;
    std::unique_ptr<juce::ComboBoxParameterAttachment> voiceGroupAttachment;
    std::unique_ptr<juce::ComboBoxParameterAttachment> triggerModeAttachment;
    std::unique_ptr<juce::ComboBoxParameterAttachment> voicesAttachment;
    std::unique_ptr<juce::ButtonParameterAttachment> chokeAttachment;
    std::unique_ptr<juce::SliderParameterAttachment> velocityAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
