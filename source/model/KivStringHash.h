#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <functional>
#include <string_view>

/*  A hash of a string's UTF-8 bytes, and the equality of those bytes that goes with it, for the
    sets and indexes a kit load keeps of its sample paths. JUCE's own hash decodes the text a
    character at a time, which made hashing a path of a sample library, two hundred characters
    deep in folders, cost several times what the set lookup around it did.

    The bytes are also what names a file: a path is opened with the bytes its string holds. JUCE's
    equality decodes them leniently, so names that are not UTF-8 (Latin-1 names from old archives:
    "caf\xe9.wav" and "caf\xf9.wav") compare equal under it though they name two files; and a hash
    set needs its equality to agree with its hash. Wherever a sample is found or counted once by
    its path, paths are compared here, byte for byte. */
struct KivStringHash
{
    static std::string_view bytesOf (const juce::String& text) noexcept
    {
        const auto* bytes = text.toRawUTF8();
        return std::string_view (bytes, std::strlen (bytes));
    }

    /** Whether two strings hold the same bytes: the same file, when they are paths. */
    static bool sameBytes (const juce::String& a, const juce::String& b) noexcept
    {
        return bytesOf (a) == bytesOf (b);
    }

    size_t operator() (const juce::String& text) const noexcept
    {
        return std::hash<std::string_view>() (bytesOf (text));
    }

    /** The equality of the containers this hash serves. */
    struct Equal
    {
        bool operator() (const juce::String& a, const juce::String& b) const noexcept
        {
            return sameBytes (a, b);
        }
    };
};
