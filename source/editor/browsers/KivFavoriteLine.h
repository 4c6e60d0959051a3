#pragma once

#include <juce_core/juce_core.h>

/*  One line of a favourites file: the colour as an unsigned decimal ARGB number, ';', the
    folder's full path. A line without ';' is a path with the default colour. */
struct KivFavoriteLine
{
    static constexpr juce::uint32 defaultColour = 0xff363636;

    juce::uint32 colour = defaultColour;
    juce::String path;

    static juce::String format (juce::uint32 colour, const juce::String& path);
    /** The colour text is read as a signed 64-bit decimal (leading blanks and a sign allowed,
        reading stops at the first non-digit, no digits gives 0); its low 32 bits are the colour
        and 0 means the default. The path is everything after the first ';'. */
    static KivFavoriteLine parse (const juce::String& line);
};
