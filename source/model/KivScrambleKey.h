#pragma once

#include <juce_core/juce_core.h>

/** The key of scrambled sample files (extension "kivwav").

    The key is a user setting stored as hex text; the product's own key is only that setting's
    default, so users with files made under another key can set theirs. Parsing turns the text into
    the key bytes that KivWavAudioFormat takes.
*/
struct KivScrambleKey
{
    /** Bytes in the product's key, the largest key Blowfish accepts. */
    static constexpr int numBytes = 72;

    /** The product's key as hex text, 2 digits per byte: the default of the key setting. */
    static constexpr const char* defaultHex =
        "da3f438db01490c6c7883cf77c8f976ce56ee465286bb656"
        "a4d5dd02ef59fe6df55e77d30630d2ad7f58af955033c30b"
        "b93b672d8ab016cecf6092be4d23f9cbd6cb35805df0721b";

    /** The key bytes of a hex text of 1 to numBytes bytes (either case; blanks, tabs and line
        ends between digits are ignored). Any other text gives an empty block, with which no
        scrambled file decodes.
    */
    static juce::MemoryBlock parseHex (const juce::String& hexText);
};
