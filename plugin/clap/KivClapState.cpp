#include "KivClapState.h"

#include <limits>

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

    // The processor keeps its state in JUCE's binary XML wrapping: a 32-bit mark, the length of
    // the XML text, then the text. A stream that ended early is shorter than the length it gives
    // (JUCE's own reader would parse the rest leniently, so the length is checked first).
    bool isWholeState (const juce::MemoryBlock& data)
    {
        constexpr juce::uint32 binaryXmlMark = 0x21324356;
        constexpr size_t headerBytes = 8;

        if (data.getSize() < headerBytes || data.getSize() > (size_t) std::numeric_limits<int>::max())
            return false;

        const auto* bytes = static_cast<const char*> (data.getData());
        const auto textLength = (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);

        return juce::ByteOrder::littleEndianInt (bytes) == binaryXmlMark
            && textLength <= data.getSize() - headerBytes
            && juce::AudioProcessor::getXmlFromBinary (bytes, (int) data.getSize()) != nullptr;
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
