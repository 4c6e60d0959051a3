#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/shell/KivDeferredCopies.h"

#include <atomic>
#include <vector>

class Params;

/*  The pads picked with CTRL or SHIFT, the current pad and the current mapping, and the rule that
    makes a change of the current pad's parameter (or of the current mapping's) happen on every
    selected pad too. Announces every change of the selection with "selection changed".

    Threads: the selection, current pad and current mapping are written on the message thread.
    The callback runs on whatever thread changed a parameter (the host's automation thread,
    or the audio thread for controller values in offline mode), so it never reads the message
    thread's array: the set of selected pads is published as a 64-bit mask and the current pad
    and mapping as one packed integer, each an atomic read without a lock or an allocation. It
    only marks the change; the copies are made on the message thread (KivDeferredCopies says
    why).

    It listens to the two processors that hold the kit's parameters, not to each of the 47 000
    parameters: one registration instead of one per parameter (with a string lookup each) made
    opening and closing the editor several times cheaper. JUCE calls a processor's listeners
    from the same place and on the same thread as the parameter's own listeners, so no change
    is seen any later or by another thread. */
class KivPadMultiSelectionNotifier : private juce::AudioProcessorListener,
                                     public juce::ActionBroadcaster
{
public:
    explicit KivPadMultiSelectionNotifier (Params& params);
    ~KivPadMultiSelectionNotifier() override;

    /** Appends the pad (also when already there) or removes its first occurrence. */
    void setSelected (int pad, bool selected);

    /** The pads from the current pad to `pad`, both included. */
    void selectRange (int pad);

    /** Empties the selection. */
    void clear();

    void setCurrent (int pad, int mapping);
    int getCurrentPad() const noexcept { return currentPad; }
    int getCurrentMapping() const noexcept { return currentMapping; }

    /** Message thread. */
    const juce::Array<int>& getSelection() const noexcept { return selection; }
    bool isSelected (int pad) const noexcept { return selection.contains (pad); }

    /** Message thread: makes the copies still waiting for the timer now. */
    void copyPendingEdits() { pendingCopies->copyPending(); }
    bool hasPendingEdits() const noexcept { return pendingCopies->hasPending(); }

    static inline const juce::String selectionChanged { "selection changed" };

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void listenedChanged (int slot);
    void publish();
    void copySlot (int slot, int source);
    void announce() { sendActionMessage (selectionChanged); }

    Params& params;
    juce::Array<int> selection;
    int currentPad = 0;
    int currentMapping = 0;

    std::atomic<juce::uint64> selectedMask { 0 };
    std::atomic<int> packedCurrent { 0 };   // pad * 8 + mapping

    // Every listened parameter, its pad and mapping (-1 for a pad parameter), by slot, and the
    // slot of each parameter index of each processor of the store (the host's, then the dummy
    // ones; -1: not listened); filled in the constructor and read-only afterwards, so any thread
    // may look up.
    struct Place { juce::RangedAudioParameter* parameter; int pad; int mapping; };
    std::vector<Place> places;
    std::vector<juce::AudioProcessor*> processors;
    std::vector<std::vector<int>> slotsByProcessor;
    std::unique_ptr<KivDeferredCopies> pendingCopies;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivPadMultiSelectionNotifier)
};
