#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** Writing texts into the fixed character buffers of the ABI's records. */
namespace KivClapText
{
    /** Copies text as UTF-8 into a buffer of capacity bytes, cut before the first character that
        would not fit whole, and always terminated (nothing happens for a capacity of 0). */
    inline void copy (const juce::String& text, char* buffer, std::size_t capacity)
    {
        if (buffer == nullptr || capacity == 0)
            return;

        text.copyToUTF8 (buffer, capacity);
    }
}
