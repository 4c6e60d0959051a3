/*
 * Tests the parametric EQ over state-variable band filters by running it beside the same band
 * filter driven alone and comparing outputs bit for bit. The tests cover each channel mode
 * (stereo, left, right, mid, side and an unknown value), inactive and fresh bands, band order,
 * reset, the sample rate, and an EQ that builds a band's filter in preset storage only when the
 * band is first used. The EQ reads its band settings from the array it was given, so tests change
 * bands after building the EQ and the change takes effect on the next sample.
 */
#include "engine/dsp/EqFilterSimple.h"
#include "engine/dsp/KivParametricEq.h"
#include "engine/dsp/StateVariableFilter.h"
#include "support/ToneGain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <random>
#include <vector>

namespace
{
using BandFilter = EqFilterSimple<StateVariableFilter>;
using ParametricEq = KivParametricEq<BandFilter>;

constexpr float rate = 44100.0f;

// Sets every field and both the enabled and on flags; the inactive-band test shows that a band
// with only one of the two flags set leaves the signal alone.
void setUpBand (EqSetting& band, int type, float frequency, float gainDb, float q, int slope, int channelMode)
{
    band.setType (type);
    band.setFrequency (frequency);
    band.setGain (gainDb);
    band.setQ (q);
    band.setSlope (slope);
    band.setChannelMode (channelMode);
    band.setEnabled (true);
    band.setOn (true);
}

// A fixed seed gives the same samples each time, so a test can regenerate its input later to
// compare against the processed copy.
std::vector<float> noise (int numSamples, unsigned int seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> samples ((size_t) numSamples);

    for (auto& s : samples)
        s = distribution (generator);

    return samples;
}

// A voice layer's five bands and its EQ over them.
struct EqRig
{
    // Default bands leave the signal unchanged (see the fresh-bands test). bands is declared
    // before eq, so it outlives the EQ that reads it.
    EqRig()
    {
        bands.insertMultiple (0, EqSetting(), 5);
        eq = std::make_unique<ParametricEq> (bands);
        eq->setSampleRate (rate);
    }

    juce::Array<EqSetting> bands;
    std::unique_ptr<ParametricEq> eq;
};

// The same band filter run on its own, as the reference for what the EQ routes into it.
struct ReferenceBand
{
    // A private copy of the settings so the reference filter runs the same band with its own
    // state, apart from the EQ's.
    explicit ReferenceBand (const EqSetting& settings)
    {
        band.copySettingsFrom (settings);
        filter.setSampleRate (rate);
    }

    // processMono filters x in place, so returning x gives the filtered sample.
    float mono (float x)
    {
        filter.processMono (x);
        return x;
    }

    EqSetting band;
    // Declared after band, so band already holds the copied settings when the filter is built from
    // it.
    BandFilter filter { band };
};

//==============================================================================
class KivParametricEqChannelModes : public ::testing::TestWithParam<int> {};

TEST_P (KivParametricEqChannelModes, RoutesTheBandByItsChannelMode)
{
    const int mode = GetParam();
    EqRig rig;
    setUpBand (rig.bands.getReference (1), EqSetting::lowPass, 800.0f, 0.0f, 2.0f, 1, mode);

    ReferenceBand reference (rig.bands[1]);
    const auto left = noise (3000, 1);
    const auto right = noise (3000, 2);

    for (size_t i = 0; i < left.size(); ++i)
    {
        float l = left[i], r = right[i];
        rig.eq->processSample (l, r);

        float expectedLeft = left[i], expectedRight = right[i];

        // Mid and side encode as L+R and L−R and decode as half the sum and half the difference.
        // With an untouched band, L = 0.6 and R = 0.2 give mid 0.8 and side 0.4, which decode back
        // to 0.6 and 0.2.
        switch (mode)
        {
            case EqSetting::stereo:
                reference.filter.processStereo (expectedLeft, expectedRight);
                break;
            case EqSetting::left:
                expectedLeft = reference.mono (left[i]);
                break;
            case EqSetting::right:
                expectedRight = reference.mono (right[i]);
                break;
            case EqSetting::mid:
            {
                const float mid = reference.mono (left[i] + right[i]);
                const float side = left[i] - right[i];
                expectedLeft = (mid + side) * 0.5f;
                expectedRight = (mid - side) * 0.5f;
                break;
            }
            case EqSetting::side:
            {
                const float mid = left[i] + right[i];
                const float side = reference.mono (left[i] - right[i]);
                expectedLeft = (side + mid) * 0.5f;
                expectedRight = (mid - side) * 0.5f;
                break;
            }
            // Mode 7 is outside the known modes, and the band must leave both channels exactly as
            // they came in.
            default:
                break;
        }

        // Exact equality: the EQ must do the same float operations in the same order as this
        // reference.
        ASSERT_EQ (l, expectedLeft) << "sample " << i;
        ASSERT_EQ (r, expectedRight) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Modes, KivParametricEqChannelModes,
                          ::testing::Values ((int) EqSetting::stereo, (int) EqSetting::left, (int) EqSetting::right,
                                             (int) EqSetting::mid, (int) EqSetting::side, 7));

TEST (KivParametricEq, MidBandOnAMonoSignalFiltersBothChannelsAlike)
{
    EqRig rig;
    setUpBand (rig.bands.getReference (0), EqSetting::bell, 1000.0f, 9.0f, 1.0f, 0, EqSetting::mid);

    // The lambda gets one input sample and returns the left output, and it checks on every sample
    // that both channels stay identical.
    const double gain = ToneGain::measure ([&rig] (float x) {
                                               float l = x, r = x;
                                               rig.eq->processSample (l, r);
                                               EXPECT_EQ (l, r);
                                               return l;
                                           },
                                           1000.0, rate);
    EXPECT_NEAR (20.0 * std::log10 (gain), 9.0, 0.03);
}

TEST (KivParametricEq, SideBandLeavesAMonoSignalAlone)
{
    EqRig rig;
    setUpBand (rig.bands.getReference (0), EqSetting::bell, 1000.0f, 9.0f, 1.0f, 0, EqSetting::side);

    // A mono input gives L−R = 0, so the band only ever sees silence; (x + x) × 0.5 is exactly x
    // in float, so the output must equal the input bit for bit.
    for (float x : noise (2000, 8))
    {
        float l = x, r = x;
        rig.eq->processSample (l, r);
        ASSERT_EQ (l, x);
        ASSERT_EQ (r, x);
    }
}

//==============================================================================
struct ActivityCase
{
    bool enabled;
    bool on;
};

class KivParametricEqInactiveBand : public ::testing::TestWithParam<ActivityCase> {};

TEST_P (KivParametricEqInactiveBand, LeavesTheSignalUnchanged)
{
    const auto p = GetParam();
    EqRig rig;

    for (auto& band : rig.bands)
    {
        setUpBand (band, EqSetting::bell, 500.0f, 12.0f, 3.0f, 2, EqSetting::stereo);
        band.setEnabled (p.enabled);
        band.setOn (p.on);
    }

    const auto left = noise (2000, 3);
    const auto right = noise (2000, 4);

    for (size_t i = 0; i < left.size(); ++i)
    {
        float l = left[i], r = right[i];
        rig.eq->processSample (l, r);
        ASSERT_EQ (l, left[i]);
        ASSERT_EQ (r, right[i]);
    }
}

// Every combination except both true, so one missing flag is enough to bypass a band, even at 12
// dB gain.
INSTANTIATE_TEST_SUITE_P (Flags, KivParametricEqInactiveBand,
                          ::testing::Values (ActivityCase { true, false }, ActivityCase { false, true }, ActivityCase { false, false }));

TEST (KivParametricEq, FreshBandsLeaveTheSignalUnchanged)
{
    EqRig rig;

    for (float x : noise (1000, 5))
    {
        // Unequal channels, so an untouched band must keep left and right apart rather than pass a
        // mix of them.
        float l = x, r = 0.5f * x;
        rig.eq->processSample (l, r);
        ASSERT_EQ (l, x);
        ASSERT_EQ (r, 0.5f * x);
    }
}

TEST (KivParametricEq, BandsRunInBandOrder)
{
    EqRig rig;
    setUpBand (rig.bands.getReference (0), EqSetting::bell, 300.0f, -6.0f, 2.0f, 0, EqSetting::left);
    // Bands 1, 2 and 4 stay at their defaults and pass through, so only band 0 and then band 3 act
    // on the signal.
    setUpBand (rig.bands.getReference (3), EqSetting::highPass, 2000.0f, 0.0f, 0.7f, 2, EqSetting::mid);
    ReferenceBand first (rig.bands[0]);
    ReferenceBand second (rig.bands[3]);

    const auto left = noise (2000, 6);
    const auto right = noise (2000, 7);

    for (size_t i = 0; i < left.size(); ++i)
    {
        float l = left[i], r = right[i];
        rig.eq->processSample (l, r);

        // Band 0 filters only the left channel; its result then feeds band 3's mid/side split
        // together with the untouched right.
        const float afterFirst = first.mono (left[i]);
        const float mid = second.mono (afterFirst + right[i]);
        const float side = afterFirst - right[i];
        ASSERT_EQ (l, (mid + side) * 0.5f);
        ASSERT_EQ (r, (mid - side) * 0.5f);
    }
}

TEST (KivParametricEq, ResetMakesEveryBandJumpToItsSettings)
{
    EqRig rig;
    auto& band = rig.bands.getReference (2);
    setUpBand (band, EqSetting::bell, 1000.0f, 0.0f, 1.0f, 0, EqSetting::stereo);

    float l = 0.0f, r = 0.0f;
    rig.eq->processSample (l, r);

    // The settings change after the filter has already run once at 0 dB and 1 kHz; after reset and
    // one sample, stage 0 must hold exactly 15 dB and 6 kHz.
    band.setGain (15.0f);
    band.setFrequency (6000.0f);
    rig.eq->reset();
    rig.eq->processSample (l, r);

    const auto& stage = rig.eq->getFilter (2).getStage (0);
    EXPECT_EQ (stage.gainDb, 15.0f);
    EXPECT_EQ (stage.getCutoff(), 6000.0f);
}

TEST (KivParametricEq, SampleRateReachesEveryBand)
{
    EqRig rig;
    // Set after construction; each filter's first stage must report the new rate.
    rig.eq->setSampleRate (96000.0f);

    for (int i = 0; i < rig.eq->getNumFilters(); ++i)
        EXPECT_EQ (rig.eq->getFilter (i).getStage (0).getSampleRate(), 96000.0f);

    // A −12 dB shelf at its own corner gives half its gain, −6 dB, checked at the 96 kHz rate.
    setUpBand (rig.bands.getReference (4), EqSetting::highShelf, 8000.0f, -12.0f, 0.707f, 0, EqSetting::stereo);
    const double gain = ToneGain::measure ([&rig] (float x) {
                                               float l = x, r = x;
                                               rig.eq->processSample (l, r);
                                               return r;
                                           },
                                           8000.0, 96000.0);
    EXPECT_NEAR (20.0 * std::log10 (gain), -6.0, 0.03);
}
} // namespace

//==============================================================================
// An EQ that makes a band's filter when the band is first used, run beside one that made every
// filter up front, through the same calls: the output must be the same bit for bit, whatever rate
// the late filter missed and however the band is first reached.
namespace
{
// One scenario for a band that is switched on partway through the run.
struct LateBandCase
{
    const char* name;
    int band, type, slope, channelMode;
    float firstRate;    // given before any sample; 0 for none (the filters' own 44.1 kHz)
    int rateChangeAt;   // sample of a rate change; -1 for none
    float newRate;
    int switchOnAt;     // sample at which the band is switched on
    bool byRuns;        // prepareRun and processRun over runs of 128, else processSample
    bool noteStart;     // at the switch: buildBandsInUse and reset, as a layer's note start does
};

// Gives GoogleTest a readable name for each case in its failure messages.
void PrintTo (const LateBandCase& c, std::ostream* os) { *os << c.name; }

// Storage for a lazily made EQ, filled with a pattern first: a filter made there must not read
// anything it did not write.
struct FilledSlots
{
    // One filter's worth of raw bytes, aligned so that a BandFilter can be placed at the start of
    // each slot.
    struct alignas (BandFilter) Slot
    {
        std::byte bytes[sizeof (BandFilter)];
    };

    explicit FilledSlots (int count) : slots ((size_t) count)
    {
        // Every byte gets the same non-zero pattern; a filter that read bytes it never wrote would
        // then differ from the one made up front.
        std::memset (static_cast<void*> (slots.data()), 0xa5, slots.size() * sizeof (Slot));
    }

    // The EQ is given the first slot and the size of one slot as the stride to the next.
    ParametricEq::Storage storage() { return { slots[0].bytes, sizeof (Slot) }; }

    std::vector<Slot> slots;
};

class KivParametricEqLateBands : public ::testing::TestWithParam<LateBandCase> {};
} // namespace

TEST_P (KivParametricEqLateBands, SoundsAsABandMadeUpFront)
{
    const auto& c = GetParam();
    constexpr int numSamples = 4096;
    // 4096 samples make 32 runs of 128. The by-runs cases switch on or change rate at 256, 512 or
    // 1024, all multiples of 128, so a run starts exactly there.
    constexpr int run = 128;

    juce::Array<EqSetting> upFrontBands, lateBands;
    upFrontBands.insertMultiple (0, EqSetting(), 5);
    lateBands.insertMultiple (0, EqSetting(), 5);

    // Band 0 plays from the start in both, so the late EQ already has a filter made early.
    for (auto* bands : { &upFrontBands, &lateBands })
        setUpBand (bands->getReference (0), EqSetting::bell, 300.0f, 6.0f, 1.0f, 0, EqSetting::stereo);

    FilledSlots slots (5);
    ParametricEq upFront (upFrontBands);
    // Same bands and the same calls as upFront; only this EQ builds its filters in the slots.
    ParametricEq late (lateBands, slots.storage());

    // With a first rate of 0 neither EQ gets a rate here, so both run at the filters' own default.
    if (c.firstRate > 0.0f)
    {
        upFront.setSampleRate (c.firstRate);
        late.setSampleRate (c.firstRate);
    }

    upFront.reset();
    late.reset();

    auto left = noise (numSamples, 11);
    auto right = noise (numSamples, 12);
    auto lateLeft = left, lateRight = right;

    for (int start = 0; start < numSamples; start += c.byRuns ? run : 1)
    {
        if (start == c.rateChangeAt)
        {
            upFront.setSampleRate (c.newRate);
            late.setSampleRate (c.newRate);
        }

        if (start == c.switchOnAt)
        {
            // Only band 0 has played so far, so the late EQ must not yet have built this band's
            // filter.
            ASSERT_FALSE (late.isBuilt (c.band)) << "the band's filter was made before the band was used";

            for (auto* bands : { &upFrontBands, &lateBands })
                setUpBand (bands->getReference (c.band), c.type, 2000.0f, -9.0f, 3.0f, c.slope, c.channelMode);

            // Mirrors a note start: the late EQ builds the filters for the bands now in use, then
            // both EQs reset.
            if (c.noteStart)
            {
                late.buildBandsInUse();
                upFront.reset();
                late.reset();
            }
        }

        if (c.byRuns)
        {
            // Both EQs must give the same answer, because that answer picks which processRun
            // variant runs for the block.
            const bool upFrontSettled = upFront.prepareRun();
            const bool lateSettled = late.prepareRun();
            ASSERT_EQ (upFrontSettled, lateSettled) << "at sample " << start;

            if (upFrontSettled)
            {
                upFront.processRun<true> (left.data() + start, right.data() + start, run);
                late.processRun<true> (lateLeft.data() + start, lateRight.data() + start, run);
            }
            else
            {
                upFront.processRun (left.data() + start, right.data() + start, run);
                late.processRun (lateLeft.data() + start, lateRight.data() + start, run);
            }
        }
        else
        {
            upFront.processSample (left[(size_t) start], right[(size_t) start]);
            late.processSample (lateLeft[(size_t) start], lateRight[(size_t) start]);
        }
    }

    EXPECT_TRUE (late.isBuilt (c.band));
    // Bands 0 and c.band are the only ones used; 4, or 3 when the case uses 4, must still have no
    // filter.
    EXPECT_FALSE (late.isBuilt (c.band == 4 ? 3 : 4)) << "a band never used got a filter";

    for (size_t i = 0; i < (size_t) numSamples; ++i)
    {
        ASSERT_EQ (lateLeft[i], left[i]) << "left, sample " << i;
        ASSERT_EQ (lateRight[i], right[i]) << "right, sample " << i;
    }

    // The band really filtered: the late band is not a pass-through that happens to agree.
    const auto untouched = noise (numSamples, 11);
    // Seed 11 regenerates the original left input. Starting one run after the switch, 512 filtered
    // samples must differ from it; the furthest case ends at 1500 + 128 + 512 = 2140, inside the
    // 4096 samples.
    EXPECT_NE (std::memcmp (untouched.data() + c.switchOnAt + run, left.data() + c.switchOnAt + run, 512 * sizeof (float)), 0);
}

// The cases cover every channel mode, slopes up to 8 stages, rate changes before and during play,
// no rate at all, run-based processing and note starts.
INSTANTIATE_TEST_SUITE_P (Cases, KivParametricEqLateBands, ::testing::Values (
    LateBandCase { "stereo, 8 stages, made at 48 kHz", 2, EqSetting::highPass, 5, EqSetting::stereo, 48000.0f, -1, 0.0f, 1000, false, false },
    LateBandCase { "left, rate changed before the band is used", 3, EqSetting::lowShelf, 3, EqSetting::left, 44100.0f, 500, 96000.0f, 1500, false, false },
    LateBandCase { "right, rate changed while the band plays", 1, EqSetting::bell, 0, EqSetting::right, 48000.0f, 2000, 88200.0f, 700, false, false },
    LateBandCase { "mid, 6 stages, by runs", 4, EqSetting::lowPass, 4, EqSetting::mid, 96000.0f, -1, 0.0f, 1024, true, false },
    LateBandCase { "side, at a note start", 2, EqSetting::highShelf, 2, EqSetting::side, 32000.0f, -1, 0.0f, 600, false, true },
    LateBandCase { "stereo, no rate ever given", 1, EqSetting::bandPass, 1, EqSetting::stereo, 0.0f, -1, 0.0f, 300, false, false },
    LateBandCase { "stereo, 8 stages, by runs, rate changed first, at a note start", 3, EqSetting::allPass, 5, EqSetting::stereo, 44100.0f, 256, 192000.0f, 512, true, true }));
