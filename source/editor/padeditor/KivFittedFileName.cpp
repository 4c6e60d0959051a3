#include "editor/padeditor/KivFittedFileName.h"

namespace
{
    // `kept` characters of the name around the ellipsis: half at each end, but at least the
    // extension (from its last dot) at the end while it fits.
    juce::String shortened (const juce::String& name, int kept)
    {
        const auto length = name.length();
        const auto dot = name.lastIndexOfChar ('.');
        const auto extension = dot > 0 ? length - dot : 0;
        const auto tail = juce::jmin (kept, juce::jmax (extension, (kept + 1) / 2));
        return name.substring (0, kept - tail) + KivFittedFileName::ellipsis + name.substring (length - tail);
    }
}

juce::String KivFittedFileName::fit (const juce::String& name, const juce::Font& font, float width)
{
    const auto fits = [&font, width] (const juce::String& text) { return font.getStringWidthFloat (text) <= width; };

    if (fits (name))
        return name;

    // The most characters that still fit; the width grows with them, one character at a time.
    int low = 0, high = name.length() - 1;

    while (low < high)
    {
        const auto middle = (low + high + 1) / 2;

        if (fits (shortened (name, middle)))
            low = middle;
        else
            high = middle - 1;
    }

    const auto result = shortened (name, low);
    return fits (result) ? result : juce::String();
}
