#include "engine/voice/KivVoiceSampleReader.h"

#include "support/VoiceTestSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    // A ramp sample (left = frame index, right = minus the index) so every value read names the
    // frame it came from.
    struct KivVoiceSampleReaderTest : public ::testing::Test
    {
        KivVoiceSampleReaderTest()
        {
            sample = VoiceTestSamples::ramp (1000);
            VoiceTestSamples::attach (mapping, *sample);
        }

        // Reads until the end or the limit; the left values (frame indices, or blends of them).
        std::vector<float> readAll (KivVoiceSampleReader& reader, int limit, float jitter = 0.0f)
        {
            std::vector<float> values;
            for (int i = 0; i < limit; ++i)
            {
                float l, r;
                if (reader.read (l, r, jitter))
                    break;
                EXPECT_EQ (r, -l);
                values.push_back (l);
            }
            return values;
        }

        static std::vector<float> range (int from, int to, int by = 1)
        {
            std::vector<float> v;
            for (int i = from; by > 0 ? i <= to : i >= to; i += by)
                v.push_back ((float) i);
            return v;
        }

        static std::vector<float> concat (std::vector<std::vector<float>> parts)
        {
            std::vector<float> v;
            for (auto& p : parts)
                v.insert (v.end(), p.begin(), p.end());
            return v;
        }

        KivMapping mapping;
        std::unique_ptr<LoadedSample> sample;
    };
}

TEST_F (KivVoiceSampleReaderTest, ForwardPlaysFromStartUpToBeforeEndThenEnds)
{
    KivVoiceSampleReader reader (1);
    reader.start (mapping, { 10, 20, 0, 999, false, false, false });
    mapping.playPosition = 15;

    EXPECT_EQ (readAll (reader, 100), range (10, 19));
    EXPECT_EQ (mapping.playPosition.load(), 0);

    float l = 5.0f, r = 5.0f;
    EXPECT_TRUE (reader.read (l, r, 0.0f));
    EXPECT_EQ (l, 0.0f);
    EXPECT_EQ (r, 0.0f);
}

TEST_F (KivVoiceSampleReaderTest, ReversePlaysFromEndDownToAfterStart)
{
    KivVoiceSampleReader reader (1);
    reader.start (mapping, { 20, 10, 0, 999, true, false, false });
    EXPECT_EQ (readAll (reader, 100), range (20, 11, -1));
}

TEST_F (KivVoiceSampleReaderTest, ForwardLoopJumpsBackByOneLoopLength)
{
    mapping.loopenabled = 1.0f;
    KivVoiceSampleReader reader (1);
    reader.start (mapping, { 0, 999, 5, 8, false, false, false });

    EXPECT_EQ (readAll (reader, 14), concat ({ range (0, 7), range (5, 7), range (5, 7) }));
}

TEST_F (KivVoiceSampleReaderTest, ReversedLoopJumpsUpByOneLoopLength)
{
    mapping.loopenabled = 1.0f;
    KivVoiceSampleReader reader (1);
    reader.start (mapping, { 12, 0, 5, 8, true, false, false });

    EXPECT_EQ (readAll (reader, 14), concat ({ range (12, 6, -1), range (8, 6, -1), range (8, 6, -1), { 8 } }));
}

TEST_F (KivVoiceSampleReaderTest, PingPongTurnsAtBothEdges)
{
    mapping.loopenabled = 1.0f;

    KivVoiceSampleReader forward (1);
    forward.start (mapping, { 3, 999, 5, 8, false, true, false });
    EXPECT_EQ (readAll (forward, 14), concat ({ range (3, 8), range (7, 5, -1), range (6, 8), range (7, 6, -1) }));

    KivVoiceSampleReader reversed (1);
    reversed.start (mapping, { 10, 0, 5, 8, true, true, false });
    EXPECT_EQ (readAll (reversed, 12), concat ({ range (10, 5, -1), range (6, 8), range (7, 5, -1) }));
}

TEST_F (KivVoiceSampleReaderTest, LoopIsIgnoredWhenDisabledEmptyOrInRegionPreview)
{
    struct Case
    {
        const char* name;
        float loopEnabled;
        int loopStart, loopEnd;
        bool preview;
    };

    for (const auto& c : { Case { "disabled", 0.0f, 5, 8, false },
                           Case { "empty loop", 1.0f, 8, 8, false },
                           Case { "region preview", 1.0f, 5, 8, true } })
    {
        mapping.loopenabled = c.loopEnabled;
        KivVoiceSampleReader reader (1);
        reader.start (mapping, { 0, 12, c.loopStart, c.loopEnd, false, false, c.preview });
        EXPECT_EQ (readAll (reader, 100), range (0, 11)) << c.name;
    }
}

// Ordinary loop 100..200 with a fade of 0.1: a zone of 10 frames before the loop end, where the
// frame the same distance before the loop start fades in.
TEST_F (KivVoiceSampleReaderTest, LoopCrossfadeBlendsInTheFramesBeforeTheLoopStart)
{
    mapping.loopenabled = 1.0f;
    mapping.loopfade = 0.1f;
    KivVoiceSampleReader reader (1);
    reader.start (mapping, { 185, 999, 100, 200, false, false, false });
    const auto values = readAll (reader, 20);

    for (int i = 0; i < 20; ++i)
    {
        const int position = 185 + i < 200 ? 185 + i : 100 + (185 + i - 200);
        float expected = (float) position;

        if (position >= 190 && position < 200)
        {
            const float offset = (float) position - 190.0f;
            const float h = offset / 10.0f;
            const float partner = 100.0f - (10.0f - offset);
            expected = (1.0f - h) * (float) position + h * partner;
        }

        EXPECT_FLOAT_EQ (values[(size_t) i], expected) << "position " << position;
    }

    // Just before the jump the blend is nine-tenths of the way to the frame before the loop start.
    EXPECT_FLOAT_EQ (values[14], 0.1f * 199.0f + 0.9f * 99.0f);
}

// Ping-pong: the zone is half as long and the partner lies beyond the edge ahead.
TEST_F (KivVoiceSampleReaderTest, PingPongCrossfadeBlendsInTheMirrorBeyondTheEdge)
{
    mapping.loopenabled = 1.0f;
    mapping.loopfade = 0.2f;
    KivVoiceSampleReader reader (1);
    reader.start (mapping, { 188, 999, 100, 200, false, true, false });
    const auto values = readAll (reader, 13);

    // Moving up: zone 190..199, partner 200 + (10 - offset).
    for (int position = 190; position < 200; ++position)
    {
        const float offset = (float) position - 190.0f;
        const float h = offset / 10.0f;
        EXPECT_FLOAT_EQ (values[(size_t) (position - 188)], (1.0f - h) * (float) position + h * (200.0f + 10.0f - offset));
    }

    // The turn at the loop end is outside the upward zone and before the downward one.
    EXPECT_FLOAT_EQ (values[12], 200.0f);
}

TEST_F (KivVoiceSampleReaderTest, CrossfadePartnerIsClampedToTheSample)
{
    mapping.loopenabled = 1.0f;
    mapping.loopfade = 1.0f;
    KivVoiceSampleReader reader (1);
    // A loop over the whole sample: the partner before frame 0 reads frame 0.
    reader.start (mapping, { 998, 999, 0, 999, false, false, false });
    const auto values = readAll (reader, 1);

    const float h = (998.0f - 0.0f) / 999.0f;
    EXPECT_FLOAT_EQ (values[0], (1.0f - h) * 998.0f + h * 0.0f);
}

TEST_F (KivVoiceSampleReaderTest, ReplacedSampleEndsTheReadAtOnce)
{
    KivVoiceSampleReader reader (1);
    reader.start (mapping, { 0, 500, 0, 999, false, false, false });
    EXPECT_EQ (readAll (reader, 3).size(), 3u);

    mapping.sampleChanged = true;
    float l, r;
    EXPECT_TRUE (reader.read (l, r, 0.0f));

    mapping.sampleChanged = false;
    mapping.length = 0;
    EXPECT_TRUE (reader.read (l, r, 0.0f));
}

TEST_F (KivVoiceSampleReaderTest, LengthBeyondTheLoadedFramesNeverReadsPastThem)
{
    auto shortSample = VoiceTestSamples::ramp (4);
    mapping.loadedSample = shortSample.get();
    mapping.length = 1000; // a length that has not caught up with the new sample yet

    KivVoiceSampleReader reader (1);
    reader.start (mapping, { 0, 10, 0, 999, false, false, false });
    EXPECT_EQ (readAll (reader, 100), concat ({ range (0, 3), std::vector<float> (6, 3.0f) }));
}

TEST_F (KivVoiceSampleReaderTest, JitterMovesEachChannelByAtMostFiveJitterSquaredFrames)
{
    KivVoiceSampleReader reader (12345);
    reader.start (mapping, { 0, 999, 0, 999, false, false, false });

    bool channelsDiffered = false;
    bool anyOffset = false;

    for (int position = 0; position < 999; ++position)
    {
        float l, r;
        ASSERT_FALSE (reader.read (l, r, 1.0f));

        if (position <= 7 || position >= 1000 - 7)
        {
            EXPECT_EQ (l, (float) position);
            EXPECT_EQ (r, (float) -position);
            continue;
        }

        EXPECT_LE (std::abs (l - (float) position), 5.0f);
        EXPECT_LE (std::abs (-r - (float) position), 5.0f);
        channelsDiffered |= l != -r;
        anyOffset |= l != (float) position;
    }

    EXPECT_TRUE (channelsDiffered);
    EXPECT_TRUE (anyOffset);
}

// Samples longer than 2^24 frames (about six minutes at 44.1 kHz): the read must keep moving past
// the frame where a float position stops changing, forward, reversed and through loops that lie
// beyond it. The mono sample holds (frame - 2^24) around that frame, so each value names its frame.
TEST_F (KivVoiceSampleReaderTest, ReadKeepsMovingPastTwoToTheTwentyFourFrames)
{
    constexpr int edge = 1 << 24;
    LoadedSample longSample;
    longSample.sampleRate = 44100.0f;
    longSample.left.resize (edge + 64);
    for (int frame = edge - 32; frame < edge + 64; ++frame)
        longSample.left.set (frame, (float) (frame - edge));

    KivMapping longMapping;
    VoiceTestSamples::attach (longMapping, longSample);
    longMapping.loopenabled = 1.0f;

    struct Case
    {
        const char* name;
        KivVoiceSampleReader::Region region;
        std::vector<float> expected;
    };

    const Case cases[] = {
        { "forward", { edge - 3, edge + 4, 0, 0, false, false, false }, range (-3, 3) },
        { "reversed", { edge + 3, edge - 4, 0, 0, true, false, false }, range (3, -3, -1) },
        { "loop", { edge - 2, edge + 60, edge + 1, edge + 4, false, false, false },
          concat ({ range (-2, 3), range (1, 3), range (1, 2) }) },
        { "reversed loop", { edge + 8, 0, edge - 3, edge, true, false, false },
          concat ({ range (8, -2, -1), range (0, -2, -1), { 0 } }) },
        { "ping-pong", { edge - 1, edge + 60, edge + 1, edge + 3, false, true, false },
          concat ({ range (-1, 3), range (2, 1, -1), range (2, 3), { 2 } }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        KivVoiceSampleReader reader (1);
        reader.start (longMapping, c.region);

        std::vector<float> values;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            float l = 0.0f, r = 0.0f;
            ASSERT_FALSE (reader.read (l, r, 0.0f));
            EXPECT_EQ (r, l);
            values.push_back (l);
        }

        EXPECT_EQ (values, c.expected);
    }
}

// The loop crossfade of a loop beyond 2^24 frames blends as the same loop near the start of a
// sample: float offsets there would round odd frames to even ones. The long sample
// holds (frame - 2^24 - 1000) around the loop, the short ramp holds the frame itself, so the
// same geometry shifted gives the same values.
TEST_F (KivVoiceSampleReaderTest, LoopCrossfadeBeyondTwoToTheTwentyFourFramesBlendsAsNearTheStart)
{
    constexpr int shift = (1 << 24) + 1001;
    LoadedSample longSample;
    longSample.sampleRate = 44100.0f;
    longSample.left.resize (shift + 300);
    for (int frame = shift; frame < shift + 300; ++frame)
        longSample.left.set (frame, (float) (frame - shift));

    KivMapping longMapping;
    VoiceTestSamples::attach (longMapping, longSample);

    struct Case
    {
        const char* name;
        float fade;
        KivVoiceSampleReader::Region region;
    };

    // Odd loop edges and zones with fractions, so that rounded float offsets would show; fades
    // that make zones exact in binary, so the two geometries round alike.
    const Case cases[] {
        { "ordinary", 0.125f, { 171, 299, 101, 201, false, false, false } },
        { "reversed", 0.375f, { 151, 0, 101, 201, true, false, false } },
        { "ping-pong", 0.125f, { 193, 299, 101, 211, false, true, false } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        mapping.loopenabled = longMapping.loopenabled = 1.0f;
        mapping.loopfade = longMapping.loopfade = c.fade;

        auto shifted = c.region;
        for (int* frame : { &shifted.position, &shifted.endPosition, &shifted.loopStart, &shifted.loopEnd })
            *frame += shift;

        KivVoiceSampleReader nearStart (1), beyond (1);
        nearStart.start (mapping, c.region);
        beyond.start (longMapping, shifted);

        int blended = 0;
        for (int i = 0; i < 150; ++i)
        {
            float expected = 0.0f, actual = 0.0f, r = 0.0f;
            ASSERT_FALSE (nearStart.read (expected, r, 0.0f));
            ASSERT_FALSE (beyond.read (actual, r, 0.0f));
            ASSERT_NEAR (actual, expected, 1.0e-3f) << "read " << i;
            blended += expected != std::floor (expected) ? 1 : 0;
        }

        EXPECT_GT (blended, 5) << "the reads cross the zone";
    }
}

// A plain run reads the frames it counted ahead without the per-read checks; it must read the
// frames, and end where, the checked reads do.
TEST_F (KivVoiceSampleReaderTest, CountedForwardReadsGiveTheCheckedReads)
{
    struct Case
    {
        const char* name;
        KivVoiceSampleReader::Region region;
        int loadedFrames;   // frames of the sample actually present
        int length;         // the mapping's length
        int ahead;          // reads that may go unchecked
    };

    const Case cases[] = {
        { "inside the sample", { 10, 20, 0, 999, false, false, false }, 1000, 1000, 10 },
        { "end beyond the length", { 990, 5000, 0, 999, false, false, false }, 1000, 1000, 10 },
        { "length beyond the loaded frames", { 0, 10, 0, 999, false, false, false }, 4, 1000, 4 },
        { "length below the loaded frames", { 0, 900, 0, 999, false, false, false }, 1000, 300, 300 },
        { "start past the end", { 50, 20, 0, 999, false, false, false }, 1000, 1000, 0 },
        { "reversed", { 40, 10, 0, 999, true, false, false }, 1000, 1000, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto loaded = VoiceTestSamples::ramp (c.loadedFrames);
        mapping.loadedSample = loaded.get();
        mapping.length = c.length;

        KivVoiceSampleReader checked (1), counted (1);
        checked.start (mapping, c.region);
        counted.start (mapping, c.region);

        KivVoiceSampleReader::PlainSource source;
        ASSERT_TRUE (checked.readsPlain (KivVoiceSampleReader::settingsOf (&mapping), 0.0f, source));

        std::vector<float> expected, actual;
        float l, r;

        while (expected.size() < 10000 && ! checked.readPlain<false> (l, r, source))
            expected.push_back (l);

        const int ahead = counted.plainForwardReads (source);
        EXPECT_EQ (ahead, c.ahead);
        EXPECT_LE (ahead, (int) expected.size());

        for (int i = 0; i < ahead; ++i)
        {
            counted.readPlainForward (l, r, source);
            actual.push_back (l);
        }

        while (actual.size() < 10000 && ! counted.readPlain<false> (l, r, source))
            actual.push_back (l);

        EXPECT_EQ (actual, expected);
        EXPECT_EQ (counted.getPosition(), checked.getPosition());
    }
}
