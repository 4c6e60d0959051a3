#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Looks a parameter of either tree up by its identifier. Implemented by `Params`; the text
    functions of the mapping tree reach their neighbour parameters through it. */
class ITreeStateWrapper
{
public:
    /** The parameter with that identifier, or null when no tree holds one. */
    virtual juce::RangedAudioParameter* getParameter (juce::String id) = 0;

    virtual ~ITreeStateWrapper() = default;
};
