#include "model/KivTextLimits.h"

namespace
{
    // juce::String counts characters by walking the text; a text with fewer bytes than the limit
    // cannot hold more characters, so the common case costs nothing.
    bool isLongerThan (const juce::String& text, int maxCharacters)
    {
        return text.getNumBytesAsUTF8() > (size_t) maxCharacters && text.length() > maxCharacters;
    }

    juce::String cut (const juce::String& text, int maxCharacters)
    {
        return isLongerThan (text, maxCharacters) ? text.substring (0, maxCharacters) : text;
    }
}

juce::String KivTextLimits::name (const juce::String& text)
{
    return cut (text, maxNameLength);
}

juce::String KivTextLimits::text (const juce::String& text)
{
    return cut (text, maxTextLength);
}

juce::String KivTextLimits::path (const juce::String& text)
{
    return isLongerThan (text, maxPathLength) ? juce::String() : text;
}
