#include "model/samples/KivAudioSignature.h"

#include <cstring>

namespace
{
    constexpr int id3HeaderBytes = 10;

    bool readAt (juce::InputStream& stream, juce::int64 position, char* destination, int size)
    {
        return stream.setPosition (position) && stream.read (destination, size) == size;
    }

    // The length of an ID3v2 tag from its header (a "synchsafe" size: 7 bits a byte), footer
    // included; 0 when the bytes are no ID3v2 header.
    juce::int64 id3TagLength (const char* header)
    {
        const auto* bytes = reinterpret_cast<const juce::uint8*> (header);

        if (std::memcmp (header, "ID3", 3) != 0 || (bytes[6] | bytes[7] | bytes[8] | bytes[9]) >= 0x80)
            return 0;

        const auto size = ((juce::int64) bytes[6] << 21) | ((juce::int64) bytes[7] << 14) | ((juce::int64) bytes[8] << 7) | bytes[9];
        const auto hasFooter = (bytes[5] & 0x10) != 0;
        return id3HeaderBytes + size + (hasFooter ? id3HeaderBytes : 0);
    }

    KivAudioSignature::Kind kindOf (const char* start, bool afterTag)
    {
        using Kind = KivAudioSignature::Kind;

        if (! afterTag && (std::memcmp (start, "RIFF", 4) == 0 || std::memcmp (start, "RF64", 4) == 0)
            && std::memcmp (start + 8, "WAVE", 4) == 0)
            return Kind::wav;

        if (! afterTag && std::memcmp (start, "FORM", 4) == 0
            && (std::memcmp (start + 8, "AIFF", 4) == 0 || std::memcmp (start + 8, "AIFC", 4) == 0))
            return Kind::aiff;

        if (std::memcmp (start, "fLaC", 4) == 0)
            return Kind::flac;

        if (! afterTag && std::memcmp (start, "OggS", 4) == 0)
            return Kind::ogg;

        return Kind::unknown;
    }

    constexpr int mpegHeaderBytes = 4;

    // The length in bytes of the MPEG audio frame whose header this is, header included; 0 when
    // the bytes are no valid header: 11 sync bits, no reserved version, layer, sample rate or
    // emphasis, and a bitrate from the table (the free format, index 0, has no length to check).
    int mpegFrameBytes (const juce::uint8* header)
    {
        if (header[0] != 0xff || (header[1] & 0xe0) != 0xe0)
            return 0;

        const int version = (header[1] >> 3) & 3;   // 0: MPEG 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
        const int layer = 4 - ((header[1] >> 1) & 3); // 4: reserved
        const int bitrateIndex = header[2] >> 4;
        const int rateIndex = (header[2] >> 2) & 3;
        const int padding = (header[2] >> 1) & 1;

        if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3 || (header[3] & 3) == 2)
            return 0;

        static constexpr int kbits[5][15] {
            { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 },   // MPEG 1, layer I
            { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },      // MPEG 1, layer II
            { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 },       // MPEG 1, layer III
            { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },      // MPEG 2 and 2.5, layer I
            { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 } };         // MPEG 2 and 2.5, layers II, III
        static constexpr int mpeg1Rates[3] { 44100, 48000, 32000 };

        const bool mpeg1 = version == 3;
        const auto bitsPerSecond = 1000 * kbits[mpeg1 ? layer - 1 : (layer == 1 ? 3 : 4)][bitrateIndex];
        const auto rate = mpeg1Rates[rateIndex] >> (mpeg1 ? 0 : (version == 2 ? 1 : 2));

        if (layer == 1)
            return (12 * bitsPerSecond / rate + padding) * 4;

        // Layer III of MPEG 2 and 2.5 carries half as many samples a frame.
        return (layer == 3 && ! mpeg1 ? 72 : 144) * bitsPerSecond / rate + padding;
    }

    // Version, layer and sample rate never change between the frames of one stream.
    bool sameStream (const juce::uint8* first, const juce::uint8* second)
    {
        return (first[1] & 0xfe) == (second[1] & 0xfe) && (first[2] & 0x0c) == (second[2] & 0x0c);
    }

    // A frame sync is two bytes that any file may hold by chance (one in 2048 for random bytes):
    // MPEG audio is only taken for a valid header whose frame is followed by another one of the
    // same stream, as in every real stream of more than one frame.
    bool startsMpegStream (juce::InputStream& stream, juce::int64 position)
    {
        juce::uint8 first[mpegHeaderBytes] {}, second[mpegHeaderBytes] {};

        if (! readAt (stream, position, reinterpret_cast<char*> (first), mpegHeaderBytes))
            return false;

        const auto length = mpegFrameBytes (first);

        return length > mpegHeaderBytes
            && readAt (stream, position + length, reinterpret_cast<char*> (second), mpegHeaderBytes)
            && mpegFrameBytes (second) > 0 && sameStream (first, second);
    }
}

KivAudioSignature::Kind KivAudioSignature::of (juce::InputStream& stream)
{
    char start[12] {};
    auto kind = Kind::unknown;

    if (readAt (stream, 0, start, (int) sizeof (start)))
    {
        kind = kindOf (start, false);

        if (kind == Kind::unknown && startsMpegStream (stream, 0))
            kind = Kind::mp3;

        if (kind == Kind::unknown)
            if (const auto tag = id3TagLength (start); tag > 0 && readAt (stream, tag, start, 4))
                kind = startsMpegStream (stream, tag) ? Kind::mp3 : kindOf (start, true);
    }

    stream.setPosition (0);
    return kind;
}

juce::String KivAudioSignature::nameOf (Kind kind)
{
    switch (kind)
    {
        case Kind::wav:  return "WAV";
        case Kind::aiff: return "AIFF";
        case Kind::flac: return "FLAC";
        case Kind::ogg:  return "Ogg Vorbis";
        case Kind::mp3:  return "MP3";
        case Kind::unknown: break;
    }

    return {};
}
