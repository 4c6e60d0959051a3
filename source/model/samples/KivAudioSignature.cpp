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
        const auto* bytes = reinterpret_cast<const juce::uint8*> (start);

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

        // An MPEG audio frame: 11 sync bits, a layer other than "reserved" (00).
        if (bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0 && (bytes[1] & 0x06) != 0)
            return Kind::mp3;

        return Kind::unknown;
    }
}

KivAudioSignature::Kind KivAudioSignature::of (juce::InputStream& stream)
{
    char start[12] {};
    auto kind = Kind::unknown;

    if (readAt (stream, 0, start, (int) sizeof (start)))
    {
        kind = kindOf (start, false);

        if (kind == Kind::unknown)
            if (const auto tag = id3TagLength (start); tag > 0 && readAt (stream, tag, start, 4))
                kind = kindOf (start, true);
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
