#include "model/KivShownPath.h"

juce::String KivShownPath::of (const juce::String& path)
{
    if (path.length() <= maxCharacters)
        return path;

    // More of the end than of the start: the file's name tells the user which file it was.
    constexpr int startCharacters = 50;
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    const auto endCharacters = maxCharacters - startCharacters - ellipsis.length();

    return path.substring (0, startCharacters) + ellipsis + path.substring (path.length() - endCharacters);
}
