#include "model/KivUtf8.h"

#include <limits>
#include <string>

namespace KivUtf8
{
size_t findFirstInvalid (const char* text, size_t numBytes) noexcept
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

bool isValid (const char* bytes, size_t numBytes) noexcept
{
    return bytes != nullptr ? findFirstInvalid (bytes, numBytes) == numBytes : numBytes == 0;
}

std::optional<juce::String> toString (const char* bytes, size_t numBytes)
{
    if (numBytes == 0)
        return juce::String();

    if (bytes == nullptr || numBytes > (size_t) std::numeric_limits<int>::max() || ! isValid (bytes, numBytes))
        return std::nullopt;

    if (numBytes >= 3 && (unsigned char) bytes[0] == 0xef && (unsigned char) bytes[1] == 0xbb
        && (unsigned char) bytes[2] == 0xbf)
    {
        bytes += 3;
        numBytes -= 3;
    }

    return juce::String::fromUTF8 (bytes, (int) numBytes);
}

juce::String toStringReplacingInvalid (const char* bytes, size_t numBytes)
{
    if (bytes == nullptr || numBytes == 0)
        return {};

    std::string repaired;
    repaired.reserve (numBytes);
    size_t offset = 0;

    while (offset < numBytes)
    {
        const auto validLength = findFirstInvalid (bytes + offset, numBytes - offset);
        repaired.append (bytes + offset, validLength);
        offset += validLength;

        if (offset < numBytes)
        {
            repaired.append ("\xef\xbf\xbd");
            ++offset;
        }
    }

    return toString (repaired.data(), juce::jmin (repaired.size(), (size_t) std::numeric_limits<int>::max())).value_or (juce::String());
}
}
