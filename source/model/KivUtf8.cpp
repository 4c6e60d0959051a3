/*
 * Turns outside bytes into juce::String through the strict scan in KivUtf8Scan: toString refuses
 * whatever that scan rejects, and toStringReplacingInvalid first patches the bytes so that
 * toString then accepts them.
 */
#include "model/KivUtf8.h"

#include "model/KivUtf8Scan.h"

#include <limits>
#include <string>

namespace KivUtf8
{
size_t findFirstInvalid (const char* text, size_t numBytes) noexcept
{
    return KivUtf8Scan::findFirstInvalid (text, numBytes);
}

bool isValid (const char* bytes, size_t numBytes) noexcept
{
    // A null pointer counts as valid only when there are zero bytes.
    return bytes != nullptr ? findFirstInvalid (bytes, numBytes) == numBytes : numBytes == 0;
}

std::optional<juce::String> toString (const char* bytes, size_t numBytes)
{
    if (numBytes == 0)
        return juce::String();

    if (bytes == nullptr || numBytes > (size_t) std::numeric_limits<int>::max() || ! isValid (bytes, numBytes))
        return std::nullopt;

    // The mark passed validation as the character U+FEFF and is stripped only afterwards.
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
        // Replacement goes byte by byte: E2 82 41 gives two U+FFFD, one for E2 and one for the
        // stray 82, and then A.
        const auto validLength = findFirstInvalid (bytes + offset, numBytes - offset);
        repaired.append (bytes + offset, validLength);
        offset += validLength;

        if (offset < numBytes)
        {
            repaired.append ("\xef\xbf\xbd");
            ++offset;
        }
    }

    // value_or gives an empty string whenever toString refuses the repaired bytes.
    return toString (repaired.data(), juce::jmin (repaired.size(), (size_t) std::numeric_limits<int>::max())).value_or (juce::String());
}
}
