#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

/*  The second parameter tree: the parameters no host sees (every mapping's settings and the two
    preset-step switches), on a processor of their own, with the undo bookkeeping that a
    juce::AudioProcessorValueTreeState would keep for them, and nothing else.

    A value-tree state keeps, for each of its parameters, an adapter with a listener list, an
    entry in an ordered map of identifiers and a child tree holding the value, about 600 bytes a
    parameter, and its timer walks all of them. For the 45 058 mapping parameters that was the
    largest part of an instance's memory and of its construction. What the kit needs of it is
    small: each parameter's last value as its adapter saw it and the value its tree last
    recorded, so that changes are written into the kit's undo history on a timer, as the host
    tree writes its own, and undoing or redoing puts them back. This class keeps exactly that:
    two floats and a flag per parameter.

    The recording follows the value-tree state step by step, so undo behaves as before:
    - a change made through a notifying path (setValueNotifyingHost: attachments, loads, the
      listeners) updates the parameter's last value and marks it; setValue alone (the
      listeners' silent corrections) is seen by nobody;
    - the timer (message thread; every 100 ms at first, every 20 ms while something changes,
      slowing by 20 ms a turn to 500 ms when nothing does) writes each marked value that differs
      from the recorded one into the undo manager as one action, in identifier order; actions on
      the same parameter within a transaction merge; each counts as many units as the value
      tree's own property action;
    - undoing or redoing an action sets the recorded value and, when it differs from the
      parameter's last value, sets the parameter through setValueNotifyingHost.

    Threads: parameters change on any thread (the message thread, host threads, the audio thread
    offline); marking takes no lock and allocates nothing. Recording, undo and redo run on the
    message thread. The timer starts only with startRecording(), once the processor that owns
    the store has finished its construction; nothing runs on this tree before that. */
class KivMappingParameterTree : private juce::AudioProcessorListener,
                                private juce::Timer
{
public:
    /** Takes the parameters that the processor holds now as this tree's; their values at this
        moment count as recorded. The processor must outlive the tree. */
    KivMappingParameterTree (juce::AudioProcessor& processor, juce::UndoManager& undoManager);
    ~KivMappingParameterTree() override;

    /** Starts the timer that records changes. Message thread, or the constructing thread before
        the processor is handed to anyone. */
    void startRecording();

    /** Records every marked change now, as the timer does; true when anything was marked.
        Message thread. */
    bool recordChanges();

    /** Takes every marked change as recorded, as recordChanges would, but writes nothing into
        the undo history: a kit load's values, which the history must not offer to undo.
        Message thread. */
    void takeChangesUnrecorded();

    /** Writes the parameter's current value into the undo history now, in the current
        transaction, when the history holds another: a value set without notification, or one
        the timer has not recorded yet. Message thread. */
    void storeValue (int index);

    juce::AudioProcessor& getProcessor() const noexcept { return processor; }
    int getNumParameters() const noexcept { return numParameters; }

    /** The value, in the parameter's units, that the undo history holds for the parameter at
        that index of the processor (what the value-tree state's child tree held). Message
        thread. */
    float getRecordedValue (int index) const noexcept;

private:
    class SetValueAction;

    // One listener on the processor instead of one on each of its parameters: JUCE tells it of
    // every notified change, after the parameter's own listeners.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void timerCallback() override;

    // The indices of the parameters marked changed since the last call, unmarked.
    std::vector<int> takeMarked();

    // Undo and redo: the recorded value becomes `value`, and the parameter follows it.
    void applyRecordedValue (int index, float value);

    juce::RangedAudioParameter& parameterAt (int index) const noexcept;

    juce::AudioProcessor& processor;
    juce::UndoManager& undoManager;
    const int numParameters;

    // Per parameter, by its index in the processor.
    std::unique_ptr<std::atomic<float>[]> lastValues;
    std::unique_ptr<float[]> recordedValues;
    std::unique_ptr<std::atomic<bool>[]> changed;
    std::atomic<bool> anyChanged { false };

    // Set while a recording performs its own actions: the parameter is not set back from them.
    bool recording = false;

    JUCE_DECLARE_NON_COPYABLE (KivMappingParameterTree)
};
