#pragma once

#include "engine/params/KivFieldBindings.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <optional>

class IKivSampler;
class KivMapping;
class Params;

/*  Keeps one mapping of the kit in step with its mapping parameters: every change of
    "tunemap0503" and its siblings is copied into the field of the same name of mapping 3 of
    pad 5, converted where the field is an integer or a flag. Two kinds of change have a
    follow-up:
      - a sample-window position ("start", "end", "loopstart", "loopend", "truncatestart",
        "truncateend") puts the window back in order (updateFixedPositions);
      - a setting that shapes the offline stretch ("bpm", "stretchenabled", "stretchmode",
        "stretchgrainsize", "preserveformant", "offlinepitch", "stretchfixenabled",
        "stretchfixfactor") submits the mapping's sample path again, so the sample is read anew
        with the new settings (samplePathChanged).

    Each parameter has a binding of its own, made from the field catalogue when the listener is
    built, that the tree calls directly: a change reaches its field without any identifier being
    compared, and the row's follow-up comes back here.

    Threads: a change runs on whichever thread changes the parameter (the host's audio thread for
    automation, in real time). The field stores are atomic. The window check takes the sampler's
    lock; off the message thread it only tries it, and when a panel or a loading job holds it the
    check is flagged for the message thread instead of waited for. A resubmission writes the host
    state tree, which belongs to the message thread: from any other thread it is a flag too.
    deliverPendingWork, which the engine calls from the processor's 20 ms timer, does the flagged
    work. Registration, the tempo hook and destruction belong to the message thread. */
class KivMappingParamListener : private KivFieldBinding::Owner
{
public:
    KivMappingParamListener (KivMapping& mapping, Params& params, IKivSampler& sampler,
                             int padIndex, int mappingIndex);

    /** Unregisters from every parameter it listens to. */
    ~KivMappingParamListener() override;

    /** Listens to that parameter (once, whatever the number of calls) and takes its current
        value. An identifier that names no parameter is ignored. */
    void addParameterId (const juce::String& id);

    /** All parameters of this mapping. */
    void addOwnParameterIds();

    /** Applies a value as the parameter of that identifier would, follow-up included; value is
        in the parameter's own units. Identifiers of other mappings or unknown stems are ignored.
        For callers holding an identifier: the tree's own notifications go straight to the
        bindings. */
    void parameterChanged (const juce::String& id, float value);

    /** Puts the sample window back in order when a sample is loaded; see KivFixedPositions.
        Corrections go to the parameters without notifying anyone (a notification would bring
        the change straight back here) and to the mapping's fields, and "Fixed start / end
        positions" is broadcast on the sampler. */
    void updateFixedPositions();

    /** Submits the mapping's sample path again as an undoable edit, so that the sample is
        loaded with the current stretch settings. Nothing while the mapping has no path. */
    void samplePathChanged();

    /** After a host tempo change: when the mapping's stretch is on and it has a sample path,
        submits the path once, outside the undo history (the tempo is the host's, not an edit
        of the kit). Returns whether it submitted. Message thread. */
    bool hostTempoChanged();

    /** Message thread: a flagged resubmission and a flagged window check. */
    void deliverPendingWork();

    const juce::StringArray& getParameterIds() const noexcept { return bindings.getParameterIds(); }

private:
    void submitSamplePath (bool undoable);
    juce::String livePath() const;
    void fixPositionsHoldingLock();
    void fieldFollowUp (KivFieldCatalogue::FollowUp followUp) override;
    void writeCorrection (std::optional<float> corrected, juce::RangedAudioParameter* parameter,
                          std::atomic<float>& field);

    KivMapping& mapping;
    Params& params;
    IKivSampler& sampler;
    const int padIndex;
    const int mappingIndex;

    // The five positions a window correction may write, looked up once so that a correction on
    // the audio thread builds no identifiers.
    juce::RangedAudioParameter* const startParameter;
    juce::RangedAudioParameter* const endParameter;
    juce::RangedAudioParameter* const loopStartParameter;
    juce::RangedAudioParameter* const loopEndParameter;
    juce::RangedAudioParameter* const truncateEndParameter;

    std::atomic<bool> resubmitPending { false };
    std::atomic<bool> fixPending { false };

    // Last, so that the bindings are made once everything they may call back into exists.
    KivFieldBindings bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivMappingParamListener)
};
