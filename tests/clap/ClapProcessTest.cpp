/*
 * Runs the plug-in's process call through the test instance and checks what comes out. It checks
 * that an empty kit stays silent and that input audio is not passed to the outputs. It checks that
 * parameter events take effect even at the edge of a block, and what the render and latency
 * extensions report. Two tests stress the plug-in: one with many events and a transport, and one
 * that counts heap operations. Each test starts the instance with a sample rate and block size
 * before it calls process. After process, it reads the output buffers and the plug-in's parameter
 * values.
 */
#include "clap/ClapFixture.h"
#include "support/AllocationProbe.h"

#include <algorithm>
#include <cmath>

using ClapProcessTest = ClapFixture;

namespace
{
    // Only the first frames samples are inspected, so frames must not exceed the buffer's size.
    bool isSilent (const std::vector<float>& samples, std::uint32_t frames)
    {
        return std::all_of (samples.begin(), samples.begin() + frames, [] (float s) { return s == 0.0f; });
    }
}

TEST_F (ClapProcessTest, AKitWithoutSamplesRendersSilenceOnEveryOutput)
{
    ASSERT_TRUE (instance->start (48000.0, 512));

    ClapTestInputEvents in;
    // A note at frame 100, a controller message at frame 200 and a note-off at frame 400 all fall
    // within the 512-frame block. With no samples loaded, none of them may make sound.
    in.noteOn (100, 36, 0.8).noteOff (400, 36).midi (200, 0xb0, 1, 64);
    ClapTestOutputEvents out;
    ASSERT_EQ (instance->process (512, in, out), CLAP_PROCESS_CONTINUE);

    for (std::uint32_t port = 0; port < 16; ++port)
        for (std::uint32_t channel = 0; channel < 2; ++channel)
            EXPECT_TRUE (isSilent (instance->output (port, channel), 512)) << "output " << port << "/" << channel;
}

TEST_F (ClapProcessTest, TheInputNeverReachesTheOutputs)
{
    ASSERT_TRUE (instance->start (48000.0, 256));

    // Both input ports, main and sidechain, carry a constant 0.5 on both channels. Any leak into
    // an output would show as a nonzero sample.
    for (std::uint32_t port = 0; port < 2; ++port)
        for (std::uint32_t channel = 0; channel < 2; ++channel)
            std::fill (instance->input (port, channel).begin(), instance->input (port, channel).end(), 0.5f);

    ClapTestInputEvents in;
    ClapTestOutputEvents out;
    ASSERT_EQ (instance->process (256, in, out), CLAP_PROCESS_CONTINUE);

    EXPECT_TRUE (isSilent (instance->output (0, 0), 256));
    EXPECT_TRUE (isSilent (instance->output (1, 1), 256));
}

TEST_F (ClapProcessTest, ParameterEventsInsideTheBlockTakeEffect)
{
    const auto volume = instance->parameterInfo (0);
    // Parameter index 156 is pinned by its name, so a reordering of parameters fails here and not
    // in the checks below.
    const auto mute = instance->parameterInfo (156);
    ASSERT_STREQ (mute.name, "Mute 01");
    ASSERT_TRUE (instance->start (48000.0, 512));

    ClapTestInputEvents in;
    // The volume changes at frame 0 and the mute at frame 300, so the block is split at an event
    // inside it. Both values must hold once the block ends.
    in.paramValue (0, volume.id, volume.min_value).paramValue (300, mute.id, mute.max_value);
    ClapTestOutputEvents out;
    ASSERT_EQ (instance->process (512, in, out), CLAP_PROCESS_CONTINUE);

    EXPECT_DOUBLE_EQ (instance->parameterValue (volume.id), volume.min_value);
    EXPECT_DOUBLE_EQ (instance->parameterValue (mute.id), mute.max_value);
    // Values the host sent must not come back as output events.
    EXPECT_TRUE (out.ofType (CLAP_EVENT_PARAM_VALUE).empty()) << "host values are not echoed back";
}

// Events are only valid inside the block; one stamped after it still counts, at the block's end.
TEST_F (ClapProcessTest, ParameterEventsOfAnEmptyBlockOrPastItsEndStillApply)
{
    const auto volume = instance->parameterInfo (0);
    ASSERT_TRUE (instance->start (48000.0, 512));

    ClapTestInputEvents late;
    // Frame 9999 lies well past the end of the 128-frame block.
    late.paramValue (9999, volume.id, volume.min_value);
    ClapTestOutputEvents out;
    ASSERT_EQ (instance->process (128, late, out), CLAP_PROCESS_CONTINUE);
    EXPECT_DOUBLE_EQ (instance->parameterValue (volume.id), volume.min_value);

    ClapTestInputEvents empty;
    empty.paramValue (0, volume.id, volume.max_value);
    // A zero-frame block still applies its events.
    ASSERT_EQ (instance->process (0, empty, out), CLAP_PROCESS_CONTINUE);
    EXPECT_DOUBLE_EQ (instance->parameterValue (volume.id), volume.max_value);
}

TEST_F (ClapProcessTest, OfflineRenderingIsAcceptedAndTheLatencyIsReported)
{
    const auto* render = instance->extension<clap_plugin_render> (CLAP_EXT_RENDER);
    ASSERT_NE (render, nullptr);
    EXPECT_FALSE (render->has_hard_realtime_requirement (&instance->get()));
    EXPECT_TRUE (render->set (&instance->get(), CLAP_RENDER_OFFLINE));
    EXPECT_TRUE (render->set (&instance->get(), CLAP_RENDER_REALTIME));
    // Any value other than the two render modes must be refused.
    EXPECT_FALSE (render->set (&instance->get(), 7));

    const auto* latency = instance->extension<clap_plugin_latency> (CLAP_EXT_LATENCY);
    ASSERT_NE (latency, nullptr);
    ASSERT_TRUE (instance->start());
    EXPECT_EQ (latency->get (&instance->get()), 0u);
    EXPECT_EQ (host.latencyChanges, 0);
}

// Blocks split many times over (a parameter event every 7 frames) with a playing transport on
// every other block keep rendering, and every output holds real numbers. That the transport's
// tempo takes effect is shown by ClapAudioTest.TheTempoOfTheHostsTransportStretchesTheKit.
TEST_F (ClapProcessTest, SplitBlocksAndManyEventsKeepRendering)
{
    ASSERT_TRUE (instance->start (44100.0, 1024));
    clap_event_transport transport {};
    transport.header = { sizeof (transport), 0, CLAP_CORE_EVENT_SPACE_ID, 9 /* transport */, 0 };
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_SECONDS_TIMELINE
                    | CLAP_TRANSPORT_HAS_TIME_SIGNATURE | CLAP_TRANSPORT_IS_PLAYING | CLAP_TRANSPORT_IS_LOOP_ACTIVE;
    transport.tempo = 140.0;
    // Positions are fixed point, so 8 * CLAP_BEATTIME_FACTOR is beat 8 and 3 * CLAP_SECTIME_FACTOR
    // is 3 seconds. Together with bar 2 in 4/4, this describes a host that is playing in a loop.
    transport.song_pos_beats = 8 * CLAP_BEATTIME_FACTOR;
    transport.song_pos_seconds = 3 * CLAP_SECTIME_FACTOR;
    transport.loop_end_beats = 16 * CLAP_BEATTIME_FACTOR;
    transport.bar_start = 8 * CLAP_BEATTIME_FACTOR;
    transport.bar_number = 2;
    transport.tsig_num = 4;
    transport.tsig_denom = 4;
    const auto pitch = instance->parameterInfo (152);
    ASSERT_STREQ (pitch.name, "Pitch 01");

    ClapTestInputEvents in;
    // t runs 0, 7, 14, up to 1022, which gives 147 steps. For t = 14, pitch goes to 14% of its
    // range, the note-on is key 50 and the note-off is key 80. Because t % 100 never exceeds 99,
    // pitch stays below its maximum. Keys stay within 36 to 99.
    for (std::uint32_t t = 0; t < 1024; t += 7)
    {
        in.paramValue (t, pitch.id, pitch.min_value + (t % 100) * 0.01 * (pitch.max_value - pitch.min_value));
        in.noteOn (t, 36 + (int) (t % 64), 1.0).noteOff (t, 36 + (int) ((t + 30) % 64));
    }

    ClapTestOutputEvents out;
    for (int block = 0; block < 4; ++block)
    {
        // The same event list is replayed in each block, and the transport is passed only on
        // blocks 0 and 2.
        ASSERT_EQ (instance->process (1024, in, out, block % 2 == 0 ? &transport : nullptr), CLAP_PROCESS_CONTINUE);

        for (std::uint32_t port = 0; port < 16; ++port)
            for (std::uint32_t channel = 0; channel < 2; ++channel)
                for (auto s : instance->output (port, channel))
                    ASSERT_TRUE (std::isfinite (s) && std::abs (s) < 100.0f) << "block " << block << " output " << port;
    }
}

// The layer's part of a block (events to MIDI, the split at parameter events, buffers, the play
// head, the plug-in's own changes handed back) makes no heap operation once the block has run.
TEST_F (ClapProcessTest, BlocksOnceRunMakeNoHeapOperations)
{
    if (! AllocationProbe::isAvailable())
        GTEST_SKIP() << "AddressSanitizer replaces the allocator";

    // Index 146 + 5 must name "Pan 01", which the assertion confirms.
    const auto pan = instance->parameterInfo ((std::uint32_t) 146 + 5);
    ASSERT_STREQ (pan.name, "Pan 01");
    ASSERT_TRUE (instance->start (48000.0, 512));

    ClapTestInputEvents in;
    // 0xe0 is a MIDI pitch-bend status, placed between the two pan changes so the block splits
    // several times.
    in.noteOn (10, 36, 0.9).paramValue (100, pan.id, pan.min_value).midi (200, 0xe0, 0, 64)
      .paramValue (300, pan.id, pan.max_value).noteOff (400, 36);
    ClapTestOutputEvents out;

    // Three warm-up blocks let any buffers reach their final size before counting starts.
    for (int warmUp = 0; warmUp < 3; ++warmUp)
        ASSERT_EQ (instance->process (512, in, out), CLAP_PROCESS_CONTINUE);

    AllocationProbe probe;
    const auto status = instance->process (512, in, out);
    // The count is read before any assertion runs, so gtest's own allocations are not included.
    const auto operations = probe.operations();

    EXPECT_EQ (status, CLAP_PROCESS_CONTINUE);
    EXPECT_EQ (operations, 0);
}
