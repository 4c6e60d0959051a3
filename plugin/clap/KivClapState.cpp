#include "KivClapState.h"

#include "processor/document/KivStateBlock.h"

#include <algorithm>
#include <limits>

namespace
{
    // A state larger than this is not one of ours; reading stops there instead of exhausting memory.
    constexpr std::uint64_t maximumStateBytes = std::uint64_t (1) << 30;

    // Read straight into a block whose size doubles whenever it is full, so that the cost stays
    // linear in the state's size however few bytes the host hands over per read (appending
    // through a MemoryOutputStream grows by at most 1 MB at a time: quadratic for large states).
    bool readAll (const clap_istream& stream, juce::MemoryBlock& data)
    {
        constexpr std::uint64_t bytesPerRead = 16384;
        std::uint64_t used = 0;

        for (;;)
        {
            if (data.getSize() - used < bytesPerRead)
                data.setSize ((size_t) std::min (maximumStateBytes + bytesPerRead,
                                                 std::max (used + bytesPerRead, 2 * (std::uint64_t) data.getSize())), false);

            const auto got = stream.read (&stream, static_cast<char*> (data.getData()) + used, bytesPerRead);

            if (got == 0)
            {
                data.setSize ((size_t) used);
                return true;
            }

            if (got < 0 || (std::uint64_t) got > bytesPerRead || used + (std::uint64_t) got > maximumStateBytes)
                return false;

            used += (std::uint64_t) got;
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
