/*
 * Checks the host's view of the parameter list against the rows of HostParameterExpectations:
 * order, identifiers, names, ranges, defaults, texts and automation flags. It then covers stepped
 * ranges, round trips between text and value, flushing host values, failure answers for bad ids
 * and buffers, and short text buffers. Last, it follows how changes the plug-in makes itself, here
 * through MIDI learn, reach the host as output events in both offline and real-time rendering.
 */
#include "clap/ClapFixture.h"
#include "support/HostParameterExpectations.h"

#include <cmath>
#include <cstring>
#include <set>

using ClapParametersTest = ClapFixture;
namespace Expect = HostParameterExpectations;

namespace
{
    // The identifier the VST3 module gives the same parameter: its text identifier's hash.
    clap_id expectedId (const juce::String& parameterId)
    {
        // The cast binds before the mask, so the top bit of the 32-bit hash is cleared: a hash of
        // -1 becomes 0xffffffff and then 0x7fffffff. An id built this way can never equal
        // CLAP_INVALID_ID, the all-ones value.
        return (clap_id) parameterId.hashCode() & 0x7fffffffu;
    }
}

TEST_F (ClapParametersTest, HostSeesEveryParameterInOrderWithStableIdNameDefaultTextAndAutomation)
{
    // The count must match the expectation table exactly.
    ASSERT_EQ (instance->parameterCount(), (std::uint32_t) Expect::numParameters);

    std::set<clap_id> ids;
    int automatable = 0;

    for (const auto& row : Expect::allRows())
    {
        SCOPED_TRACE (row.id);
        // Each row carries its own index, so order is checked by the position each row names.
        const auto info = instance->parameterInfo ((std::uint32_t) row.index);

        EXPECT_EQ (info.id, expectedId (row.id));
        EXPECT_STREQ (info.name, row.name.toRawUTF8());
        EXPECT_LT (info.min_value, info.max_value);
        // The default is compared in 0..1 form, within 1e-6.
        EXPECT_NEAR (normalised (info, info.default_value), row.defaultValue, 1.0e-6);
        EXPECT_EQ (instance->valueToText (info.id, info.default_value), row.defaultText.toStdString());
        EXPECT_EQ ((info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0, row.automatable);
        // A fresh instance reports every parameter at its default.
        EXPECT_DOUBLE_EQ (instance->parameterValue (info.id), info.default_value);

        ids.insert (info.id);
        automatable += (info.flags & CLAP_PARAM_IS_AUTOMATABLE) != 0 ? 1 : 0;
    }

    // The set collapses duplicates, so a smaller size means two parameters share an id.
    EXPECT_EQ (ids.size(), (size_t) Expect::numParameters) << "identifiers must be unique";
    EXPECT_EQ (ids.count (CLAP_INVALID_ID), 0u);
    EXPECT_EQ (automatable, Expect::numAutomatable);
}

TEST_F (ClapParametersTest, SwitchesAndWholeNumbersAreSteppedOverTheirValues)
{
    // "MIDI Key 01" runs over the notes 0..127, "Mute 01" is off or on, "Volume 01" is continuous.
    const auto key = instance->parameterInfo ((std::uint32_t) (Expect::firstPadIndex + 1));
    EXPECT_NE (key.flags & CLAP_PARAM_IS_STEPPED, 0u);
    EXPECT_EQ (key.min_value, 0.0);
    EXPECT_EQ (key.max_value, 127.0);
    EXPECT_EQ (key.default_value, 36.0);

    const auto mute = instance->parameterInfo ((std::uint32_t) (Expect::firstPadIndex + 10));
    EXPECT_STREQ (mute.name, "Mute 01");
    EXPECT_NE (mute.flags & CLAP_PARAM_IS_STEPPED, 0u);
    // A switch spans exactly one step.
    EXPECT_EQ (mute.max_value - mute.min_value, 1.0);

    const auto volume = instance->parameterInfo ((std::uint32_t) (Expect::firstPadIndex + 4));
    EXPECT_EQ (volume.flags & CLAP_PARAM_IS_STEPPED, 0u);
}

TEST_F (ClapParametersTest, TypingTheDefaultTextGivesTheDefaultValue)
{
    for (const auto& row : Expect::landmarkRows())
    {
        SCOPED_TRACE (row.id);
        const auto info = instance->parameterInfo ((std::uint32_t) row.index);
        double value = -1.0;
        ASSERT_TRUE (instance->textToValue (info.id, row.defaultText.toStdString(), value));
        // The tolerance is looser than in the first test because the typed text is a rounded form
        // of the default.
        EXPECT_NEAR (normalised (info, value), row.defaultValue, 1.0e-3);
    }
}

TEST_F (ClapParametersTest, TextOfAnyValueReadsBackAsThatValue)
{
    for (const auto& row : Expect::landmarkRows())
    {
        const auto info = instance->parameterInfo ((std::uint32_t) row.index);

        for (const double position : { 0.0, 0.25, 0.5, 1.0 })
        {
            SCOPED_TRACE (row.id + " at " + juce::String (position));
            // position picks a point in the range: for example, 0.25 over 0..127 gives 31.75,
            // which is rounded to 32 for a stepped parameter.
            auto value = info.min_value + position * (info.max_value - info.min_value);

            if ((info.flags & CLAP_PARAM_IS_STEPPED) != 0)
                value = std::round (value);

            const auto text = instance->valueToText (info.id, value);
            double back = -1.0;
            ASSERT_TRUE (instance->textToValue (info.id, text, back)) << text;
            // Texts are rounded for display: back within a hundredth of the range.
            EXPECT_NEAR (back, value, 0.01 * (info.max_value - info.min_value)) << text;
        }
    }
}

TEST_F (ClapParametersTest, FlushAppliesHostValuesWithoutEchoingThem)
{
    const auto volume = instance->parameterInfo (0);
    ASSERT_STREQ (volume.name, "Volume");

    ClapTestInputEvents in;
    // Sends volume's minimum as a host value at time 0.
    in.paramValue (0, volume.id, volume.min_value);
    ClapTestOutputEvents out;

    const auto* params = instance->extension<clap_plugin_params> (CLAP_EXT_PARAMS);
    // flush applies the input events without processing any audio.
    params->flush (&instance->get(), in.list(), out.list());

    EXPECT_DOUBLE_EQ (instance->parameterValue (volume.id), volume.min_value);
    // A value the host sent is not sent back to it as an output event.
    EXPECT_TRUE (out.events.empty());
}

TEST_F (ClapParametersTest, UnknownIdsAndMissingBuffersGetNoAnswer)
{
    const auto* params = instance->extension<clap_plugin_params> (CLAP_EXT_PARAMS);
    const auto& plugin = instance->get();
    const auto known = instance->parameterInfo (0).id;
    const clap_id unknown = 0x7ffffff0u;
    clap_param_info info {};
    double value = 0.0;
    char text[64];

    // 2194 is one past the last index.
    EXPECT_FALSE (params->get_info (&plugin, 2194, &info));
    EXPECT_FALSE (params->get_info (&plugin, 0, nullptr));
    EXPECT_FALSE (params->get_value (&plugin, unknown, &value));
    EXPECT_FALSE (params->get_value (&plugin, known, nullptr));
    EXPECT_FALSE (params->value_to_text (&plugin, unknown, 0.5, text, sizeof (text)));
    EXPECT_FALSE (params->value_to_text (&plugin, known, 0.5, nullptr, 64));
    EXPECT_FALSE (params->value_to_text (&plugin, known, 0.5, text, 0));
    // NaN is refused rather than formatted.
    EXPECT_FALSE (params->value_to_text (&plugin, known, std::nan (""), text, sizeof (text)));
    EXPECT_FALSE (params->text_to_value (&plugin, unknown, "1", &value));
    EXPECT_FALSE (params->text_to_value (&plugin, known, nullptr, &value));
    EXPECT_FALSE (params->text_to_value (&plugin, known, "1", nullptr));
    // flush with null lists must just return.
    params->flush (&plugin, nullptr, nullptr);
}

TEST_F (ClapParametersTest, ShortTextBuffersGetWholeCharactersAndATerminator)
{
    const auto volume = instance->parameterInfo (0);
    const auto* params = instance->extension<clap_plugin_params> (CLAP_EXT_PARAMS);
    char text[4];
    std::memset (text, 'x', sizeof (text));

    // Four bytes leave room for three characters and a terminator; the 'x' fill shows that the
    // terminator was written.
    ASSERT_TRUE (params->value_to_text (&instance->get(), volume.id, volume.default_value, text, sizeof (text)));
    EXPECT_STREQ (text, "0.0");
}

// MIDI learn lets the plug-in change a parameter itself: the learnt controller moves "Volume 01".
// The host hears of it as a value event, from the block in offline rendering, and from a later
// block in real time, after the plug-in's message loop (run by the host's timer) has applied it.
TEST_F (ClapParametersTest, ChangesThePluginMakesItselfReachTheHostAsEvents)
{
    // Index 15 and firstPadIndex + 4 are the learn switch and the first pad's volume, as the names
    // asserted below confirm.
    const auto learn = instance->parameterInfo (15);
    const auto padVolume = instance->parameterInfo ((std::uint32_t) Expect::firstPadIndex + 4);
    ASSERT_STREQ (learn.name, "Midi Learn");
    ASSERT_STREQ (padVolume.name, "Volume 01");

    for (const bool offline : { true, false })
    {
        SCOPED_TRACE (offline ? "offline" : "real time");
        // Each pass starts from a fresh instance, so nothing learnt in the offline pass carries
        // into the real-time one.
        instance.reset();
        instance = std::make_unique<ClapTestInstance> (module(), host);
        const auto* render = instance->extension<clap_plugin_render> (CLAP_EXT_RENDER);
        ASSERT_TRUE (render->set (&instance->get(), offline ? CLAP_RENDER_OFFLINE : CLAP_RENDER_REALTIME));
        ASSERT_TRUE (instance->start (48000.0, 256));

        ClapTestInputEvents learnVolume;
        // Turns learn on and sets the pad volume to its minimum at frame 0, then sends a control
        // change (0xb0) for controller 7 at 127 at frame 100.
        learnVolume.paramValue (0, learn.id, 1.0).paramValue (0, padVolume.id, padVolume.min_value)
                   .midi (100, 0xb0, 7, 127);
        ClapTestOutputEvents out;
        ASSERT_EQ (instance->process (256, learnVolume, out), CLAP_PROCESS_CONTINUE);

        if (! offline)
        {
            // In real time, nothing is reported in the same block.
            EXPECT_TRUE (out.ofType (CLAP_EVENT_PARAM_VALUE).empty()) << "applied later, on the message thread";

            // The host runs its loop and its blocks until the change comes back as an event.
            ASSERT_TRUE (host.pumpUntil ([&]
            {
                // Each pump round also runs an empty block; out gathers the events of every block,
                // so an event from an earlier round is still counted.
                EXPECT_EQ (instance->process (256, ClapTestInputEvents(), out), CLAP_PROCESS_CONTINUE);
                return ! out.ofType (CLAP_EVENT_PARAM_VALUE).empty();
            }));
        }

        ASSERT_EQ (out.ofType (CLAP_EVENT_PARAM_VALUE).size(), 1u);
        // Controller value 127 has driven the volume to its maximum.
        EXPECT_DOUBLE_EQ (instance->parameterValue (padVolume.id), padVolume.max_value);

        // Once told, the host is not told again: the controller moves back down and that change
        // takes the same way to the host; when it has arrived, the first one came no second time.
        ClapTestInputEvents moveBack;
        // Controller 7 goes back to 0, which should drive the volume to its minimum.
        moveBack.midi (10, 0xb0, 7, 0);
        ASSERT_EQ (instance->process (256, moveBack, out), CLAP_PROCESS_CONTINUE);

        if (! offline)
            ASSERT_TRUE (host.pumpUntil ([&]
            {
                EXPECT_EQ (instance->process (256, ClapTestInputEvents(), out), CLAP_PROCESS_CONTINUE);
                // Waits for a second value event, since out still holds the first.
                return out.ofType (CLAP_EVENT_PARAM_VALUE).size() > 1;
            }));

        const auto values = out.ofType (CLAP_EVENT_PARAM_VALUE);
        // Exactly two events arrive, showing that the first change was not reported again.
        ASSERT_EQ (values.size(), 2u);
        EXPECT_EQ (values[0].paramValue.param_id, padVolume.id);
        EXPECT_DOUBLE_EQ (values[0].paramValue.value, padVolume.max_value);
        EXPECT_EQ (values[1].paramValue.param_id, padVolume.id);
        EXPECT_DOUBLE_EQ (values[1].paramValue.value, padVolume.min_value);
        EXPECT_DOUBLE_EQ (instance->parameterValue (padVolume.id), padVolume.min_value);
    }
}
