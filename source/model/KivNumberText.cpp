/*
 * Parses text as getDoubleValue does, after cutting each exponent of more than five significant
 * digits down to its first five; text with no such exponent is parsed as it is.
 */
#include "model/KivNumberText.h"

namespace
{
    constexpr int maxExponentDigits = 5;

    bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }
}

double KivNumberText::toDouble (const juce::String& text)
{
    const std::string utf8 (text.toRawUTF8());
    std::string shortened;
    size_t copiedUpTo = 0;

    for (size_t i = 0; i < utf8.size(); ++i)
    {
        if (utf8[i] != 'e' && utf8[i] != 'E')
            continue;

        auto digits = i + 1;

        if (digits < utf8.size() && (utf8[digits] == '+' || utf8[digits] == '-'))
            ++digits;

        while (digits < utf8.size() && utf8[digits] == '0')
            ++digits;

        auto end = digits;

        while (end < utf8.size() && isDigit (utf8[end]))
            ++end;

        if (end - digits <= (size_t) maxExponentDigits)
            continue;

        // For "2e1234567" this copies "2e12345" and resumes after the last exponent digit; a sign
        // and leading zeros stay in the copy, uncounted.
        shortened.append (utf8, copiedUpTo, digits + maxExponentDigits - copiedUpTo);
        copiedUpTo = end;
        i = end - 1;
    }

    if (copiedUpTo == 0)
        return text.getDoubleValue();

    shortened.append (utf8, copiedUpTo, std::string::npos);
    return juce::String::fromUTF8 (shortened.data(), (int) shortened.size()).getDoubleValue();
}
