#include "engine/dsp/EqFilterSimple.h"
#include "engine/dsp/KivParametricEq.h"
#include "engine/dsp/StateVariableFilter.h"
#include "support/ToneGain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using BandFilter = EqFilterSimple<StateVariableFilter>;
using ParametricEq = KivParametricEq<BandFilter>;

constexpr float rate = 44100.0f;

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
    explicit ReferenceBand (const EqSetting& settings)
    {
        band.copySettingsFrom (settings);
        filter.setSampleRate (rate);
    }

    float mono (float x)
    {
        filter.processMono (x);
        return x;
    }

    EqSetting band;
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
            default:
                break;
        }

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

INSTANTIATE_TEST_SUITE_P (Flags, KivParametricEqInactiveBand,
                          ::testing::Values (ActivityCase { true, false }, ActivityCase { false, true }, ActivityCase { false, false }));

TEST (KivParametricEq, FreshBandsLeaveTheSignalUnchanged)
{
    EqRig rig;

    for (float x : noise (1000, 5))
    {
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
    setUpBand (rig.bands.getReference (3), EqSetting::highPass, 2000.0f, 0.0f, 0.7f, 2, EqSetting::mid);
    ReferenceBand first (rig.bands[0]);
    ReferenceBand second (rig.bands[3]);

    const auto left = noise (2000, 6);
    const auto right = noise (2000, 7);

    for (size_t i = 0; i < left.size(); ++i)
    {
        float l = left[i], r = right[i];
        rig.eq->processSample (l, r);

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
    rig.eq->setSampleRate (96000.0f);

    for (int i = 0; i < rig.eq->getNumFilters(); ++i)
        EXPECT_EQ (rig.eq->getFilter (i).getStage (0).getSampleRate(), 96000.0f);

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
