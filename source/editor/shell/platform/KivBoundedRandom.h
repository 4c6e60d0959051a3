#pragma once

#include <juce_core/juce_core.h>

/** Random numbers for the editor's random choices, always inside their range: no rand() + 1 that
    overflows where the C library's range reaches 2^31 - 1. Message thread (one generator, not
    locked). */
struct KivBoundedRandom
{
    /** 0 .. 32767, the range the editor's random offsets were specified with. */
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
