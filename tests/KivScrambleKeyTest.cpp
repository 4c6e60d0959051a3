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

TEST (KivScrambleKeyTest, RejectsTextThatIsNotAFullKey)
{
    const juce::String digits = KivScrambleKey::defaultHex;

    for (const auto& text : { juce::String(), digits.dropLastCharacters (2), digits + "00",
                              digits.dropLastCharacters (1), digits.replaceSection (10, 1, "g"),
                              digits.replaceSection (10, 2, "0x") })
        EXPECT_TRUE (KivScrambleKey::parseHex (text).isEmpty()) << text;
}
