// A plain run at the output rate (one sample frame per output frame) hands the frames it reads on
// without interpolating. It must give, bit for bit, the frames that the interpolating read gives
// frame by frame, wherever the read goes: from any start, reversed, through ordinary and
// ping-pong loops, to the end of the sample, with and without the bit crusher.
#include "engine/voice/KivSampleStream.h"

#include "support/VoiceTestSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    // Compares bit patterns, so a -0.0 against a 0.0 or a one-ulp rounding change fails, where a
    // float comparison would pass.
    uint32_t floatBits (float x)
    {
        uint32_t b;
        std::memcpy (&b, &x, sizeof (b));
        return b;
    }

    // region goes to stream.start unchanged; loop sets mapping.loopenabled and crush sets
    // pad.bitenabled for the case.
    struct PlainCase
    {
        const char* name;
        KivVoiceSampleReader::Region region;
        bool loop = false;
        bool crush = false;
    };

    // Lets the test framework print a case by its name instead of its bytes.
    void PrintTo (const PlainCase& c, std::ostream* os) { *os << c.name; }

    class KivSampleStreamPlain : public ::testing::TestWithParam<PlainCase>
    {
    };

    struct Output
    {
        std::vector<float> left, right;
        std::vector<int> positions;
        bool ended = false;
    };

    // The sample is 3000 frames and each render stops after at most 4000 outputs, so unlooped
    // reads reach the end of the sample and looped ones wrap several times.
    constexpr int frames = 3000;
    constexpr int outputs = 4000;
    // Uneven runs, as the voice asks for them between its events.
    constexpr int runLengths[] { 1, 64, 7, 300, 2, 129, 31 };

    // A sample with zeros of both signs and a stretch of silence among its sound.
    std::unique_ptr<LoadedSample> sampleWithSilence()
    {
        // Frames 5, 216, 427 and so on (i % 211 == 5) are -0.0, and frames 1200 to 1299 are +0.0.
        // The phase offset makes right differ from left.
        auto channel = [] (float phase)
        {
            return [phase] (int i)
            {
                if (i % 211 == 5)
                    return -0.0f;
                if (i >= 1200 && i < 1300)
                    return 0.0f;
                return 0.7f * std::exp (-(float) i / 1500.0f) * std::sin (0.031f * (float) i + phase);
            };
        };
        return VoiceTestSamples::make (frames, channel (0.0f), channel (1.3f));
    }

    // With inRuns false, the stream is read one interpolated frame per next() until it ends or
    // 4000 frames are taken. With inRuns true, the same stream is read through plain runs of
    // uneven lengths.
    Output render (KivMapping& mapping, const KivPad& pad, const PlainCase& c, bool inRuns)
    {
        KivSampleStream stream (17, 23);
        // Sample rate equals output rate, which is the condition for the plain path.
        stream.start (mapping, c.region, 44100.0f, 44100.0f);
        Output out;

        if (! inRuns)
        {
            for (int i = 0; i < outputs && ! out.ended; ++i)
            {
                float left, right;
                out.ended = ! stream.next (left, right, pad, 1.0f);
                if (out.ended)
                    break;
                out.left.push_back (left);
                out.right.push_back (right);
                out.positions.push_back (stream.getReadPosition());
            }

            return out;
        }

        for (int r = 0; (int) out.left.size() < outputs && ! out.ended; ++r)
        {
            const auto settings = stream.settingsOf (pad);
            KivVoiceSampleReader::PlainSource source;
            // The plain source is rebuilt before every run from the pad's settings, and every run
            // of a case must be accepted as plain.
            EXPECT_TRUE (stream.playsPlainWithCrusher (settings, source));

            // Run lengths cycle through runLengths and the last one is cut to what remains of the
            // 4000, e.g. 3999 taken leaves a run of 1.
            const int n = std::min (runLengths[r % std::size (runLengths)], outputs - (int) out.left.size());
            auto frame = [&] (float left, float right, int position)
            {
                out.left.push_back (left);
                out.right.push_back (right);
                out.positions.push_back (position);
                return true;
            };

            const bool looping = stream.isLooping (settings);

            // The first template argument picks the looping read, and the second adds the crusher,
            // which needs the settings passed in.
            if (c.crush)
                looping ? stream.playPlain<true, true> (n, source, 1.0f, out.ended, frame, &settings)
                        : stream.playPlain<false, true> (n, source, 1.0f, out.ended, frame, &settings);
            else
                looping ? stream.playPlain<true> (n, source, 1.0f, out.ended, frame)
                        : stream.playPlain<false> (n, source, 1.0f, out.ended, frame);
        }

        return out;
    }
}

TEST_P (KivSampleStreamPlain, RunsAtTheOutputRateGiveTheInterpolatedFramesBitForBit)
{
    const auto& c = GetParam();
    auto sample = sampleWithSilence();
    KivMapping mapping;
    VoiceTestSamples::attach (mapping, *sample);
    mapping.loopenabled = c.loop ? 1.0f : 0.0f;

    KivPad pad;
    pad.bitenabled = c.crush ? 1.0f : 0.0f;
    pad.bit = 0.15f;
    pad.companding = 0.6f;

    // Both renders start from the same mapping, pad and region, so any difference comes from the
    // plain path alone.
    const auto expected = render (mapping, pad, c, false);
    const auto actual = render (mapping, pad, c, true);

    // At least 50 frames, so a case that ends at once cannot pass with two empty outputs.
    ASSERT_GT (expected.left.size(), 50u);
    ASSERT_EQ (actual.left.size(), expected.left.size());
    EXPECT_EQ (actual.ended, expected.ended);
    EXPECT_EQ (actual.positions, expected.positions);

    for (size_t i = 0; i < expected.left.size(); ++i)
    {
        ASSERT_EQ (floatBits (actual.left[i]), floatBits (expected.left[i])) << "output " << i;
        ASSERT_EQ (floatBits (actual.right[i]), floatBits (expected.right[i])) << "output " << i;
    }
}

// EndBeyondTheSample ends 50 frames past the 3000. ThroughSilenceAndNegativeZeros spans 1100 to
// 1400, across the silent 1200 to 1299. ReversedDownToFrameZero reads from 120 down to frame 0.
INSTANTIATE_TEST_SUITE_P (Reads, KivSampleStreamPlain, ::testing::Values (
    //                       position, end, loop start, loop end, reverse, ping-pong, region preview
    PlainCase { "WholeSampleToItsEnd", { 0, frames - 1, 0, 0, false, false, false } },
    PlainCase { "FromAnOffsetToAnEnd", { 777, 2100, 0, 0, false, false, false } },
    PlainCase { "EndBeyondTheSample", { 2900, frames + 50, 0, 0, false, false, false } },
    PlainCase { "ThroughSilenceAndNegativeZeros", { 1100, 1400, 0, 0, false, false, false } },
    PlainCase { "Reversed", { 2500, 300, 0, 0, true, false, false } },
    PlainCase { "ReversedDownToFrameZero", { 120, 0, 0, 0, true, false, false } },
    PlainCase { "ForwardLoop", { 100, 2800, 900, 1250, false, false, false }, true },
    PlainCase { "ReversedLoop", { 2800, 100, 1190, 1310, true, false, false }, true },
    PlainCase { "PingPongLoop", { 400, 2800, 1000, 1020, false, true, false }, true },
    PlainCase { "RegionPreviewIgnoresTheLoop", { 100, 1500, 300, 400, false, false, true }, true },
    PlainCase { "CrushedToItsEnd", { 1000, frames - 1, 0, 0, false, false, false }, false, true },
    PlainCase { "CrushedPingPongLoop", { 1150, 2800, 1190, 1260, false, true, false }, true, true }),
    [] (const ::testing::TestParamInfo<PlainCase>& info) { return std::string (info.param.name); });
