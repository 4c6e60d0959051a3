/*
 * Chooses a file name's font: the given one, unless a character is at or above U+024F outside
 * U+2000 .. U+20CF. In that case it uses the default sans-serif face at the same height and style.
 */
#include "editor/browsers/KivFileNameFont.h"

bool KivFileNameFont::needsFallback (const juce::String& name)
{
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = (juce::uint32) p.getAndAdvance();

        if (c >= 0x24f && ! (c >= 0x2000 && c <= 0x20cf))
            return true;
    }

    return false;
}

juce::Font KivFileNameFont::forName (const juce::String& name, const juce::Font& font)
{
    if (! needsFallback (name))
        return font;

    return juce::Font (juce::Font::getDefaultSansSerifFontName(), font.getHeight(), font.getStyleFlags());
}
