#pragma once

#include <cstddef>

/*  The strict UTF-8 scan behind KivUtf8, on its own and inline so that code which cannot link the
    library (JUCE's directory listing as this project builds it, see KivFileNameBytes.h) judges
    bytes exactly as the library does. Any thread; touches nothing but the bytes. */
namespace KivUtf8Scan
{
    /** The offset of the first byte of the first malformed sequence, or numBytes when there is
        none. Only the shortest form of each character counts as well formed, without UTF-16
        surrogates (U+D800..U+DFFF) and nothing above U+10FFFF. */
    inline size_t findFirstInvalid (const char* text, size_t numBytes) noexcept
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (text);
        size_t i = 0;

        while (i < numBytes)
        {
            const auto lead = bytes[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            // The lead byte fixes the length and the range of the second byte (RFC 3629's table):
            // that range is what excludes overlong forms, surrogates and values above U+10FFFF.
            size_t length;
            unsigned char low = 0x80, high = 0xbf;

            if (lead >= 0xc2 && lead <= 0xdf)      { length = 2; }
            else if (lead == 0xe0)                 { length = 3; low = 0xa0; }
            else if (lead >= 0xe1 && lead <= 0xec) { length = 3; }
            else if (lead == 0xed)                 { length = 3; high = 0x9f; }
            else if (lead >= 0xee && lead <= 0xef) { length = 3; }
            else if (lead == 0xf0)                 { length = 4; low = 0x90; }
            else if (lead >= 0xf1 && lead <= 0xf3) { length = 4; }
            else if (lead == 0xf4)                 { length = 4; high = 0x8f; }
            else                                   { return i; }

            if (numBytes - i < length || bytes[i + 1] < low || bytes[i + 1] > high)
                return i;

            for (size_t k = 2; k < length; ++k)
                if ((bytes[i + k] & 0xc0) != 0x80)
                    return i;

            i += length;
        }

        return numBytes;
    }
}
