#pragma once

#include <cmath>
#include <cstdint>

/** Flushes values far below audibility to zero, so decaying filter states never reach the slow
    subnormal range, even on threads that have not switched denormals off (the editor's offline
    pad render runs on the message thread). */
struct KivDenormals
{
    static constexpr float floatLimit = 1.0e-18f;

    static float flush (float x) noexcept
    {
        return std::abs (x) < floatLimit ? 0.0f : x;
    }

    // Four floats in the lanes of a vector: the stereo stages carry left and right in two lanes.
    using Lanes = float __attribute__ ((vector_size (16)));

    // flush, lane by lane (with the same result for every value, NaN included).
    static Lanes flush (Lanes v) noexcept
    {
        using LaneBits = int32_t __attribute__ ((vector_size (16)));
        constexpr int32_t magnitudeBits = 0x7fffffff;
        const auto magnitude = (Lanes) ((LaneBits) v & magnitudeBits);
        return (Lanes) ((LaneBits) v & ~(LaneBits) (magnitude < floatLimit));
    }
};
