#include "host/KivHostFixture.h"
#include "support/HostParameterExpectations.h"

using HostParametersTest = KivHostFixture;
namespace Expect = HostParameterExpectations;

// JUCE's VST3 client appends a bypass switch and MIDI controller stand-ins after the plug-in's
// own parameters; the first 2194 are ours, in our order.
TEST_F (HostParametersTest, HostSeesEveryParameterInOrderWithNameDefaultTextAndAutomation)
{
    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), Expect::numParameters);

    int automatable = 0;

    for (const auto& row : Expect::allRows())
    {
        auto* parameter = parameters[row.index];
        SCOPED_TRACE (row.id);
        EXPECT_EQ (parameter->getName (256), row.name);
        EXPECT_NEAR (parameter->getDefaultValue(), row.defaultValue, 1.0e-6f);
        EXPECT_EQ (parameter->getText (row.defaultValue, 256), row.defaultText);
        EXPECT_EQ (parameter->isAutomatable(), row.automatable);
        automatable += parameter->isAutomatable() ? 1 : 0;
    }

    EXPECT_EQ (automatable, Expect::numAutomatable);
}

// Typing a parameter's default text into the host gives the default value back.
TEST_F (HostParametersTest, TypingTheDefaultTextGivesTheDefaultValue)
{
    const auto& parameters = plugin->getParameters();
    ASSERT_GE (parameters.size(), Expect::numParameters);

    for (const auto& row : Expect::landmarkRows())
    {
        SCOPED_TRACE (row.id);
        EXPECT_NEAR (parameters[row.index]->getValueForText (row.defaultText), row.defaultValue, 1.0e-3f);
    }
}
