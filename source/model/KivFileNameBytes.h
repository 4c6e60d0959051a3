#pragma once

#include "model/KivUtf8Scan.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <string>

#include <sys/stat.h>

/*  The one gate through which a name from the file system (a directory entry, a link's target)
    becomes a juce::String, and the way back to the bytes the system knows it by.

    A Linux file name is bytes, and sample packs unpacked from old archives carry Latin-1 or
    Windows-1252 names that are not UTF-8. JUCE 7.0.5 builds a String from such bytes wrongly: its
    construction from a bare pointer sizes the block from the leniently decoded text and copies the
    raw bytes (a heap overrun), and a String that holds malformed bytes is walked past its end later.
    So a name is taken with its length, and each byte that is not part of well-formed UTF-8 is kept
    as the lone surrogate U+DC80 + (byte - 0x80), the common convention for carrying stray bytes in
    text. The result is well formed for JUCE's string code, tells stray bytes apart from every real
    character (no UTF-8 name holds a surrogate), and gives the exact bytes back.

    Such a name names a file the product can list but not keep: a path holding an escape is refused
    wherever the product would open, save or remember it (KivFileNameText).

    Header-only: JUCE's directory listing, compiled by this project in place of Debian's
    (plugin/juce/juce_core/), uses it too, where the library cannot be linked. Any thread. */
namespace KivFileNameBytes
{
    constexpr juce::juce_wchar firstEscape = 0xdc80;
    constexpr juce::juce_wchar lastEscape = 0xdcff;

    namespace Detail
    {
        // U+DC80..U+DCFF in UTF-8: ED, then B2 or B3, then the byte's low six bits.
        inline void appendEscape (std::string& out, unsigned char stray)
        {
            out += (char) 0xed;
            out += (char) (stray < 0xc0 ? 0xb2 : 0xb3);
            out += (char) (0x80 | (stray & 0x3f));
        }

        inline bool isEscapeAt (const unsigned char* p) noexcept
        {
            return p[0] == 0xed && (p[1] == 0xb2 || p[1] == 0xb3) && (p[2] & 0xc0) == 0x80;
        }

        inline juce::String toString (const std::string& utf8)
        {
            return juce::String::fromUTF8 (utf8.data(), (int) juce::jmin (utf8.size(), (size_t) 0x7fffffff));
        }

        // Copies the bytes, escaping every byte outside well-formed UTF-8; with keepEscapes, an
        // escape already in the bytes is copied as it is.
        inline std::string escaped (const char* bytes, size_t numBytes, bool keepEscapes)
        {
            std::string out;
            out.reserve (numBytes + numBytes / 2);

            for (size_t offset = 0; offset < numBytes;)
            {
                const auto validLength = KivUtf8Scan::findFirstInvalid (bytes + offset, numBytes - offset);
                out.append (bytes + offset, validLength);
                offset += validLength;

                if (offset == numBytes)
                    break;

                const auto* p = reinterpret_cast<const unsigned char*> (bytes + offset);

                if (keepEscapes && numBytes - offset >= 3 && isEscapeAt (p))
                {
                    out.append (bytes + offset, 3);
                    offset += 3;
                }
                else
                {
                    appendEscape (out, p[0]);
                    ++offset;
                }
            }

            return out;
        }
    }

    /** The name of bytes with their length: well-formed UTF-8 as it is, each stray byte escaped. */
    inline juce::String fromBytes (const char* bytes, size_t numBytes)
    {
        if (bytes == nullptr || numBytes == 0)
            return {};

        if (KivUtf8Scan::findFirstInvalid (bytes, numBytes) == numBytes)
            return Detail::toString (std::string (bytes, numBytes));

        return Detail::toString (Detail::escaped (bytes, numBytes, false));
    }

    /** The name of a NUL-terminated name from the system (a directory entry's d_name). */
    inline juce::String fromBytes (const char* nulTerminated)
    {
        return nulTerminated != nullptr ? fromBytes (nulTerminated, std::strlen (nulTerminated)) : juce::String();
    }

    /** A String that may hold bytes that are not UTF-8 (JUCE keeps the raw bytes of some names it
        takes from the system itself: a system dialog's answer, a dropped file), read from its
        NUL-terminated bytes with each stray byte escaped. Escapes it holds already are kept, so a
        listed name comes back unchanged. */
    inline juce::String normalised (const juce::String& text)
    {
        const auto* raw = text.toRawUTF8();
        const auto numBytes = std::strlen (raw);

        if (KivUtf8Scan::findFirstInvalid (raw, numBytes) == numBytes)
            return text;

        return Detail::toString (Detail::escaped (raw, numBytes, true));
    }

    /** A String whose bytes are a name exactly as the system gave it (JUCE keeps a dropped file's
        path raw), read from its NUL-terminated bytes with every byte outside well-formed UTF-8
        escaped. Unlike normalised, bytes spelling an escape (ED B2 xx, ED B3 xx) are stray bytes
        here, three of them: such a String holds none of our escapes. */
    inline juce::String fromSystemText (const juce::String& text)
    {
        const auto* raw = text.toRawUTF8();
        return fromBytes (raw, std::strlen (raw));
    }

    /** True when the text holds at least one escaped byte. */
    inline bool hasEscapes (const juce::String& text) noexcept
    {
        for (auto* p = reinterpret_cast<const unsigned char*> (text.toRawUTF8()); *p != 0; ++p)
            if (Detail::isEscapeAt (p))
                return true;

        return false;
    }

    /** The bytes the system knows the name by: each escape back to its byte, everything else as
        it is. */
    inline std::string toBytes (const juce::String& text)
    {
        const auto* raw = text.toRawUTF8();
        std::string bytes;

        if (! hasEscapes (text))
            return bytes.assign (raw);

        for (auto* p = reinterpret_cast<const unsigned char*> (raw); *p != 0; ++p)
        {
            if (Detail::isEscapeAt (p))
            {
                bytes += (char) ((p[1] == 0xb2 ? 0x80 : 0xc0) | (p[2] & 0x3f));
                p += 2;
            }
            else
            {
                bytes += (char) *p;
            }
        }

        return bytes;
    }

    /** The system's facts of the file the path names, asked by its bytes (links followed): JUCE's
        own File queries ask by the text, which for an escaped name names nothing. False when
        nothing is there. */
    inline bool statByBytes (const juce::String& path, struct stat& info)
    {
        return path.isNotEmpty() && ::stat (toBytes (path).c_str(), &info) == 0;
    }

    inline bool existsByBytes (const juce::String& path)
    {
        struct stat info {};
        return statByBytes (path, info);
    }

    inline bool isDirectoryByBytes (const juce::String& path)
    {
        struct stat info {};
        return statByBytes (path, info) && S_ISDIR (info.st_mode);
    }
}
