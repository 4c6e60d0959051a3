#include "model/params/KivParamIds.h"

#include <cstring>
#include <initializer_list>

namespace
{
    const char* const padInfix = "pad";
    const char* const mappingInfix = "map";
    const char* const voiceGroupInfix = "voicegroupparam";

    juce::String numberText (int number)
    {
        return juce::String (number).paddedLeft ('0', 2);
    }

    /*  stem + infix + each number as numberText writes it. Both value-tree states build tens of
        thousands of identifiers when a processor is made; written into one buffer and turned into
        a String once, an identifier costs one allocation instead of one per piece. Numbers outside
        0..99 and very long stems take the piece-by-piece way. */
    juce::String joinIdentifier (const juce::String& stem, const char* infix, std::initializer_list<int> numbers)
    {
        char buffer[160];
        const auto stemBytes = stem.getNumBytesAsUTF8();
        const auto infixBytes = std::strlen (infix);
        bool twoDigits = stemBytes + infixBytes + 2 * numbers.size() <= sizeof (buffer);

        for (int n : numbers)
            twoDigits = twoDigits && n >= 0 && n <= 99;

        if (! twoDigits)
        {
            auto id = stem + infix;
            for (int n : numbers)
                id += numberText (n);
            return id;
        }

        char* end = buffer;
        std::memcpy (end, stem.toRawUTF8(), stemBytes);
        end += stemBytes;
        std::memcpy (end, infix, infixBytes);
        end += infixBytes;

        for (int n : numbers)
        {
            *end++ = (char) ('0' + n / 10);
            *end++ = (char) ('0' + n % 10);
        }

        return juce::String (juce::CharPointer_UTF8 (buffer), juce::CharPointer_UTF8 (end));
    }

    /*  Reads the code points [position, position + length) of text as a number:
        leading white space, an optional sign, then decimal digits up to the first
        other character; no digits give 0. Works in place so that parsing an
        identifier on the audio thread allocates nothing. */
    int readNumber (const juce::String& text, int position, int length)
    {
        auto p = text.getCharPointer() + position;
        int remaining = length;

        while (remaining > 0 && p.isWhitespace())
        {
            ++p;
            --remaining;
        }

        bool negative = false;

        if (remaining > 0 && (*p == '-' || *p == '+'))
        {
            negative = (*p == '-');
            ++p;
            --remaining;
        }

        int value = 0;

        while (remaining > 0 && p.isDigit())
        {
            value = value * 10 + (int) (*p - '0');
            ++p;
            --remaining;
        }

        return negative ? -value : value;
    }

    /** True when the code points of text from position on begin with the ASCII word. */
    bool containsWordAt (const juce::String& text, int position, const char* word)
    {
        auto p = text.getCharPointer() + position;

        for (; *word != 0; ++word, ++p)
            if (*p != (juce::juce_wchar) (unsigned char) *word)
                return false;

        return true;
    }
}

juce::String makePadParameterId (const juce::String& stem, int pad)
{
    return joinIdentifier (stem, padInfix, { pad });
}

juce::String makeMappingParameterId (const juce::String& stem, int pad, int mapping)
{
    return joinIdentifier (stem, mappingInfix, { pad, mapping });
}

juce::String makeVoiceGroupParameterId (const juce::String& stem, int group)
{
    return joinIdentifier (stem, voiceGroupInfix, { group });
}

bool parsePadParameterId (const juce::String& id, int& pad)
{
    const int n = id.length();

    if (n < 6 || ! containsWordAt (id, n - 5, padInfix))
        return false;

    pad = readNumber (id, n - 2, 2);
    return true;
}

bool parseMappingParameterId (const juce::String& id, int& pad, int& mapping)
{
    const int n = id.length();

    if (n < 8 || ! containsWordAt (id, n - 7, mappingInfix))
        return false;

    pad = readNumber (id, n - 4, 2);
    mapping = readNumber (id, n - 2, 2);
    return true;
}

bool parseVoiceGroupParameterId (const juce::String& id, int& group)
{
    const int n = id.length();

    if (n < 18 || ! id.contains (voiceGroupInfix))
        return false;

    group = readNumber (id, n - 2, 2);
    return true;
}
