#pragma once

#include "clap/abi/ClapCoreAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in state through the host's byte streams: exactly the bytes of the processor's
    getStateInformation, the same bytes the VST3 module hands its host for the processor.
    Main thread only. */
namespace KivClapState
{
    /** False when the stream refuses bytes. */
    bool save (juce::AudioProcessor& processor, const clap_ostream* stream);

    /** Reads the stream to its end; a stream that fails, or ends before the state is whole, loads
        nothing and gives false. */
    bool load (juce::AudioProcessor& processor, const clap_istream* stream);
}
