#include "model/KivShownPath.h"

#include "model/KivFileNameText.h"

juce::String KivShownPath::of (const juce::String& pathToShow)
{
    // A name that is not UTF-8 is shown with its stray bytes as letters (KivFileNameText).
    const auto path = KivFileNameText::readable (pathToShow);

    if (path.length() <= maxCharacters)
        return path;

    // More of the end than of the start: the file's name tells the user which file it was.
    constexpr int startCharacters = 50;
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    const auto endCharacters = maxCharacters - startCharacters - ellipsis.length();

    return path.substring (0, startCharacters) + ellipsis + path.substring (path.length() - endCharacters);
}
