#pragma once

#include "model/KivKitShape.h"
#include "model/params/KivFixedHashIndex.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

class KivMappingParameter;

/*  In the panel's MIDI mode a controller bound to a pad or mapping parameter moves the parameter
    of the same stem of the pad and mapping the editor shows. The block processing does that for
    every such controller event on the audio thread, where building the identifier text would
    allocate: this table answers it with lookups only.

    Built once from every parameter of the kit (message thread, with the processor); never
    changes afterwards, so the audio thread reads it without a lock. */
class KivPanelRetarget
{
public:
    explicit KivPanelRetarget (const juce::Array<juce::RangedAudioParameter*>& parameters);

    /** The parameter of the same stem of that pad (and, for a mapping parameter, that mapping);
        a global or voice-group parameter comes back as it is. Null when the target names no
        parameter (a pad or mapping outside 0..63 / 0..7). Never allocates. */
    juce::RangedAudioParameter* retarget (juce::RangedAudioParameter* parameter, int pad, int mapping) const noexcept;

private:
    static size_t placeOf (int row, int pad, int mapping) noexcept;
    static size_t placeOf (const KivMappingParameter& parameter) noexcept;

    struct Stem
    {
        const juce::RangedAudioParameter* parameter = nullptr;
        int number = 0;
    };

    // A mapping parameter knows its row, pad and mapping; the stem of a pad parameter is found by
    // the parameter's address: one array and one index over it for the kit's 2048.
    std::vector<Stem> padStems;
    KivFixedHashIndex padStemOf;
    std::vector<juce::RangedAudioParameter*> padParameters;       // [stem * 64 + pad]
    std::vector<juce::RangedAudioParameter*> mappingParameters;   // [(row * 64 + pad) * 8 + mapping]

    JUCE_DECLARE_NON_COPYABLE (KivPanelRetarget)
};
