#pragma once

#include "engine/params/KivFieldBindings.h"
#include "engine/params/KivMappingParamListener.h"
#include "model/KivKitShape.h"
#include "model/KivPad.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class IKivSampler;
class Params;

/*  Keeps one pad of the kit in step with its 32 pad parameters: every change of "volumepad05"
    and its siblings is copied into the field of the same name of pad 5, converted where the field
    is an integer or a flag. It also owns the eight listeners of the pad's mappings.

    Usage by the engine: construct one per pad, then addOwnParameterIds() registers the mapping
    listeners (mapping 0 first) and then this listener, each writing the parameters' current
    values into the model at once.

    Each parameter has a binding of its own, made from the field catalogue when the listener is
    built, that the tree calls directly: a change reaches its field without any identifier being
    compared.

    Threads: a change runs on whichever thread changes the parameter (message thread, the host's
    automation thread, the audio thread for offline controller values); it only makes atomic
    stores into the pad and allocates nothing. Registration, the tempo hook and destruction
    belong to the message thread. */
class KivPadParamListener
{
public:
    KivPadParamListener (int padIndex, IKivSampler& sampler, KivPad& pad, Params& params);

    /** Unregisters from every parameter, then deletes the mapping listeners, mapping 7 first. */
    ~KivPadParamListener();

    /** Listens to that parameter (once, whatever the number of calls) and takes its current
        value. An identifier that names no parameter is ignored. */
    void addParameterId (const juce::String& id);

    /** The mapping listeners on their parameters (one per mapping row) each, then this one on the pad's 32. */
    void addOwnParameterIds();

    /** Applies a value as the parameter of that identifier would; value is in the parameter's
        own units. Identifiers of other pads or unknown stems are ignored. For callers holding an
        identifier: the tree's own notifications go straight to the bindings. */
    void parameterChanged (const juce::String& id, float value);

    /** After a host tempo change: each mapping of the pad whose stretch is on reloads its sample
        once, outside the undo history. */
    void hostTempoChanged();

    /** Message thread: the mapping listeners' flagged work (see KivMappingParamListener). */
    void deliverPendingWork();

    /** The listener of mapping 0..7; the index is not checked. */
    KivMappingParamListener& getMappingListener (int mapping) noexcept;

    const juce::StringArray& getParameterIds() const noexcept { return bindings.getParameterIds(); }

private:
    const int padIndex;
    KivPad& pad;
    Params& params;
    KivFieldBindings bindings;
    std::array<std::unique_ptr<KivMappingParamListener>, KivKitShape::mappingsPerPad> mappingListeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KivPadParamListener)
};
