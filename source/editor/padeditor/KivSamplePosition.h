#pragma once

class KivMapping;

/** Where a normalised marker value (0..1, "start", "end", "loopstart", "loopend", "truncatestart",
    "truncateend") lies in a sample of `length` frames. Single precision on purpose: the voices
    place the same markers with the same arithmetic, so the views show the sample a voice plays. */
struct KivSamplePosition
{
    static int of (float normalised, int length) noexcept;

    /** The inverse for a typed or dragged sample index: index / (length - 1) limited to [0, 1];
        0 for a sample of fewer than two frames. */
    static float normalisedOf (double index, int length) noexcept;

    /** The mapping's truncated range [first, last] in frames. */
    static int truncateStartOf (const KivMapping& mapping) noexcept;
    static int truncateEndOf (const KivMapping& mapping) noexcept;
};
