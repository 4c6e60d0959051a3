#pragma once

#include <juce_core/juce_core.h>

/** Random numbers for the editor's random choices, always inside their range: no rand() + 1 that
    overflows where the C library's range reaches 2^31 - 1. Message thread (one generator, not
    locked). */
struct KivBoundedRandom
{
    /** 0 .. 32767 (15 bits): far more than the files of a folder, so an offset taken modulo their
        number lands on each about equally, and small enough that adding an index to it never
        overflows. A random swatch colour takes these bits above its 0x99 floor. */
    static int next15Bit();

    /** 0 .. bound - 1; 0 when bound <= 0. */
    static int nextBelow (int bound);

    /** A random offset of at least 1 (next15Bit() + 1), for "a random other entry" steps. */
    static int nextPositiveOffset();

    /** Seeds the generator (tests of random choices). */
    static void seed (juce::int64 seed);

private:
    static juce::Random& generator();
};
