#pragma once

#include <optional>

/*  The ordering rules of a mapping's sample window. The six positions are fractions 0..1 of a
    sample of `length` frames; each is compared as the frame index it lands on. The rules keep
    the play window and the loop inside the truncation and each end after its start:

        1  end         must lie after start          else end         = start + 1 frame
        2  loopend     must lie after loopstart      else loopend     = loopstart + 1 frame
        3  truncateend must lie after truncatestart  else truncateend = truncatestart + 1 frame
        4  loopstart   not before truncatestart      else loopstart   = truncatestart
        5  start       not before truncatestart      else start       = truncatestart
        6  loopend     not after truncateend         else loopend     = truncateend
        7  end         not after truncateend         else end         = truncateend

    All seven look at the window as it was given, not at one another's corrections; a later rule
    that corrects the same position wins (rules 1 and 7 together leave end at truncateend). A
    pure function of its inputs, so it may run on any thread. */
struct KivSampleWindow
{
    float start = 0.0f;
    float end = 1.0f;
    float loopstart = 0.0f;
    float loopend = 1.0f;
    float truncatestart = 0.0f;
    float truncateend = 1.0f;
};

struct KivFixedPositions
{
    /** The corrections the rules call for, or none at all when length is 0 (no sample). */
    static KivFixedPositions compute (const KivSampleWindow& window, int length) noexcept;

    /** Frame index of a fraction: min (length - 1, int (floor (fraction * (length - 1) + 0.5))). */
    static int frameIndex (double fraction, int length) noexcept;

    bool correctsAnything() const noexcept;

    // Each correction is a fraction clamped to 0..1.
    std::optional<float> start, end, loopstart, loopend, truncateend;
};
