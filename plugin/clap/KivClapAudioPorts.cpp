/*
 * Describes a JUCE processor's audio buses as CLAP audio ports. The constructor first switches
 * every bus to its default layout. It then lists inputs and outputs separately, taking each
 * enabled bus with channels as one port and recording, for every channel, its port, its index in
 * the port and its channel in the process-block buffer. The count, channelCount and getInfo
 * queries answer from these lists.
 */
#include "KivClapAudioPorts.h"

#include "KivClapText.h"

KivClapAudioPorts::KivClapAudioPorts (juce::AudioProcessor& processor)
{
    // Layouts are set before collecting, because collect reads each bus's enabled state and
    // channel count.
    enableEveryBus (processor);
    collect (processor, true);
    collect (processor, false);
}

void KivClapAudioPorts::enableEveryBus (juce::AudioProcessor& processor)
{
    auto layout = processor.getBusesLayout();

    for (const bool isInput : { true, false })
    {
        auto& sets = isInput ? layout.inputBuses : layout.outputBuses;

        for (int i = 0; i < sets.size(); ++i)
            if (const auto* bus = processor.getBus (isInput, i))
                sets.getReference (i) = bus->getDefaultLayout();
    }

    processor.setBusesLayout (layout);
}

void KivClapAudioPorts::collect (juce::AudioProcessor& processor, bool isInput)
{
    auto& ports = isInput ? inputs : outputs;
    auto& channelList = isInput ? inputChannels : outputChannels;

    for (int busIndex = 0; busIndex < processor.getBusCount (isInput); ++busIndex)
    {
        const auto* bus = processor.getBus (isInput, busIndex);

        if (bus == nullptr || ! bus->isEnabled() || bus->getNumberOfChannels() == 0)
            continue;

        // A port's number is its position in the list, not its bus index; if bus 1 is skipped, bus
        // 2 becomes port 1.
        const auto port = (std::uint32_t) ports.size();
        ports.push_back ({ bus->getName(), (std::uint32_t) bus->getNumberOfChannels() });

        for (int c = 0; c < bus->getNumberOfChannels(); ++c)
            channelList.push_back ({ port, (std::uint32_t) c,
                                     processor.getChannelIndexInProcessBlockBuffer (isInput, busIndex, c) });
    }
}

std::uint32_t KivClapAudioPorts::count (bool isInput) const
{
    return (std::uint32_t) (isInput ? inputs : outputs).size();
}

std::uint32_t KivClapAudioPorts::channelCount (bool isInput, std::uint32_t port) const
{
    const auto& ports = isInput ? inputs : outputs;
    // A port number out of range yields zero channels.
    return port < ports.size() ? ports[port].channelCount : 0;
}

bool KivClapAudioPorts::getInfo (std::uint32_t index, bool isInput, clap_audio_port_info& info) const
{
    const auto& ports = isInput ? inputs : outputs;

    if (index >= ports.size())
        return false;

    info = {};
    info.id = index;
    KivClapText::copy (ports[index].name, info.name, CLAP_NAME_SIZE);
    // Only the first port of each direction is flagged as main.
    info.flags = index == 0 ? (std::uint32_t) CLAP_AUDIO_PORT_IS_MAIN : 0u;
    info.channel_count = ports[index].channelCount;
    // Only two-channel ports get a port type.
    info.port_type = ports[index].channelCount == 2 ? CLAP_PORT_STEREO : nullptr;
    info.in_place_pair = CLAP_INVALID_ID;
    return true;
}
