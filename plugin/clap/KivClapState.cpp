#include "KivClapState.h"

namespace
{
    // A state larger than this is not one of ours; reading stops there instead of exhausting memory.
    constexpr std::uint64_t maximumStateBytes = std::uint64_t (1) << 30;

    bool readAll (const clap_istream& stream, juce::MemoryBlock& data)
    {
        char chunk[16384];

        for (;;)
        {
            const auto got = stream.read (&stream, chunk, sizeof (chunk));

            if (got == 0)
                return true;

            if (got < 0 || (std::uint64_t) got > sizeof (chunk) || data.getSize() + (std::uint64_t) got > maximumStateBytes)
                return false;

            data.append (chunk, (size_t) got);
        }
    }

    // The processor keeps its state in JUCE's binary XML wrapping; a stream cut short leaves the
    // document unreadable, which is how an early end is told from a whole state.
    bool isWholeState (const juce::MemoryBlock& data)
    {
        return juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize()) != nullptr;
    }
}

bool KivClapState::save (juce::AudioProcessor& processor, const clap_ostream* stream)
{
    if (stream == nullptr || stream->write == nullptr)
        return false;

    juce::MemoryBlock data;
    processor.getStateInformation (data);

    const auto* bytes = static_cast<const char*> (data.getData());
    std::uint64_t written = 0;

    while (written < data.getSize())
    {
        const auto result = stream->write (stream, bytes + written, data.getSize() - written);

        if (result <= 0 || (std::uint64_t) result > data.getSize() - written)
            return false;

        written += (std::uint64_t) result;
    }

    return true;
}

bool KivClapState::load (juce::AudioProcessor& processor, const clap_istream* stream)
{
    if (stream == nullptr || stream->read == nullptr)
        return false;

    juce::MemoryBlock data;

    if (! readAll (*stream, data) || ! isWholeState (data))
        return false;

    processor.setStateInformation (data.getData(), (int) data.getSize());
    return true;
}
