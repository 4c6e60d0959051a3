/*
 * Turns the key setting's hex text into key bytes, giving an empty block for malformed text.
 */
#include "model/KivScrambleKey.h"

juce::MemoryBlock KivScrambleKey::parseHex (const juce::String& hexText)
{
    const auto digits = hexText.removeCharacters (" \t\r\n");

    // For example, "abc" has 3 digits and is refused; 144 digits (72 bytes) is the most accepted.
    if (digits.isEmpty() || digits.length() % 2 != 0 || digits.length() > numBytes * 2
        || ! digits.containsOnly ("0123456789abcdefABCDEF"))
        return {};

    juce::MemoryBlock key;
    key.loadFromHexString (digits);
    return key;
}
