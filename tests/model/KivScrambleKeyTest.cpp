/*
 * Checks that KivScrambleKey::parseHex turns hex text into key bytes. The default text gives
 * numBytes bytes, and those bytes print back as the same text. Case and whitespace between digits
 * are ignored, and keys shorter than numBytes are accepted. Text that is not a key yields an empty
 * block rather than a partial key.
 */
#include "model/KivScrambleKey.h"

#include <gtest/gtest.h>

TEST (KivScrambleKeyTest, TheDefaultTextParsesIntoAFullKey)
{
    const auto key = KivScrambleKey::parseHex (KivScrambleKey::defaultHex);
    ASSERT_EQ ((int) key.getSize(), KivScrambleKey::numBytes);
    EXPECT_EQ (juce::String::toHexString (key.getData(), (int) key.getSize(), 0),
               juce::String (KivScrambleKey::defaultHex));
}

TEST (KivScrambleKeyTest, AcceptsEitherCaseAndSpacingBetweenDigits)
{
    const juce::String digits = KivScrambleKey::defaultHex;
    const auto spaced = digits.substring (0, 48) + "\n" + digits.substring (48, 96).toUpperCase()
                      + " \t" + digits.substring (96);

    EXPECT_EQ (KivScrambleKey::parseHex (spaced), KivScrambleKey::parseHex (digits));
}

TEST (KivScrambleKeyTest, AcceptsShorterKeys)
{
    const auto key = KivScrambleKey::parseHex ("00ff10");
    ASSERT_EQ (key.getSize(), 3u);
    EXPECT_EQ ((juce::uint8) key[1], 0xff);
}

TEST (KivScrambleKeyTest, RejectsTextThatIsNotAKey)
{
    const juce::String digits = KivScrambleKey::defaultHex;

    // Each text here must give an empty block: nothing, only whitespace, one byte past numBytes,
    // an odd count of digits, a non-hex digit, and a 0x prefix.
    for (const auto& text : { juce::String(), juce::String (" \n"), digits + "00",
                              digits.dropLastCharacters (1), digits.replaceSection (10, 1, "g"),
                              digits.replaceSection (10, 2, "0x") })
        EXPECT_TRUE (KivScrambleKey::parseHex (text).isEmpty()) << text;
}
