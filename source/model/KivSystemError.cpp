#include "model/KivSystemError.h"

#include <cstring>

namespace
{
    // strerror_r comes in two forms, and which one <cstring> declares depends on the feature
    // macros: the GNU one returns the text (its own static string, or the buffer), the XSI one
    // fills the buffer and returns 0 on success. Overloads pick whichever this build declares.
    [[maybe_unused]] const char* textFrom (const char* gnuResult, const char*)
    {
        return gnuResult;
    }

    [[maybe_unused]] const char* textFrom (int xsiResult, const char* buffer)
    {
        return xsiResult == 0 ? buffer : nullptr;
    }
}

juce::String KivSystemError::describe (int errorNumber)
{
    // Longer than any text the C library has; a longer one would only be cut.
    char buffer[256] = {};
    const auto* text = textFrom (strerror_r (errorNumber, buffer, sizeof (buffer)), buffer);

    // What glibc's strerror says for a number it does not know.
    if (text == nullptr || *text == 0)
        return "Unknown error " + juce::String (errorNumber);

    return juce::String (juce::CharPointer_UTF8 (text));
}
