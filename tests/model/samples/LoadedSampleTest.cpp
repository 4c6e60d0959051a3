/*
 * Checks that markFiniteFrames sets allFramesFinite only when every value in both channels is
 * finite, by planting one value in a 1000-frame sample for each case.
 */
#include "model/samples/LoadedSample.h"

#include <gtest/gtest.h>

#include <limits>

// Voices play a sample found finite at the output rate without looking at its frames: one value
// that is not finite, in either channel, anywhere, must leave it unmarked.
TEST (LoadedSample, OnlyASampleWhoseEveryValueIsFiniteIsMarkedFinite)
{
    constexpr float infinity = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // Both the largest float and its negative are finite, so a check that looked only at size
    // would fail these cases.
    constexpr float largest = std::numeric_limits<float>::max();

    struct Case
    {
        const char* name;
        int channel;
        int at;
        float value;
        bool finite;
    };

    const Case cases[] {
        { "finite throughout", 0, 0, 0.5f, true },
        { "largest values", 1, 999, -largest, true },
        { "negative zero", 0, 10, -0.0f, true },
        { "infinity first on the left", 0, 0, infinity, false },
        { "minus infinity last on the right", 1, 999, -infinity, false },
        { "NaN in the middle of the right", 1, 500, nan, false },
        { "NaN last on the left", 0, 999, nan, false },
    };

    for (const auto& c : cases)
    {
        LoadedSample sample;
        for (int i = 0; i < 1000; ++i)
        {
            sample.left.add (0.25f * (float) (i % 7) - 0.5f);
            // The right channel alternates between plus and minus the largest float, so only the
            // planted value can make the sample not finite.
            sample.right.add (largest * (i % 2 == 0 ? 1.0f : -1.0f));
        }

        (c.channel == 0 ? sample.left : sample.right).set (c.at, c.value);
        sample.markFiniteFrames();
        EXPECT_EQ (sample.allFramesFinite, c.finite) << c.name;
    }

    LoadedSample empty;
    // A sample with no frames has no value that could fail, so it counts as finite.
    empty.markFiniteFrames();
    EXPECT_TRUE (empty.allFramesFinite) << "an empty sample";
}
