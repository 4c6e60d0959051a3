// In the panel's MIDI mode a controller bound to a pad or mapping parameter moves the parameter of
// the same stem of the pad and mapping on show. The table answers that from the parameter alone,
// for pad and mapping parameters of every pad (their parameters live on different processors of
// the store), and leaves the others as they are.
#include "engine/KivPanelRetarget.h"
#include "model/params/AudioProcessorDummy.h"
#include "model/params/Params.h"

#include <gtest/gtest.h>

TEST (KivPanelRetarget, FindsTheSameStemOfThePadAndMappingOnShow)
{
    AudioProcessorDummy host;
    Params params { host };
    const KivPanelRetarget table (params.createdParameters);

    struct Case { const char* bound; int pad, mapping; const char* expected; };
    const Case cases[] = {
        { "volumemap0302", 10, 1, "volumemap1001" },
        { "volumemap0302", 40, 7, "volumemap4007" },
        { "matrix5destinationmap6307", 0, 0, "matrix5destinationmap0000" },
        { "tunemap1600", 63, 3, "tunemap6303" },
        { "volumepad05", 63, 0, "volumepad63" },
        { "panpad40", 2, 5, "panpad02" },
        { "volume", 12, 3, "volume" },                   // a global parameter stays itself
        { "robinvoicegroupparam07", 12, 3, "robinvoicegroupparam07" },
        { "volumemap0302", 64, 0, nullptr },             // no such pad
        { "volumemap0302", 5, 8, nullptr },              // no such mapping
        { "volumepad05", -1, 0, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bound) + " to " + juce::String (c.pad) + "/" + juce::String (c.mapping));
        auto* bound = params.getParameter (c.bound);
        ASSERT_NE (bound, nullptr);

        auto* target = table.retarget (bound, c.pad, c.mapping);

        if (c.expected == nullptr)
        {
            EXPECT_EQ (target, nullptr);
            continue;
        }

        ASSERT_NE (target, nullptr);
        EXPECT_EQ (target->paramID, c.expected);
        EXPECT_EQ (target, params.getParameter (c.expected));
    }
}

// A parameter the table was not built from (another store's, or none of a store's) is left as it
// is, whatever pad and mapping are on show.
TEST (KivPanelRetarget, LeavesParametersOfOtherStoresAlone)
{
    AudioProcessorDummy host, otherHost;
    Params params { host };
    Params other { otherHost };
    const KivPanelRetarget table (params.createdParameters);

    for (const auto* id : { "volumemap0302", "volumepad05", "presetup" })
    {
        SCOPED_TRACE (id);
        auto* stranger = other.getParameter (id);
        ASSERT_NE (stranger, nullptr);
        EXPECT_EQ (table.retarget (stranger, 10, 1), stranger);
    }

    juce::AudioParameterFloat loose (juce::ParameterID { "tunemap0000", 1 }, "Tune", 0.0f, 1.0f, 0.5f);
    EXPECT_EQ (table.retarget (&loose, 1, 1), &loose);
}
