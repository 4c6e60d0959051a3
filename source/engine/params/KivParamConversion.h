#pragma once

#include <cmath>

/*  How a parameter value (in the parameter's own units) becomes a model field. The parameter
    listeners apply these on whichever thread changes a parameter, the audio thread included, so
    they are plain arithmetic. Values arrive from parameter ranges, well inside int's range. */
namespace KivParamConversion
{
    /** Cut towards zero: 2.7 -> 2, -2.7 -> -2. */
    inline int truncated (float value) noexcept
    {
        return (int) value;
    }

    /** int (value + 0.5), the sum cut towards zero: 2.5 -> 3, 2.49 -> 2, -0.7 -> 0. */
    inline int rounded (float value) noexcept
    {
        return (int) (value + 0.5f);
    }

    /** int (floor (value + 0.5)): unlike rounded, -0.7 -> -1. */
    inline int floorRounded (float value) noexcept
    {
        return (int) std::floor (value + 0.5f);
    }

    /** The common switch threshold: on from 0.5. */
    inline bool isAtLeastHalf (float value) noexcept
    {
        return value >= 0.5f;
    }

    /** The stricter threshold of the pad's mute and solo: exactly 0.5 is off. */
    inline bool isAboveHalf (float value) noexcept
    {
        return value > 0.5f;
    }

    /** Truncated, kept as a float field: 0.9 -> 0.0, 1.0 -> 1.0. */
    inline float truncatedAsFloat (float value) noexcept
    {
        return (float) truncated (value);
    }
}
