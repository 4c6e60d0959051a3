#include "engine/dsp/KivOnsetAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// A loop of decaying 2 kHz bursts at the given sample positions over near-silence.
std::vector<float> renderClicks (int length, const std::vector<int>& clicks, int rate = 44100)
{
    std::vector<float> mono ((size_t) length, 0.0f);
    for (int c : clicks)
        for (int i = 0; i < 2000 && c + i < length; ++i)
            mono[(size_t) (c + i)] += 0.8f * std::exp (-i / 300.0f) * std::sin (2.0f * (float) M_PI * 2000.0f * i / (float) rate);
    return mono;
}

KivOnsetAnalysis::Source sourceFor (const std::vector<float>& mono, int start = 0)
{
    KivOnsetAnalysis::Source source;
    source.rangeStart = start;
    source.rangeEnd = [&mono] { return (int) mono.size(); };
    source.readMono = [&mono] (int position, int count, float* out)
    {
        for (int j = 0; j < count; ++j)
            out[j] = mono[(size_t) (position + j)];
        return true;
    };
    source.cancelled = [] { return false; };
    return source;
}

std::vector<int> markedEntries (const std::vector<float>& held)
{
    std::vector<int> result;
    for (size_t i = 0; i < held.size(); ++i)
        if (held[i] > 10.0f)
            result.push_back ((int) i);
    return result;
}
} // namespace

TEST (KivOnsetAnalysis, FrameAndHopFollowTheSizeKnob)
{
    struct Case { float size; int frame, hop; };
    for (auto c : { Case { 0.0f, 1500, 93 }, Case { 0.5f, 2500, 156 }, Case { 1.0f, 3500, 218 } })
    {
        EXPECT_EQ (KivOnsetAnalysis::frameSizeFor (c.size), c.frame);
        EXPECT_EQ (KivOnsetAnalysis::hopFor (c.frame), c.hop);
    }
}

TEST (KivOnsetAnalysis, MarkersOfAClickTrackLandOnTheClicksDeterministically)
{
    const std::vector<int> clicks { 11025, 33075, 55125, 77175 };
    const auto mono = renderClicks (88200, clicks);

    for (float size : { 0.0f, 0.5f, 1.0f })
    {
        const int frame = KivOnsetAnalysis::frameSizeFor (size);
        auto held = KivOnsetAnalysis::computeHeldCurve (sourceFor (mono), size);
        ASSERT_TRUE (held.has_value());
        auto again = KivOnsetAnalysis::computeHeldCurve (sourceFor (mono), size);
        EXPECT_EQ (*held, *again) << "size " << size;

        KivOnsetAnalysis::markOnsets (*held, 0.5f, KivOnsetAnalysis::hopFor (frame));
        const auto marks = markedEntries (*held);
        ASSERT_EQ (marks.size(), clicks.size()) << "size " << size;
        for (size_t i = 0; i < clicks.size(); ++i)
        {
            // The walk-back stops on the last flat block, the one before the block that reads the
            // click: the marker lies before the click, by less than two hops.
            const int hop = KivOnsetAnalysis::hopFor (frame);
            EXPECT_LE (marks[i], clicks[i]) << "size " << size << " click " << i;
            EXPECT_LT (clicks[i] - marks[i], 2 * hop) << "size " << size << " click " << i << " marked at " << marks[i];
        }
    }
}

TEST (KivOnsetAnalysis, OnsetsRiseAboveTheLevelAndWalkBackToWhereTheRiseBegan)
{
    const int hop = 4;
    auto held = [] (std::vector<float> blocks)
    {
        std::vector<float> h;
        for (float v : blocks)
            h.insert (h.end(), (size_t) hop, v);
        return h;
    };

    struct Case { std::vector<float> blocks; float threshold; std::vector<int> marks; };
    const Case cases[] = {
        { { 0, 0, 0, 0.3f, 0.6f, 1.0f }, 0.5f, { 2 * hop + 1 } },       // one rise, walked back to its start
        { { 0.3f, 0.6f, 1.0f }, 0.5f, {} },                              // walked back to entry 0: no marker
        { { 0, 0, 1, 0, 1, 0.9f, 1 }, 0.5f, { hop + 1, 3 * hop + 1 } },  // a second onset after a fall
        { { 0, 1, 0.2f, 1 }, 0.0f, {} },                                 // level 1: nothing exceeds it
        { { 0, 0, 0.3f, 0, 0.3f }, 1.0f, { hop + 1, 3 * hop + 1 } },     // level 0: every rise counts
        { { 0, 0, 0, 0 }, 0.5f, {} },                                    // silence
    };

    for (auto& c : cases)
    {
        auto h = held (c.blocks);
        KivOnsetAnalysis::markOnsets (h, c.threshold, hop);
        EXPECT_EQ (markedEntries (h), c.marks) << "threshold " << c.threshold;
    }
}

TEST (KivOnsetAnalysis, ShortSilentAndVanishingSamplesEndCleanly)
{
    // Shorter than one hop: no curve, the markers are the truncate ends only.
    const std::vector<float> tiny (1, 0.5f);
    auto held = KivOnsetAnalysis::computeHeldCurve (sourceFor (tiny), 0.5f);
    ASSERT_TRUE (held.has_value());
    EXPECT_TRUE (held->empty());
    EXPECT_EQ (KivOnsetAnalysis::markerPositions (*held, 0.0f, 1.0f, 0, 1), (std::vector<float> { 0.0f, 1.0f }));

    // Silence: an all-zero curve, no normalisation (no NaN), no markers.
    const std::vector<float> silence (20000, 0.0f);
    held = KivOnsetAnalysis::computeHeldCurve (sourceFor (silence), 0.5f);
    ASSERT_TRUE (held.has_value());
    for (float v : *held)
        ASSERT_EQ (v, 0.0f);
    KivOnsetAnalysis::markOnsets (*held, 1.0f, 156);
    EXPECT_TRUE (markedEntries (*held).empty());

    // The sample goes away mid-run, or a newer run is queued: no result.
    const auto clicks = renderClicks (44100, { 10000 });
    auto source = sourceFor (clicks);
    int reads = 0;
    source.readMono = [&] (int, int, float*) { return ++reads < 5; };
    EXPECT_FALSE (KivOnsetAnalysis::computeHeldCurve (source, 0.5f).has_value());
    EXPECT_EQ (reads, 5);

    source = sourceFor (clicks);
    source.cancelled = [] { return true; };
    EXPECT_FALSE (KivOnsetAnalysis::computeHeldCurve (source, 0.5f).has_value());
}

TEST (KivOnsetAnalysis, MarkerPositionsAreTheTruncateEndsAndTheMarkedSamplesInOrder)
{
    std::vector<float> held (100, 0.2f);
    held[10] = held[50] = KivOnsetAnalysis::markerValue;
    EXPECT_EQ (KivOnsetAnalysis::markerPositions (held, 0.1f, 0.9f, 100, 1000),
               (std::vector<float> { 0.1f, 110.0f / 1000.0f, 150.0f / 1000.0f, 0.9f }));
}
