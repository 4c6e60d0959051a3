#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <optional>

/*  The one gate through which text from outside (plug-in states, preset and pad files, SFZ files,
    favourites and settings files) becomes a juce::String.

    JUCE's own check lets overlong forms through (E0 9A 91 spells U+0691 in three bytes where two
    would do); its string code later sizes buffers from the decoded characters and copies the raw
    bytes, writing past the end of the heap block. Only the shortest form of each character is
    accepted here, without UTF-16 surrogates (U+D800..U+DFFF) and nothing above U+10FFFF, so every
    text that passes re-encodes to exactly the bytes it came from. */
namespace KivUtf8
{
    /** True when the bytes are well-formed UTF-8 in the strict sense above. A zero byte is a
        character like any other here; callers cut the text at it first when they must. */
    bool isValid (const char* bytes, size_t numBytes) noexcept;

    /** The text of strictly valid UTF-8 bytes (a leading byte-order mark dropped), else nothing.
        Texts longer than a juce::String can count are refused too. */
    std::optional<juce::String> toString (const char* bytes, size_t numBytes);

    /** The text with each malformed sequence replaced by U+FFFD, for files that are read as far
        as they go (favourites, a damaged settings file); a leading byte-order mark is dropped. */
    juce::String toStringReplacingInvalid (const char* bytes, size_t numBytes);

    /** The offset of the first byte of the first malformed sequence, or numBytes when there is none. */
    size_t findFirstInvalid (const char* bytes, size_t numBytes) noexcept;
}
