/*
 * Converts a favourite's colour and folder path to and from one line of text. format writes the
 * colour as an unsigned decimal, and parse reads it back with readSigned64, so wrapped negative
 * numbers and malformed text still give a colour.
 */
#include "editor/browsers/KivFavoriteLine.h"

juce::String KivFavoriteLine::format (juce::uint32 colour, const juce::String& path)
{
    // The uint64 cast prints the unsigned value: 0xff363636 becomes "4281742902;" + path.
    return juce::String ((juce::uint64) colour) + ";" + path;
}

namespace
{
    juce::int64 readSigned64 (const juce::String& text)
    {
        auto p = text.getCharPointer();

        while (juce::CharacterFunctions::isWhitespace (*p))
            ++p;

        bool negative = false;

        if (*p == '-' || *p == '+')
            negative = (p.getAndAdvance() == '-');

        juce::uint64 value = 0;

        // Nineteen digits always fit in uint64, so value cannot overflow; digits beyond that are
        // ignored.
        for (int digits = 0; juce::CharacterFunctions::isDigit (*p) && digits < 19; ++digits)
            value = value * 10 + (juce::uint64) (p.getAndAdvance() - '0');

        return negative ? - (juce::int64) value : (juce::int64) value;
    }
}

KivFavoriteLine KivFavoriteLine::parse (const juce::String& line)
{
    KivFavoriteLine result;
    const auto semicolon = line.indexOfChar (';');

    if (semicolon < 0)
    {
        result.path = line;
        return result;
    }

    // The low 32 bits are kept: "-1" becomes 0xffffffff, opaque white.
    const auto colour = (juce::uint32) (juce::uint64) readSigned64 (line.substring (0, semicolon));
    result.colour = colour != 0 ? colour : defaultColour;
    result.path = line.substring (semicolon + 1);
    return result;
}
