#include "engine/dsp/KivSettingsMemo.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
    using Key = std::array<float, 2>;

    struct CountingMemo
    {
        float get (const Key& key)
        {
            return memo.get (key, [this] (const Key& k)
            {
                ++computations;
                return k[0] * 10.0f + k[1];
            });
        }

        KivSettingsMemo<Key, float> memo;
        int computations = 0;
    };
}

TEST (KivSettingsMemo, ComputesOnceWhileTheSettingsStandStill)
{
    CountingMemo m;
    EXPECT_EQ (m.get ({ 1.0f, 2.0f }), 12.0f);
    EXPECT_EQ (m.get ({ 1.0f, 2.0f }), 12.0f);
    EXPECT_EQ (m.computations, 1);

    EXPECT_EQ (m.get ({ 1.0f, 3.0f }), 13.0f);
    EXPECT_EQ (m.computations, 2);
}

// Settings are compared bit for bit: values that compare equal as floats but are different values
// to a formula (the two zeros) still count as a change, and a NaN that stands still does not.
TEST (KivSettingsMemo, ComparesTheSettingsBitForBit)
{
    CountingMemo m;
    m.get ({ 0.0f, 1.0f });
    m.get ({ -0.0f, 1.0f });
    EXPECT_EQ (m.computations, 2);

    m.get ({ std::nanf (""), 1.0f });
    m.get ({ std::nanf (""), 1.0f });
    EXPECT_EQ (m.computations, 3);
}

TEST (KivSettingsMemo, ClearForcesTheNextComputation)
{
    CountingMemo m;
    m.get ({ 4.0f, 5.0f });
    m.memo.clear();
    m.get ({ 4.0f, 5.0f });
    EXPECT_EQ (m.computations, 2);
}
