// Runs the SFZ fuzz entry over a small corpus made here, so that every test run exercises it even
// where no fuzzing engine is built. The entry aborts on a region out of range, which fails the run.
#include "../fuzz/SfzFuzzInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // Hands the string's UTF-8 bytes to the fuzz entry without a terminating zero; the count is in
    // bytes, not characters, so a name with "é" counts two for that letter.
    int run (const juce::String& text)
    {
        return SfzFuzzing::readInput (reinterpret_cast<const uint8_t*> (text.toRawUTF8()), text.getNumBytesAsUTF8());
    }

    // Byte overload for inputs that need not be whole UTF-8: truncations that cut a multi-byte
    // character, random blocks and mutated text.
    int run (const juce::MemoryBlock& bytes)
    {
        return SfzFuzzing::readInput (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
    }

    // Seed texts cover mixed headers, names with blanks, trailing comments, out-of-range and
    // non-finite numbers, a capitalised header, empty opcode values and backslash paths.
    const std::vector<juce::String> instruments {
        "<control> default_path=../shared/\n<group> lovel=10 hivel=90\n<region> sample=drums/kick.wav key=36 tune=50\n"
        "<region> sample=My Kick.wav lokey=30 key=c1 volume=-6 pan=-100 // comment\n<global> volume=3\n",
        "<region> sample=a.wav pitch_keycenter=c#4 loop_mode=loop_continuous loop_start=1000 loop_end=3000 offset=10 end=4000",
        "<group>\n<region> sample=b.wav key=128 lovel=-1 hivel=999999999999999999999999 tune=-1e308 pan=nan volume=inf",
        "<Region> sample=c.wav key=36\n<curve> v000=0\n<region>key=36sample=d.wav\n<region> key= sample=\n<region>",
        "<control> default_path=C:\\Samples\\\n<region> sample=..\\..\\x.wav key=40 loop_mode=one_shot",
    };

    TEST (SfzFuzzCorpus, ValidInstruments)
    {
        for (const auto& text : instruments)
            EXPECT_EQ (run (text), 0);
    }

    // Feeds every prefix of each seed, so some cut falls inside a header, an opcode name, a value
    // and, where present, a UTF-8 sequence.
    TEST (SfzFuzzCorpus, EveryTruncation)
    {
        for (const auto& text : instruments)
        {
            const juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());

            // The bound is inclusive, so both the empty block and the whole text are run.
            for (size_t length = 0; length <= bytes.getSize(); ++length)
                EXPECT_EQ (run (juce::MemoryBlock (bytes.getData(), length)), 0);
        }
    }

    TEST (SfzFuzzCorpus, RandomBytesAndMutations)
    {
        // A fixed seed makes every run feed the same bytes, so a failure reproduces.
        juce::Random random (0x5f2);

        for (int i = 0; i < 2000; ++i)
        {
            // nextInt (600) yields 0 to 599 bytes, so empty blocks are included.
            juce::MemoryBlock bytes ((size_t) random.nextInt (600));
            random.fillBitsRandomly (bytes.getData(), bytes.getSize());
            EXPECT_EQ (run (bytes), 0);
        }

        // Valid text with bytes flipped keeps enough structure to reach the opcode readers.
        for (int i = 0; i < 2000; ++i)
        {
            const auto& text = instruments[(size_t) random.nextInt ((int) instruments.size())];
            juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());

            // Range {1, 8} excludes its end, so 1 to 7 flips are made; positions may repeat.
            for (int flips = random.nextInt ({ 1, 8 }); --flips >= 0;)
                bytes[(size_t) random.nextInt ((int) bytes.getSize())] = (char) random.nextInt (256);

            EXPECT_EQ (run (bytes), 0);
        }
    }

    // Extreme repetitions: 100000 unclosed '<', 20000 empty regions, an opcode name repeated
    // without values, a 100000-digit key, text made only of comment marks, and an empty block.
    TEST (SfzFuzzCorpus, PathologicalShapes)
    {
        EXPECT_EQ (run (juce::String::repeatedString ("<", 100000)), 0);
        EXPECT_EQ (run (juce::String::repeatedString ("<region>", 20000)), 0);
        EXPECT_EQ (run ("<region> " + juce::String::repeatedString ("key=", 20000)), 0);
        EXPECT_EQ (run ("<region> key=" + juce::String::repeatedString ("9", 100000)), 0);
        EXPECT_EQ (run (juce::String::repeatedString ("//", 50000)), 0);
        EXPECT_EQ (run (juce::MemoryBlock()), 0);
    }
}
