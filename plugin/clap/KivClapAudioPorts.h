#pragma once

#include "clap/abi/ClapExtensionAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** The processor's buses as CLAP audio ports.

    CLAP ports are fixed while the host knows them, so every bus is switched on in its default
    layout when the instance is initialised ("Output 1" to "Output 16" and the stereo inputs);
    should the processor refuse that, the ports are the buses it has switched on. The first bus of
    each direction is the main port. Built on the main thread; read-only afterwards.
*/
class KivClapAudioPorts
{
public:
    explicit KivClapAudioPorts (juce::AudioProcessor& processor);

    std::uint32_t count (bool isInput) const;
    bool getInfo (std::uint32_t index, bool isInput, clap_audio_port_info& info) const;

    /** Where each channel of each port sits in the processor's block buffer. */
    struct Channel
    {
        std::uint32_t port;
        std::uint32_t channel;
        int bufferIndex;
    };

    const std::vector<Channel>& channels (bool isInput) const { return isInput ? inputChannels : outputChannels; }
    std::uint32_t channelCount (bool isInput, std::uint32_t port) const;

private:
    struct Port
    {
        juce::String name;
        std::uint32_t channelCount;
    };

    static void enableEveryBus (juce::AudioProcessor& processor);
    void collect (juce::AudioProcessor& processor, bool isInput);

    std::vector<Port> inputs, outputs;
    std::vector<Channel> inputChannels, outputChannels;
};
