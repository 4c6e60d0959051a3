#include "KivClapState.h"

#include "processor/document/KivStateBlock.h"

#include <limits>

namespace
{
    // A state larger than this is not one of ours; reading stops there instead of exhausting memory.
    constexpr std::uint64_t maximumStateBytes = std::uint64_t (1) << 30;

    // Appended through a stream that grows its block geometrically: a host that hands the state
    // over a few bytes per read would otherwise cost a copy of everything read so far per read.
    bool readAll (const clap_istream& stream, juce::MemoryBlock& data)
    {
        char chunk[16384];
        juce::MemoryOutputStream out (data, false);

        for (;;)
        {
            const auto got = stream.read (&stream, chunk, sizeof (chunk));

            if (got == 0)
                return true;

            if (got < 0 || (std::uint64_t) got > sizeof (chunk) || out.getDataSize() + (std::uint64_t) got > maximumStateBytes)
                return false;

            out.write (chunk, (size_t) got);
        }
    }

    // The processor's own state frame (KivStateBlock): read with the same guarded reader the
    // processor uses, never with JUCE's, so a stream that ended early, damaged text or deeply
    // nested XML is refused here and the host is told.
    bool isWholeState (const juce::MemoryBlock& data)
    {
        return data.getSize() <= (size_t) std::numeric_limits<int>::max()
            && KivStateBlock::readDocument (data.getData(), data.getSize()).root != nullptr;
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
