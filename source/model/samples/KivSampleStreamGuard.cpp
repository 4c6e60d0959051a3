#include "model/samples/KivSampleStreamGuard.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    // A stream made of pieces: bytes held here, or a range of the source stream.
    class SplicedStream final : public juce::InputStream
    {
    public:
        explicit SplicedStream (std::unique_ptr<juce::InputStream> sourceToUse) : source (std::move (sourceToUse)) {}

        void addBytes (const void* data, size_t size)
        {
            pieces.push_back ({ total, (juce::int64) size, juce::MemoryBlock (data, size), -1 });
            total += (juce::int64) size;
        }

        void addRange (juce::int64 sourceStart, juce::int64 length)
        {
            pieces.push_back ({ total, length, {}, sourceStart });
            total += length;
        }

        juce::int64 getTotalLength() override { return total; }
        juce::int64 getPosition() override { return position; }
        bool isExhausted() override { return position >= total; }

        bool setPosition (juce::int64 newPosition) override
        {
            position = juce::jlimit ((juce::int64) 0, total, newPosition);
            return true;
        }

        int read (void* destination, int maxBytes) override
        {
            auto* out = static_cast<char*> (destination);
            int done = 0;

            for (const auto& piece : pieces)
            {
                if (done >= maxBytes)
                    break;

                if (position >= piece.start + piece.length || position < piece.start)
                    continue;

                const auto offset = position - piece.start;
                const auto wanted = (int) juce::jmin ((juce::int64) (maxBytes - done), piece.length - offset);
                int got = wanted;

                if (piece.sourceStart < 0)
                    std::memcpy (out + done, static_cast<const char*> (piece.bytes.getData()) + offset, (size_t) wanted);
                else
                    got = source->setPosition (piece.sourceStart + offset) ? juce::jmax (0, source->read (out + done, wanted)) : 0;

                done += got;
                position += got;

                if (got < wanted)
                    break;
            }

            return done;
        }

    private:
        struct Piece
        {
            juce::int64 start, length;
            juce::MemoryBlock bytes;
            juce::int64 sourceStart;
        };

        std::unique_ptr<juce::InputStream> source;
        std::vector<Piece> pieces;
        juce::int64 total = 0, position = 0;
    };

    bool readExactly (juce::InputStream& in, juce::int64 at, void* destination, int size)
    {
        return in.setPosition (at) && in.read (destination, size) == size;
    }

    juce::uint32 fourCC (const char* id) { return juce::ByteOrder::littleEndianInt (id); }

    struct Chunk
    {
        juce::uint32 id = 0;
        juce::int64 payload = 0;    // where its content starts in the source
        juce::int64 length = 0;     // its content's length, cut to the source
        juce::MemoryBlock header;   // the content of a small chunk, read into memory
    };

    // The chunks of a RIFF (little-endian sizes) or FORM (big-endian sizes) file from byte 12,
    // each size checked against the source. Keeps the wanted ones; the data chunk is cut.
    // JUCE's readers take the channel count as a signed 16-bit value (32768 and above become
    // four billion channels, and reading then writes far outside the destination), and read
    // frames through a buffer of 5760 bytes (a frame larger than that is read zero frames at a
    // time, for good). A format chunk is passed on only when it describes frames the readers can
    // handle: 1 to maxChannels channels of 1 to 64 bits (larger "bits" make JUCE's WAV reader
    // take the frame size from the byte rate instead).
    juce::String checkFormat (const juce::MemoryBlock& format, bool bigEndian)
    {
        const auto* bytes = static_cast<const juce::uint8*> (format.getData());
        const size_t needed = bigEndian ? 18 : 16;

        if (format.getSize() < needed)
            return "its audio format description is cut short";

        const auto read16 = [&] (size_t offset)
        {
            return bigEndian ? (int) ((bytes[offset] << 8) | bytes[offset + 1])
                             : (int) (bytes[offset] | (bytes[offset + 1] << 8));
        };

        const auto channels = read16 (bigEndian ? 0 : 2);
        const auto bits = read16 (bigEndian ? 6 : 14);

        if (channels < 1 || channels > KivSampleStreamGuard::maxChannels)
            return "it claims " + juce::String (channels) + " channels";

        if (bits < 1 || bits > 64)
            return "it claims " + juce::String (bits) + " bits per sample";

        return {};
    }

    juce::String walk (juce::InputStream& in, juce::int64 total, bool bigEndian, bool rf64,
                       juce::uint32 dataId, std::initializer_list<juce::uint32> smallIds,
                       std::vector<Chunk>& kept, Chunk& data)
    {
        juce::int64 position = 12;
        juce::int64 rf64DataLength = -1;
        bool haveData = false;

        for (int count = 0; count < KivSampleStreamGuard::maxChunks && position + 8 <= total; ++count)
        {
            char header[8];

            if (! readExactly (in, position, header, 8))
                break;

            const auto id = fourCC (header);
            const auto size = bigEndian ? juce::ByteOrder::bigEndianInt (header + 4) : juce::ByteOrder::littleEndianInt (header + 4);
            const auto payload = position + 8;
            const auto available = total - payload;

            if (id == dataId && ! haveData)
            {
                auto claimed = (juce::int64) size;

                // An RF64 file keeps the real data length in its ds64 chunk.
                if (rf64 && size == 0xffffffffu && rf64DataLength >= 0)
                    claimed = rf64DataLength;

                data.id = id;
                data.payload = payload;
                data.length = juce::jmin (claimed, available);
                haveData = true;
            }
            else if ((juce::int64) size > available)
            {
                break;   // runs past the end of the file: nothing after it can be trusted
            }
            else if (rf64 && id == fourCC ("ds64") && size >= 24)
            {
                char sizes[16];

                if (readExactly (in, payload, sizes, 16))
                    rf64DataLength = (juce::int64) juce::ByteOrder::littleEndianInt64 (sizes + 8);
            }
            else if (std::find (smallIds.begin(), smallIds.end(), id) != smallIds.end()
                     && size <= KivSampleStreamGuard::maxSmallChunkBytes
                     && std::none_of (kept.begin(), kept.end(), [id] (const Chunk& c) { return c.id == id; }))
            {
                Chunk chunk { id, payload, (juce::int64) size, {} };
                chunk.header.setSize (size, true);

                if (size > 0 && ! readExactly (in, payload, chunk.header.getData(), (int) size))
                    break;

                kept.push_back (std::move (chunk));
            }

            if (id == dataId && (juce::int64) size > available)
                break;   // the data was cut: it ended the file

            const auto next = payload + (juce::int64) size + (juce::int64) (size & 1u);

            if (next <= position)
                break;

            position = next;
        }

        if (! haveData)
            return "it holds no sound data";

        return {};
    }

    void writeSize (char* destination, juce::uint32 size, bool bigEndian)
    {
        for (int i = 0; i < 4; ++i)
            destination[i] = (char) (bigEndian ? (size >> (8 * (3 - i))) : (size >> (8 * i)));
    }

    void appendChunk (SplicedStream& out, juce::uint32 id, const juce::MemoryBlock& content, bool bigEndian)
    {
        char header[8];
        std::memcpy (header, &id, 4);   // the four characters in file order
        const auto size = (juce::uint32) content.getSize();
        writeSize (header + 4, size, bigEndian);

        out.addBytes (header, 8);
        out.addBytes (content.getData(), content.getSize());

        if ((size & 1u) != 0)
            out.addBytes ("", 1);
    }
}

KivSampleStreamGuard::Guarded KivSampleStreamGuard::guard (std::unique_ptr<juce::InputStream> source)
{
    Guarded result;

    if (source == nullptr)
        return result;

    const auto total = source->getTotalLength();
    char start[12];

    if (total < 12 || ! readExactly (*source, 0, start, 12))
    {
        source->setPosition (0);
        result.stream = std::move (source);
        return result;
    }

    const auto container = fourCC (start);
    const auto form = fourCC (start + 8);
    const bool riff = (container == fourCC ("RIFF") || container == fourCC ("RF64")) && form == fourCC ("WAVE");
    const bool aiff = container == fourCC ("FORM") && (form == fourCC ("AIFF") || form == fourCC ("AIFC"));

    if (! riff && ! aiff)
    {
        source->setPosition (0);
        result.stream = std::move (source);
        return result;
    }

    result.kind = riff ? Kind::wav : Kind::aiff;
    const auto formatId = fourCC (riff ? "fmt " : "COMM");
    const auto dataId = fourCC (riff ? "data" : "SSND");

    std::vector<Chunk> kept;
    Chunk data;
    const auto problem = riff ? walk (*source, total, false, container == fourCC ("RF64"), dataId, { formatId, fourCC ("smpl") }, kept, data)
                              : walk (*source, total, true, false, dataId, { formatId }, kept, data);

    const auto format = std::find_if (kept.begin(), kept.end(), [formatId] (const Chunk& c) { return c.id == formatId; });

    if (problem.isNotEmpty() || format == kept.end())
    {
        result.problem = problem.isNotEmpty() ? problem : juce::String ("it holds no audio format description");
        return result;
    }

    if (const auto formatProblem = checkFormat (format->header, ! riff); formatProblem.isNotEmpty())
    {
        result.problem = formatProblem;
        return result;
    }

    // The data goes last, so that its length, the only one not checked by a size, is the end of
    // the stream; a RIFF size field holds at most 4 GiB, more than any sample the kit decodes.
    const auto dataLength = juce::jmin (data.length, (juce::int64) 0xfffffff0);
    juce::int64 bodyLength = 4 + 8 + dataLength;

    for (const auto& chunk : kept)
        bodyLength += 8 + (juce::int64) chunk.header.getSize() + (juce::int64) (chunk.header.getSize() & 1u);

    auto out = std::make_unique<SplicedStream> (std::move (source));
    const auto containerSize = (juce::uint32) juce::jmin (bodyLength, (juce::int64) 0xffffffff);
    char fileHeader[12];
    std::memcpy (fileHeader, riff ? "RIFF" : "FORM", 4);
    writeSize (fileHeader + 4, containerSize, ! riff);
    std::memcpy (fileHeader + 8, start + 8, 4);
    out->addBytes (fileHeader, 12);

    for (const auto& chunk : kept)
        appendChunk (*out, chunk.id, chunk.header, ! riff);

    char dataHeader[8];
    std::memcpy (dataHeader, &dataId, 4);
    writeSize (dataHeader + 4, (juce::uint32) dataLength, ! riff);
    out->addBytes (dataHeader, 8);
    out->addRange (data.payload, dataLength);

    result.stream = std::move (out);
    return result;
}
