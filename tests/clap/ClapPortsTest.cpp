/*
 * Checks the audio and note ports the plug-in reports through its CLAP port extensions: how many
 * there are on each side, their names, channel counts, types, flags and ids, and that queries
 * outside those ranges fail. A local helper reads every audio port of one direction in the order
 * the plug-in numbers them. The tests call into the instance that ClapFixture provides.
 */
#include "clap/ClapFixture.h"

#include <cstring>

using ClapPortsTest = ClapFixture;

namespace
{
    std::vector<clap_audio_port_info> audioPorts (const ClapTestInstance& instance, bool isInput)
    {
        const auto* ports = instance.extension<clap_plugin_audio_ports> (CLAP_EXT_AUDIO_PORTS);
        // The vector is sized from the reported count, so a count of zero gives an empty result
        // and no get call is made.
        std::vector<clap_audio_port_info> result (ports->count (&instance.get(), isInput));

        // Each index below the count must fill its record. A failed get still leaves a default
        // record in the result, so later checks report on it.
        for (std::uint32_t i = 0; i < result.size(); ++i)
            EXPECT_TRUE (ports->get (&instance.get(), i, isInput, &result[i]));

        return result;
    }
}

TEST_F (ClapPortsTest, SixteenStereoOutputsNamedAsTheProcessorsBusesWithTheFirstMain)
{
    const auto outputs = audioPorts (*instance, false);
    ASSERT_EQ (outputs.size(), 16u);

    for (std::uint32_t i = 0; i < outputs.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_STREQ (outputs[i].name, ("Output " + std::to_string (i + 1)).c_str());
        EXPECT_EQ (outputs[i].channel_count, 2u);
        ASSERT_NE (outputs[i].port_type, nullptr);
        EXPECT_STREQ (outputs[i].port_type, CLAP_PORT_STEREO);
        // Comparing the flag with the test i == 0 requires it on port 0 and forbids it on ports 1
        // to 15.
        EXPECT_EQ ((outputs[i].flags & CLAP_AUDIO_PORT_IS_MAIN) != 0, i == 0);
        EXPECT_EQ (outputs[i].flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS, 0u);
        EXPECT_EQ (outputs[i].in_place_pair, CLAP_INVALID_ID);
        // Ids must match the index: 0 for "Output 1", up to 15 for "Output 16".
        EXPECT_EQ (outputs[i].id, i);
    }
}

TEST_F (ClapPortsTest, StereoInputAndSidechain)
{
    const auto inputs = audioPorts (*instance, true);
    ASSERT_EQ (inputs.size(), 2u);

    EXPECT_STREQ (inputs[0].name, "Input");
    EXPECT_STREQ (inputs[1].name, "Sidechain");

    for (const auto& port : inputs)
    {
        EXPECT_EQ (port.channel_count, 2u);
        EXPECT_STREQ (port.port_type, CLAP_PORT_STEREO);
    }

    EXPECT_NE (inputs[0].flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
    EXPECT_EQ (inputs[1].flags & CLAP_AUDIO_PORT_IS_MAIN, 0u);
}

TEST_F (ClapPortsTest, OneNoteInputForMidiAndClapNotesAndNoNoteOutput)
{
    const auto* notePorts = instance->extension<clap_plugin_note_ports> (CLAP_EXT_NOTE_PORTS);
    ASSERT_NE (notePorts, nullptr);
    ASSERT_EQ (notePorts->count (&instance->get(), true), 1u);
    EXPECT_EQ (notePorts->count (&instance->get(), false), 0u);

    clap_note_port_info info {};
    ASSERT_TRUE (notePorts->get (&instance->get(), 0, true, &info));
    EXPECT_NE (info.supported_dialects & CLAP_NOTE_DIALECT_MIDI, 0u);
    EXPECT_NE (info.supported_dialects & CLAP_NOTE_DIALECT_CLAP, 0u);
    // The preferred dialect must be one of the supported ones.
    EXPECT_NE (info.supported_dialects & info.preferred_dialect, 0u);
    EXPECT_GT (std::strlen (info.name), 0u);

    // Index 1 is one past the single note input, and there are no note outputs, so both queries
    // must return false.
    EXPECT_FALSE (notePorts->get (&instance->get(), 1, true, &info));
    EXPECT_FALSE (notePorts->get (&instance->get(), 0, false, &info));
}

TEST_F (ClapPortsTest, PortQueriesOutOfRangeOrWithoutARecordFail)
{
    const auto* ports = instance->extension<clap_plugin_audio_ports> (CLAP_EXT_AUDIO_PORTS);
    clap_audio_port_info info {};

    // Index 16 is one past the sixteen outputs, and index 2 is one past the two inputs.
    EXPECT_FALSE (ports->get (&instance->get(), 16, false, &info));
    EXPECT_FALSE (ports->get (&instance->get(), 2, true, &info));
    EXPECT_FALSE (ports->get (&instance->get(), 0, false, nullptr));

    const auto* notePorts = instance->extension<clap_plugin_note_ports> (CLAP_EXT_NOTE_PORTS);
    EXPECT_FALSE (notePorts->get (&instance->get(), 0, true, nullptr));
}
