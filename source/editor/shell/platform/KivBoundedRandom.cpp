/*
 * Every method draws from one function-local static juce::Random, so a single seed() call fixes
 * the sequence for all of them.
 */
#include "editor/shell/platform/KivBoundedRandom.h"

juce::Random& KivBoundedRandom::generator()
{
    static juce::Random random;
    return random;
}

int KivBoundedRandom::next15Bit()
{
    return generator().nextInt() & 0x7fff;
}

int KivBoundedRandom::nextBelow (int bound)
{
    return bound > 0 ? generator().nextInt (bound) : 0;
}

int KivBoundedRandom::nextPositiveOffset()
{
    // The 15-bit mask keeps this between 1 and 32768, so the +1 cannot overflow.
    return next15Bit() + 1;
}

void KivBoundedRandom::seed (juce::int64 seed)
{
    generator().setSeed (seed);
}
