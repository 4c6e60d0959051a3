/*
 * Checks KivFixedPositions. compute takes a sample window, whose positions are fractions of the
 * sample length, and returns optional corrections; frameIndex turns a fraction into a frame index.
 * A table row lists only the positions expected to be corrected. Every position left out must come
 * back empty, and correctsAnything must be true exactly when any position is set.
 */
#include "engine/params/KivFixedPositions.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
    // Gives the fraction for a frame index, using length - 1 so the last frame is exactly 1.0. For
    // example, frames(501, 1000) = 501 / 999, about 0.5015. A one-frame sample would divide by
    // zero, so its row writes 1.0 directly.
    std::optional<float> frames (int frame, int length)
    {
        return (float) (frame / (double) (length - 1));
    }

    // The window's six values are, in order: start, end, loop start, loop end, truncation start
    // and truncation end. An empty optional means no correction is expected for that position.
    struct WindowCase
    {
        const char* name;
        KivSampleWindow window;
        int length;
        std::optional<float> start, end, loopstart, loopend, truncateend;
    };

    // ASSERT stops this helper before *actual is read when only the expectation holds a value. The
    // values are compared as floats within a few ULPs.
    void expectCorrection (const char* what, const std::optional<float>& actual, const std::optional<float>& expected)
    {
        SCOPED_TRACE (what);
        ASSERT_EQ (actual.has_value(), expected.has_value());

        if (expected)
            EXPECT_FLOAT_EQ (*actual, *expected);
    }

    //                                  start end  lstart lend tstart tend
    const WindowCase windowCases[] = {
        { "ordered window stays",       { 0.1f, 0.9f, 0.2f, 0.8f, 0.0f, 1.0f }, 1000 },
        { "end on start moves one frame past it",
                                        { 0.5f, 0.5f, 0.0f, 1.0f, 0.0f, 1.0f }, 1000, {}, frames (501, 1000) },
        { "start before truncation moves to it",
                                        { 0.5f, 1.0f, 0.7f, 1.0f, 0.6f, 1.0f }, 1000, frames (599, 1000) },
        { "loop end on loop start moves one frame past it",
                                        { 0.0f, 1.0f, 0.3f, 0.3f, 0.0f, 1.0f }, 1000, {}, {}, {}, frames (301, 1000) },
        // Rule 1 moves end past start, rule 7 then pulls it back to the truncation end, which
        // wins; the loop end is pulled back too.
        { "end past truncation wins over end after start",
                                        { 0.5f, 0.5f, 0.0f, 1.0f, 0.0f, 0.4f }, 1000, {}, frames (400, 1000), {},
                                        frames (400, 1000) },
        // Every rule reads the window as given: the later rules use the old truncation end.
        { "collapsed truncation",       { 0.0f, 1.0f, 0.0f, 1.0f, 0.2f, 0.2f }, 1000, frames (200, 1000),
                                        frames (200, 1000), frames (200, 1000), frames (200, 1000), frames (201, 1000) },
        { "one frame past the last is the end of the sample",
                                        { 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f }, 1000, {}, 1.0f },
        { "no sample, no correction",   { 0.5f, 0.2f, 0.9f, 0.1f, 0.8f, 0.3f }, 0 },
        { "one-frame sample",           { 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f }, 1, {}, 1.0f, {}, 1.0f, 1.0f },
    };

    // With length 1000, a start of 1.0 is frame 999, and one frame past it would be 1000/999. The
    // one-frame-past row shows this is limited to 1.0. A length of 0 must give no corrections at
    // all, even for a badly ordered window.
    TEST (KivFixedPositions, CorrectsEachRuleOnTheWindowAsGiven)
    {
        for (const auto& c : windowCases)
        {
            SCOPED_TRACE (c.name);
            const auto fixes = KivFixedPositions::compute (c.window, c.length);

            expectCorrection ("start", fixes.start, c.start);
            expectCorrection ("end", fixes.end, c.end);
            expectCorrection ("loopstart", fixes.loopstart, c.loopstart);
            expectCorrection ("loopend", fixes.loopend, c.loopend);
            expectCorrection ("truncateend", fixes.truncateend, c.truncateend);
            EXPECT_EQ (fixes.correctsAnything(), c.start || c.end || c.loopstart || c.loopend || c.truncateend);
        }
    }

    // frameIndex scales by n - 1, adds 0.5 and truncates, and the result stays within 0 to n - 1.
    // The float 0.6 gives 599.4 + 0.5 = 599.9, which becomes 599. A one-frame sample maps 1.0 to
    // frame 0.
    TEST (KivFixedPositions, FrameIndexRoundsHalfUpAndStaysInsideTheSample)
    {
        EXPECT_EQ (KivFixedPositions::frameIndex (0.5, 1000), 500);   // 499.5 + 0.5
        EXPECT_EQ (KivFixedPositions::frameIndex (0.6f, 1000), 599);  // 599.4 + 0.5
        EXPECT_EQ (KivFixedPositions::frameIndex (0.0, 1000), 0);
        EXPECT_EQ (KivFixedPositions::frameIndex (1.0, 1000), 999);
        EXPECT_EQ (KivFixedPositions::frameIndex (1.0, 1), 0);
    }
}
