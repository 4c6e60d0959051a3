#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <functional>
#include <string_view>

/*  A hash of a string's UTF-8 bytes, for the sets a kit load keeps of its sample paths. JUCE's own
    (std::hash<juce::String>) decodes the text a character at a time, which made hashing a path
    of a sample library, two hundred characters deep in folders, cost several times what the
    set lookup around it did; the bytes give the same equality at a fraction of the cost. */
struct KivStringHash
{
    size_t operator() (const juce::String& text) const noexcept
    {
        const auto* bytes = text.toRawUTF8();
        return std::hash<std::string_view>() (std::string_view (bytes, std::strlen (bytes)));
    }
};
