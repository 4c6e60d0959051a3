#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/shell/KivDeferredCopies.h"
#include "model/KivKitShape.h"

#include <atomic>
#include <vector>

class Params;

/*  The mappings of the shown pad picked with SHIFT or CTRL on their tabs, and the rule that makes
    every change of a parameter of the current mapping happen on the picked mappings too (the
    sample itself is a state property, not a parameter, and is not copied).

    Threads: the selection, pad and current mapping are written on the message thread only.
    The callback runs on whatever thread changed the parameter (the message thread for the
    editor, the host's thread for automation, the audio thread for controller values in offline
    mode), so everything it reads is either an atomic (the selection as eight bits, the pad and
    mapping packed in one integer) or the parameter table, which is filled in the constructor and
    never changes afterwards. It takes no lock and allocates nothing, and only marks the change:
    the copies are made on the message thread (KivDeferredCopies says why).

    It listens to the processor that holds the mapping parameters rather than to each of its
    45 000 parameters (see KivPadMultiSelectionNotifier): registered once for the life of the
    editor, never moved on a pad switch. */
class KivMappingMultiSelectionNotifier : private juce::AudioProcessorListener
{
public:
    explicit KivMappingMultiSelectionNotifier (Params& params);
    ~KivMappingMultiSelectionNotifier() override;

    /** Adds the mapping when absent, removes it when present. Message thread. */
    void toggleMapping (int mapping);

    /** Empties the selection and makes `mapping` the current one. Message thread. */
    void selectCurrent (int mapping);

    /** Makes `pad` the pad whose current mapping is copied, and empties the selection. Message
        thread. */
    void setPad (int pad);

    bool isEmpty() const noexcept { return selectedBits.load() == 0; }
    bool isSelected (int mapping) const noexcept;
    int getPad() const noexcept { return packedCurrent.load() / KivKitShape::mappingsPerPad; }
    int getCurrentMapping() const noexcept { return packedCurrent.load() % KivKitShape::mappingsPerPad; }

    /** The selected mappings in index order (message thread; for tests and painting). */
    juce::Array<int> getSelection() const;

    /** Message thread: makes the copies still waiting for the timer now. */
    void copyPendingEdits() { pendingCopies->copyPending(); }
    bool hasPendingEdits() const noexcept { return pendingCopies->hasPending(); }

    /** How many parameters this notifier listens to (every mapping parameter, once). */
    int getNumListenedParameters() const noexcept { return numListened; }

private:
    juce::RangedAudioParameter* parameterAt (size_t stem, int pad, int mapping) const noexcept;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void copyStem (int stem, int source);

    Params& params;
    // parameters[stem * 512 + pad * 8 + mapping]; filled once in the constructor.
    std::vector<juce::RangedAudioParameter*> parameters;
    // The store's dummy processors, and by a parameter's index in each of them:
    // stem * 512 + pad * 8 + mapping, or -1.
    std::vector<juce::AudioProcessor*> listened;
    std::vector<std::vector<int>> placeOfIndex;
    size_t stemCount = 0;
    int numListened = 0;

    std::atomic<juce::uint32> selectedBits { 0 };
    std::atomic<int> packedCurrent { 0 };   // pad * 8 + mapping
    // One slot per stem; the source is the packed pad and mapping current at the change.
    std::unique_ptr<KivDeferredCopies> pendingCopies;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivMappingMultiSelectionNotifier)
};
