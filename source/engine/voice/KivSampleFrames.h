#pragma once

#include <cmath>

// The frame of a sample of `length` frames that a window fraction 0..1 of a mapping ("start",
// "end", "loopstart", "truncatestart" ...) names: rounded to the nearest frame, never past the
// last one (nor before the first, for a damaged value). Computed in double so that long samples
// keep every frame reachable.
inline int frameForFraction (int length, float fraction) noexcept
{
    const double frame = std::floor ((double) (length - 1) * (double) fraction + 0.5);

    if (! (frame >= 0.0))
        return 0;

    return frame < (double) (length - 1) ? (int) frame : length - 1;
}
