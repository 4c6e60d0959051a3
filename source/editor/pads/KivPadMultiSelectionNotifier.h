#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/shell/KivDeferredCopies.h"

#include <atomic>
#include <unordered_map>
#include <vector>

class Params;

/*  The pads picked with CTRL or SHIFT, the current pad and the current mapping, and the rule that
    makes a change of the current pad's parameter (or of the current mapping's) happen on every
    selected pad too. Announces every change of the selection with "selection changed".

    Threads: the selection, current pad and current mapping are written on the message thread.
    parameterChanged runs on whatever thread changed a parameter (the host's automation thread,
    or the audio thread for controller values in offline mode), so it never reads the message
    thread's array: the set of selected pads is published as a 64-bit mask and the current pad
    and mapping as one packed integer, each an atomic read without a lock or an allocation. It
    only marks the change; the copies are made on the message thread (KivDeferredCopies says
    why). */
class KivPadMultiSelectionNotifier : public juce::AudioProcessorValueTreeState::Listener,
                                     public juce::ActionBroadcaster
{
public:
    explicit KivPadMultiSelectionNotifier (Params& params);
    ~KivPadMultiSelectionNotifier() override;

    void parameterChanged (const juce::String& parameterId, float newValue) override;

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
    template <typename Visit>
    void forEachListenedId (Visit&& visit);
    void publish();
    void copySlot (int slot, int source);
    void announce() { sendActionMessage (selectionChanged); }

    Params& params;
    juce::Array<int> selection;
    int currentPad = 0;
    int currentMapping = 0;

    std::atomic<juce::uint64> selectedMask { 0 };
    std::atomic<int> packedCurrent { 0 };   // pad * 8 + mapping

    // Every listened parameter's identifier, pad and mapping (-1 for a pad parameter), by slot;
    // filled in the constructor and read-only afterwards, so any thread may look up.
    struct Place { juce::String id; int pad; int mapping; };
    std::vector<Place> places;
    std::unordered_map<juce::String, int> slotOf;
    std::unique_ptr<KivDeferredCopies> pendingCopies;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivPadMultiSelectionNotifier)
};
