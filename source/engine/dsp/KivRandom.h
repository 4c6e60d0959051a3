#pragma once

#include <cstdint>

/** The multiplicative noise generator every random value on the audio path comes from.

    The state is multiplied by 16807 with 32-bit wrap-around (no modulus), so a step costs one
    multiplication and never allocates or locks. The multiplication runs on unsigned integers,
    where wrap-around is defined, and is then read back as a signed state.
*/
struct KivRandom
{
    static constexpr uint32_t multiplier = 16807u;

    /** Advances the state by one step and returns it. */
    static int32_t next (int32_t& state) noexcept
    {
        state = static_cast<int32_t> (static_cast<uint32_t> (state) * multiplier);
        return state;
    }

    /** Advances the state by the given multiplier (for example 16807^2 for two steps at once). */
    static int32_t advanceBy (int32_t& state, uint32_t factor) noexcept
    {
        state = static_cast<int32_t> (static_cast<uint32_t> (state) * factor);
        return state;
    }

    /** 0 .. 1: the state with its top bit cleared, scaled by 2^-31. */
    static float unipolar (int32_t state) noexcept
    {
        return static_cast<float> (state & 0x7fffffff) * 4.656612873077393e-10f;
    }

    /** -1 .. 1: the signed state scaled by 2^-31. */
    static float bipolar (int32_t state) noexcept
    {
        return static_cast<float> (state) * 4.656612873077393e-10f;
    }
};
