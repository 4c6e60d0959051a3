/*
 * Works out the corrections a mapping's sample window needs, on frame indices rather than raw
 * fractions. Each position is rounded to the frame it lands on, the rules compare those indices,
 * and any correction is turned back into a fraction of the sample.
 */
#include "engine/params/KivFixedPositions.h"

#include <algorithm>
#include <cmath>

int KivFixedPositions::frameIndex (double fraction, int length) noexcept
{
    const int last = length - 1;
    // Rounds to the nearest frame. With length 101 (last 100), fraction 0.254 gives floor (25.9) =
    // 25 and 1.0 gives 100; min keeps fractions above 1 at the last frame.
    return std::min (last, (int) std::floor (fraction * last + 0.5));
}

KivFixedPositions KivFixedPositions::compute (const KivSampleWindow& window, int length) noexcept
{
    KivFixedPositions result;

    // No sample: every optional stays empty, so correctsAnything is false.
    if (length <= 0)
        return result;

    // A one-frame sample has no room between start and end: a frame after index 0 can only be
    // the end of the sample, which the clamp below makes 1.
    const double frameSpan = std::max (1, length - 1);
    const auto fraction = [frameSpan] (int frame) { return (float) std::clamp (frame / frameSpan, 0.0, 1.0); };
    const auto index = [length] (float position) { return frameIndex (position, length); };

    const int start = index (window.start);
    const int end = index (window.end);
    const int loopStart = index (window.loopstart);
    const int loopEnd = index (window.loopend);
    const int truncateStart = index (window.truncatestart);
    const int truncateEnd = index (window.truncateend);

    // With length 11 (frameSpan 10), start and end both 0.5 land on frame 5, so end becomes
    // fraction (6) = 0.6.
    if (end <= start)                 result.end = fraction (start + 1);
    if (loopEnd <= loopStart)         result.loopend = fraction (loopStart + 1);
    if (truncateEnd <= truncateStart) result.truncateend = fraction (truncateStart + 1);
    if (loopStart < truncateStart)    result.loopstart = fraction (truncateStart);
    if (start < truncateStart)        result.start = fraction (truncateStart);
    if (loopEnd > truncateEnd)        result.loopend = fraction (truncateEnd);
    if (end > truncateEnd)            result.end = fraction (truncateEnd);

    return result;
}

bool KivFixedPositions::correctsAnything() const noexcept
{
    // An optional tests for presence here, not for its value, so a correction to 0.0 still counts;
    // truncatestart is never corrected.
    return start || end || loopstart || loopend || truncateend;
}
