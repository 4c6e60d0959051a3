#include "model/params/KivParamIds.h"

namespace
{
    const char* const padInfix = "pad";
    const char* const mappingInfix = "map";
    const char* const voiceGroupInfix = "voicegroupparam";

    juce::String numberText (int number)
    {
        return juce::String (number).paddedLeft ('0', 2);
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
    return stem + padInfix + numberText (pad);
}

juce::String makeMappingParameterId (const juce::String& stem, int pad, int mapping)
{
    return stem + mappingInfix + numberText (pad) + numberText (mapping);
}

juce::String makeVoiceGroupParameterId (const juce::String& stem, int group)
{
    return stem + voiceGroupInfix + numberText (group);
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
