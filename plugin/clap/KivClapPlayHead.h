#pragma once

#include "clap/abi/ClapCoreAbi.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The host's transport of the current block as JUCE's play head, moved on to the start of the
    part of the block being rendered (blocks are split at parameter events). Audio thread only;
    without a transport from the host there is no position. */
class KivClapPlayHead : public juce::AudioPlayHead
{
public:
    void setBlock (const clap_event_transport* transport, double sampleRate);
    void setOffset (std::uint32_t samplesIntoBlock) { offset = samplesIntoBlock; }
    void clear() { transport = nullptr; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    const clap_event_transport* transport = nullptr;
    double sampleRate = 44100.0;
    std::uint32_t offset = 0;
};
