/*
 * Tests one EQ band, `EqFilterSimple` over `StateVariableFilter` stages, by its rendered and
 * computed behaviour. `BandRig` owns an `EqSetting` and a filter bound to it, set up as the editor
 * sets a band. `measureDb` drives a fresh rig with a tone through `ToneGain` and returns its gain
 * in dB. The groups cover how each slope maps to a number of stages, checked against Butterworth
 * formulas, and each type's gain at probe frequencies. Further groups cover the editor's drawn
 * curve against the rendered gain, per-stage Qs and the sharing of gain. The rest covers fades,
 * glides and reloads, bypass and finiteness at extreme settings on every supported rate.
 */
#include "engine/dsp/EqFilterSimple.h"
#include "engine/dsp/StateVariableFilter.h"
#include "support/ToneGain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{
using BandFilter = EqFilterSimple<StateVariableFilter>;

// Field order matches the brace-initialisers used by every case: type, frequency, gainDb, q,
// slope, linkwitzRiley. The defaults are a flat 1 kHz bell at Q 1/√2.
struct BandSettings
{
    int type = EqSetting::bell;
    float frequency = 1000.0f;
    float gainDb = 0.0f;
    float q = 0.70710677f;
    int slope = 0;
    bool linkwitzRiley = false;
};

// One band and its filter, set up as the editor would set a band (type first, then the values).
struct BandRig
{
    // Type is set before the other values because a type change restarts the gain from zero;
    // setting it last would undo the gain.
    BandRig (const BandSettings& settings, float sampleRate)
    {
        band.setType (settings.type);
        band.setFrequency (settings.frequency);
        band.setGain (settings.gainDb);
        band.setQ (settings.q);
        band.setSlope (settings.slope);
        band.linkwitzRiley = settings.linkwitzRiley;
        band.setEnabled (true);
        band.setOn (true);
        // Setting the rate marks the band dirty, so the first `process` call picks up all the
        // values set above.
        filter.setSampleRate (sampleRate);
    }

    // `processMono` works on `x` in place, so returning `x` returns the filtered sample.
    float process (float x)
    {
        filter.processMono (x);
        return x;
    }

    EqSetting band;
    // Declared after `band`, so the band exists when the filter is constructed with a reference to
    // it.
    BandFilter filter { band };
};

double measureDb (const BandSettings& settings, double frequency, float sampleRate)
{
    // Each measurement gets its own rig, so fades, glides and filter memory from an earlier probe
    // never reach a later one.
    auto rig = std::make_unique<BandRig> (settings, sampleRate);
    return ToneGain::measureDb ([&rig] (float x) { return rig->process (x); }, frequency, sampleRate);
}

std::vector<float> noise (int numSamples, unsigned int seed = 3)
{
    // The fixed seed gives the same noise on every run; the stability test passes 11 instead of
    // the default 3.
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> samples ((size_t) numSamples);

    for (auto& s : samples)
        s = distribution (generator);

    return samples;
}

double db (double amplitude)
{
    // For example, an amplitude of √0.5 gives about −3.01 dB, the Butterworth level at the cutoff.
    return 20.0 * std::log10 (amplitude);
}

// The Butterworth helpers below use this rate, so they only describe measurements made at 48 kHz.
constexpr float rate = 48000.0f;

// A Butterworth cascade of N poles at the band's default Q, pre-warped to its cutoff.
double butterworthLowPassDb (double frequency, double cutoff, int poles)
{
    // The `tan` ratio applies the bilinear pre-warp. At 48 kHz with cutoff 1000 and probe 2000, w
    // ≈ 0.1317 / 0.0655 ≈ 2.01, so two poles give 1/√(1 + 16.3), about −12.4 dB.
    const double w = std::tan (ToneGain::pi * frequency / rate) / std::tan (ToneGain::pi * cutoff / rate);
    return db (1.0 / std::sqrt (1.0 + std::pow (w, 2.0 * poles)));
}

double butterworthHighPassDb (double frequency, double cutoff, int poles)
{
    // The ratio is inverted, so a high-pass probed an octave below its cutoff gives the same
    // figure as a low-pass probed an octave above.
    const double w = std::tan (ToneGain::pi * cutoff / rate) / std::tan (ToneGain::pi * frequency / rate);
    return db (1.0 / std::sqrt (1.0 + std::pow (w, 2.0 * poles)));
}

//==============================================================================
// Each slope step adds stages: at the band's default Q the cascade is a Butterworth filter of 2, 4,
// 6, 8, 12 or 16 poles, so its response a octave past the cutoff shows how many stages ran.
struct SlopeCase
{
    int slope;
    int poles;
};

class EqFilterSimpleSlopes : public ::testing::TestWithParam<SlopeCase> {};

TEST_P (EqFilterSimpleSlopes, LowPassFallsByItsSlope)
{
    const auto p = GetParam();
    BandSettings settings { EqSetting::lowPass, 1000.0f, 0.0f, 0.70710677f, p.slope };

    // A Butterworth filter of any order is −3.01 dB at its cutoff, and it is flat at 100 Hz, a
    // decade below.
    EXPECT_NEAR (measureDb (settings, 1000.0, rate), db (std::sqrt (0.5)), 0.03);
    EXPECT_NEAR (measureDb (settings, 2000.0, rate), butterworthLowPassDb (2000.0, 1000.0, p.poles), 0.1);
    EXPECT_NEAR (measureDb (settings, 100.0, rate), 0.0, 0.01);
}

TEST_P (EqFilterSimpleSlopes, HighPassFallsByItsSlope)
{
    const auto p = GetParam();
    BandSettings settings { EqSetting::highPass, 2000.0f, 0.0f, 0.70710677f, p.slope };

    EXPECT_NEAR (measureDb (settings, 2000.0, rate), db (std::sqrt (0.5)), 0.03);
    EXPECT_NEAR (measureDb (settings, 1000.0, rate), butterworthHighPassDb (1000.0, 2000.0, p.poles), 0.1);
    EXPECT_NEAR (measureDb (settings, 15000.0, rate), 0.0, 0.01);
}

TEST_P (EqFilterSimpleSlopes, RunsTheStagesOfItsSlope)
{
    const auto p = GetParam();
    BandRig rig ({ EqSetting::lowPass, 1000.0f, 0.0f, 0.70710677f, p.slope }, rate);
    rig.process (0.0f);
    // One sample is processed first so that the filter has read the band; each stage counts for
    // two poles.
    EXPECT_EQ (rig.filter.getNumActiveStages(), p.poles / 2);
}

INSTANTIATE_TEST_SUITE_P (Slopes, EqFilterSimpleSlopes,
                          ::testing::Values (SlopeCase { 0, 2 }, SlopeCase { 1, 4 }, SlopeCase { 2, 6 },
                                             SlopeCase { 3, 8 }, SlopeCase { 4, 12 }, SlopeCase { 5, 16 }));

TEST (EqFilterSimple, SlopesOutsideTheTableRunOneStage)
{
    // Slopes below 0 or past index 5 fall back to a single stage rather than indexing past the
    // table.
    for (int slope : { -1, 6, 100 })
        EXPECT_EQ (BandFilter::stageCountForSlope (slope), 1) << slope;
}

//==============================================================================
// Gain bands: the band gain is shared evenly by the stages, all at the band frequency, so a bell
// still reaches its gain at its frequency and a shelf half its gain at its corner.
struct GainCase
{
    const char* name;
    BandSettings settings;
    double probe;
    double expectedDb;
};

class EqFilterSimpleGains : public ::testing::TestWithParam<GainCase> {};

TEST_P (EqFilterSimpleGains, RenderedGainMatches)
{
    const auto& p = GetParam();
    EXPECT_NEAR (measureDb (p.settings, p.probe, rate), p.expectedDb, 0.03);
}

// Shelves reach half their gain at the corner, for example 4.5 dB of 9. A 6 dB tilt goes to −6 dB
// far below its frequency and +6 dB far above it.
INSTANTIATE_TEST_SUITE_P (
    Bands, EqFilterSimpleGains,
    ::testing::Values (
        GainCase { "bellAtFrequency", { EqSetting::bell, 2500.0f, 12.0f, 1.0f, 0 }, 2500.0, 12.0 },
        GainCase { "bellCutAtFrequency", { EqSetting::bell, 300.0f, -24.0f, 4.0f, 0 }, 300.0, -24.0 },
        GainCase { "bellFourStagesAtFrequency", { EqSetting::bell, 2500.0f, 12.0f, 2.0f, 3 }, 2500.0, 12.0 },
        GainCase { "bellFarAway", { EqSetting::bell, 2500.0f, 12.0f, 2.0f, 0 }, 30.0, 0.0 },
        GainCase { "lowShelfBelow", { EqSetting::lowShelf, 500.0f, 9.0f, 0.707f, 0 }, 10.0, 9.0 },
        GainCase { "lowShelfAtCorner", { EqSetting::lowShelf, 500.0f, 9.0f, 0.707f, 0 }, 500.0, 4.5 },
        GainCase { "lowShelfThreeStagesBelow", { EqSetting::lowShelf, 500.0f, 9.0f, 0.707f, 2 }, 10.0, 9.0 },
        GainCase { "lowShelfThreeStagesAtCorner", { EqSetting::lowShelf, 500.0f, 9.0f, 0.707f, 2 }, 500.0, 4.5 },
        GainCase { "lowShelfAbove", { EqSetting::lowShelf, 500.0f, 9.0f, 0.707f, 0 }, 20000.0, 0.0 },
        GainCase { "highShelfBelow", { EqSetting::highShelf, 3000.0f, -15.0f, 0.707f, 0 }, 20.0, 0.0 },
        GainCase { "highShelfAtCorner", { EqSetting::highShelf, 3000.0f, -15.0f, 0.707f, 0 }, 3000.0, -7.5 },
        GainCase { "highShelfAbove", { EqSetting::highShelf, 500.0f, -15.0f, 0.707f, 0 }, 22000.0, -15.0 },
        GainCase { "highShelfHighQAtCorner", { EqSetting::highShelf, 3000.0f, 10.0f, 8.0f, 0 }, 3000.0, 5.0 },
        GainCase { "tiltBelow", { EqSetting::tilt, 1000.0f, 6.0f, 0.707f, 0 }, 10.0, -6.0 },
        GainCase { "tiltAbove", { EqSetting::tilt, 1000.0f, 6.0f, 0.707f, 0 }, 22000.0, 6.0 },
        GainCase { "bandPassAtCentre", { EqSetting::bandPass, 1000.0f, 0.0f, 3.0f, 0 }, 1000.0, 0.0 },
        GainCase { "allPassAnywhere", { EqSetting::allPass, 1000.0f, 0.0f, 3.0f, 3 }, 1700.0, 0.0 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (EqFilterSimple, NotchRemovesItsFrequency)
{
    // At its own frequency the notch must fall below −60 dB, and it must be flat two decades
    // lower.
    EXPECT_LT (measureDb ({ EqSetting::notch, 1000.0f, 0.0f, 1.0f, 0 }, 1000.0, rate), -60.0);
    EXPECT_NEAR (measureDb ({ EqSetting::notch, 1000.0f, 0.0f, 1.0f, 0 }, 20.0, rate), 0.0, 0.01);
}

TEST (EqFilterSimple, GainIsTheSameAtEverySampleRate)
{
    for (float sampleRate : { 44100.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f })
    {
        // The stages are pre-warped at each rate, so a 5 kHz bell keeps its 10 dB and a low-pass
        // keeps −3.01 dB from 44.1 kHz up to 192 kHz.
        EXPECT_NEAR (measureDb ({ EqSetting::bell, 5000.0f, 10.0f, 1.5f, 1 }, 5000.0, sampleRate), 10.0, 0.03) << sampleRate;
        EXPECT_NEAR (measureDb ({ EqSetting::lowPass, 5000.0f, 0.0f, 0.70710677f, 2 }, 5000.0, sampleRate), db (std::sqrt (0.5)), 0.03) << sampleRate;
    }
}

//==============================================================================
// The curve the editor draws is the analytic response of the stages; it must be what the band
// renders (6 x log2 is the editor's dB).
class EqFilterSimpleResponse : public ::testing::TestWithParam<BandSettings> {};

TEST_P (EqFilterSimpleResponse, MatchesTheRenderedGain)
{
    const auto settings = GetParam();
    BandRig rig (settings, rate);
    rig.process (0.0f);

    for (double probe : { 50.0, 700.0, 1800.0, 2000.0, 2300.0, 9000.0 })
    {
        // The drawn response is in the editor's dB scale, 6 per doubling of amplitude, not
        // 20·log10.
        const float drawn = rig.filter.getResponse ((float) probe);

        if (drawn < -80.0f)
            continue;

        // A separate rig renders the tone, so the rig queried for the curve is not driven by it.
        auto measured = std::make_unique<BandRig> (settings, rate);
        const double amplitude = ToneGain::measure ([&measured] (float x) { return measured->process (x); }, probe, rate);
        // An amplitude of 2 is 6.0 editor dB against 6.02 true dB, which is why `db()` is not used
        // here.
        EXPECT_NEAR (6.0 * std::log2 (amplitude), drawn, 0.05) << "at " << probe << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Bands, EqFilterSimpleResponse,
                          ::testing::Values (BandSettings { EqSetting::bell, 2000.0f, -9.0f, 3.0f, 2 },
                                             BandSettings { EqSetting::lowPass, 2000.0f, 0.0f, 3.0f, 4 },
                                             BandSettings { EqSetting::highPass, 2000.0f, 0.0f, 0.4f, 3, true },
                                             BandSettings { EqSetting::lowShelf, 2000.0f, 8.0f, 5.0f, 1 },
                                             BandSettings { EqSetting::highShelf, 2000.0f, -6.0f, 0.3f, 0 },
                                             BandSettings { EqSetting::bandPass, 2000.0f, 0.0f, 2.0f, 1 },
                                             BandSettings { EqSetting::tilt, 2000.0f, 4.0f, 1.0f, 0 }));

//==============================================================================
// Per-stage Qs: bells and notches use the band Q everywhere; shelves and tilt first flatten a high
// Q; paired cascades take fixed Qs; other cascades take Butterworth pole Qs whose last (most
// resonant) stage follows the band Q.
struct StageQCase
{
    const char* name;
    BandSettings settings;
    std::vector<float> expectedQs;
};

class EqFilterSimpleStageQs : public ::testing::TestWithParam<StageQCase> {};

TEST_P (EqFilterSimpleStageQs, StagesGetTheirQs)
{
    const auto& p = GetParam();
    BandRig rig (p.settings, rate);
    rig.process (0.0f);

    // `ASSERT` stops the test before the loop can ask for stages that are not active.
    ASSERT_EQ (rig.filter.getNumActiveStages(), (int) p.expectedQs.size());

    for (size_t i = 0; i < p.expectedQs.size(); ++i)
        EXPECT_NEAR (rig.filter.getStage ((int) i).getQ(), p.expectedQs[i], 1.0e-4f) << "stage " << i;
}

// `c` is the last stage's Butterworth Q at the default Q. Above q = 1/√2 the Q is interpolated so
// that 1/√2 gives `c` and 40 gives 40: 39.29 × 1.018 − 39.29 × 0.02545 × c + c ≈ 40. Below it the
// Q is linear, and at 1/√2 it gives 1.2728 × 0.7071 + 0.1 = 1, again `c`.
float lastButterworthStageQ (float c, float q)
{
    return std::sqrt (2.0f) * q > 1.0f ? c * ((q - 0.70710677f) * (1.0179958f / c - 0.025449896f) + 1.0f)
                                       : c * (1.2727921f * q + 0.1f);
}

// This map keeps 1/√2 in place (0.0582 + 0.6489 ≈ 0.7071) and pulls high Qs down: 4 gives about
// 0.978, 10 about 1.472.
float flattenedShelfQ (float q)
{
    return 0.08232233f * q + 0.6488961f;
}

// Paired cascades repeat each fixed Q twice, so slope 5 gives eight stages of four Qs whatever the
// band Q.
INSTANTIATE_TEST_SUITE_P (
    Bands, EqFilterSimpleStageQs,
    ::testing::Values (
        StageQCase { "bellEveryStage", { EqSetting::bell, 1000.0f, 6.0f, 3.0f, 2 }, { 3.0f, 3.0f, 3.0f } },
        StageQCase { "lowPassSingleStage", { EqSetting::lowPass, 1000.0f, 0.0f, 2.0f, 0 }, { 2.0f } },
        StageQCase { "lowPassButterworthAtDefaultQ", { EqSetting::lowPass, 1000.0f, 0.0f, 0.70710677f, 1 }, { 0.541196f, 1.306563f } },
        StageQCase { "lowPassResonant", { EqSetting::lowPass, 1000.0f, 0.0f, 2.0f, 3 },
                     { 0.509796f, 0.601345f, 0.899976f, lastButterworthStageQ (2.562915f, 2.0f) } },
        StageQCase { "highPassDamped", { EqSetting::highPass, 1000.0f, 0.0f, 0.5f, 2 },
                     { 0.517638f, 0.707107f, lastButterworthStageQ (1.931852f, 0.5f) } },
        StageQCase { "highPassHighestQ", { EqSetting::highPass, 1000.0f, 0.0f, 40.0f, 5 },
                     { 0.502419f, 0.522499f, 0.566944f, 0.646822f, 0.788155f, 1.060678f, 1.722447f, lastButterworthStageQ (5.101149f, 40.0f) } },
        StageQCase { "pairedIgnoresTheBandQ", { EqSetting::lowPass, 1000.0f, 0.0f, 5.0f, 2, true }, { 0.518f, 0.707f, 1.932f } },
        StageQCase { "pairedSteepest", { EqSetting::bandPass, 1000.0f, 0.0f, 5.0f, 5, true },
                     { 0.51f, 0.51f, 0.601f, 0.601f, 0.898f, 0.898f, 2.563f, 2.563f } },
        StageQCase { "lowShelfFlattened", { EqSetting::lowShelf, 1000.0f, 3.0f, 4.0f, 0 }, { flattenedShelfQ (4.0f) } },
        StageQCase { "lowShelfLowQKept", { EqSetting::lowShelf, 1000.0f, 3.0f, 0.4f, 0 }, { 0.4f } },
        StageQCase { "highShelfFlattenedCascade", { EqSetting::highShelf, 1000.0f, 3.0f, 10.0f, 1 },
                     { 0.541196f, lastButterworthStageQ (1.306563f, flattenedShelfQ (10.0f)) } },
        StageQCase { "tiltFlattened", { EqSetting::tilt, 1000.0f, 3.0f, 2.0f, 0 }, { flattenedShelfQ (2.0f) } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (EqFilterSimple, HighestQStaysAtTheBandQ)
{
    // The last-stage formula maps the band's highest Q onto itself for every cascade.
    for (float c : { 1.306563f, 1.931852f, 2.562915f, 3.830649f, 5.101149f })
        EXPECT_NEAR (lastButterworthStageQ (c, 40.0f), 40.0f, 0.05f) << c;
}

TEST (EqFilterSimple, BandGainIsSharedEvenlyByTheStages)
{
    BandRig rig ({ EqSetting::bell, 1000.0f, 12.0f, 1.0f, 3 }, rate);
    rig.process (0.0f);

    ASSERT_EQ (rig.filter.getNumActiveStages(), 4);

    for (int i = 0; i < 4; ++i)
    {
        // 12 dB over four stages is 3 dB each; `gainA` is 10^(3/40) ≈ 1.090, the per-stage
        // amplitude factor.
        EXPECT_EQ (rig.filter.getStage (i).gainDb, 3.0f);
        EXPECT_TRUE (rig.filter.getStage (i).enabled);
        EXPECT_NEAR (rig.filter.getStage (i).gainA, std::pow (10.0, 3.0 / 40.0), 1.0e-4);
    }
}

TEST (EqFilterSimple, GainScaleAndOffsetApplyWithinTheGainLimits)
{
    // A scale of 0.5 halves 10 dB to 5.
    BandRig scaled ({ EqSetting::bell, 1000.0f, 10.0f, 1.0f, 0 }, rate);
    scaled.band.gainScale = 0.5f;
    scaled.process (0.0f);
    EXPECT_EQ (scaled.filter.getStage (0).gainDb, 5.0f);

    // An offset of 20 takes 30 dB to 50, which is held at 36 dB; shared by the two stages of slope
    // 1, that gives 18 dB each.
    BandRig offset ({ EqSetting::bell, 1000.0f, 30.0f, 1.0f, 1 }, rate);
    offset.band.gainOffset = 20.0f;
    offset.process (0.0f);
    EXPECT_EQ (offset.filter.getStage (0).gainDb, 18.0f);
}

TEST (EqFilterSimple, TooSmallQStandsForTheBandQ)
{
    BandRig rig ({ EqSetting::bell, 1000.0f, 6.0f, 2.5f, 0 }, rate);
    // A Q of zero stands for the band's own Q of 2.5, not for a stage of zero Q.
    rig.filter.applyGainFrequencyQ (6.0f, 1000.0f, 0.0f);
    EXPECT_EQ (rig.filter.getStage (0).getQ(), 2.5f);
}

//==============================================================================
TEST (EqFilterSimple, InputFadesInWhenFirstProcessedAndAfterASlopeChange)
{
    // A bell at 0 dB is transparent, so the output shows the fade itself.
    BandRig rig ({ EqSetting::bell, 1000.0f, 0.0f, 1.0f, 0 }, 44100.0f);
    // The fade rises by 100/44100 per sample, so it reaches full level after 441 samples, 10 ms at
    // 44.1 kHz.
    const float step = 100.0f / 44100.0f;

    EXPECT_NEAR (rig.process (1.0f), step, 1.0e-6f);
    EXPECT_NEAR (rig.process (1.0f), 2.0f * step, 1.0e-6f);

    for (int i = 0; i < 439; ++i)
        rig.process (1.0f);

    EXPECT_EQ (rig.process (1.0f), 1.0f); // 10 ms in

    // A slope change restarts the fade from its first step, because the number of stages changes.
    rig.band.setSlope (1);
    EXPECT_NEAR (rig.process (1.0f), step, 1.0e-6f);
}

TEST (EqFilterSimple, SwitchingTheBandOffAndOnDoesNotFadeAgain)
{
    BandRig rig ({ EqSetting::bell, 1000.0f, 0.0f, 1.0f, 0 }, 44100.0f);

    for (int i = 0; i < 1000; ++i)
        rig.process (1.0f);

    // While the band is off the input passes unchanged, and switching it back on resumes at full
    // level with no new fade.
    rig.band.setOn (false);
    EXPECT_EQ (rig.process (0.25f), 0.25f);
    rig.band.setOn (true);
    EXPECT_EQ (rig.process (1.0f), 1.0f);
}

TEST (EqFilterSimple, EditsGlideToTheirTarget)
{
    BandRig rig ({ EqSetting::bell, 1000.0f, 0.0f, 1.0f, 0 }, 44100.0f);
    rig.process (0.0f);

    // One sample after the edit, the gain is under 1 dB of the 12 and the cutoff is under 1100 Hz
    // of the 4000. After a second of samples both sit exactly on target.
    rig.band.setGain (12.0f);
    rig.band.setFrequency (4000.0f);
    rig.process (0.0f);

    const auto& stage = rig.filter.getStage (0);
    EXPECT_GT (stage.gainDb, 0.0f);
    EXPECT_LT (stage.gainDb, 1.0f);
    EXPECT_GT (stage.getCutoff(), 1000.0f);
    EXPECT_LT (stage.getCutoff(), 1100.0f);

    for (int i = 0; i < 44100; ++i)
        rig.process (0.0f);

    EXPECT_EQ (stage.gainDb, 12.0f);
    EXPECT_EQ (stage.getCutoff(), 4000.0f);
}

TEST (EqFilterSimple, TypeChangeRestartsTheGainFromZero)
{
    BandRig rig ({ EqSetting::bell, 1000.0f, 12.0f, 1.0f, 0 }, 44100.0f);

    for (int i = 0; i < 1000; ++i)
        rig.process (0.0f);

    ASSERT_EQ (rig.filter.getStage (0).gainDb, 12.0f);

    // The new type starts from 0 dB and glides up from there, instead of inheriting the bell's 12
    // dB.
    rig.band.setType (EqSetting::lowShelf);
    rig.process (0.0f);
    EXPECT_LT (rig.filter.getStage (0).gainDb, 0.1f);
}

TEST (EqFilterSimple, ReloadJumpsToTheBandSettings)
{
    BandRig rig ({ EqSetting::bell, 1000.0f, 0.0f, 1.0f, 0 }, 44100.0f);
    rig.process (0.0f);

    rig.band.setGain (-20.0f);
    rig.band.setQ (6.0f);
    // After `reload`, the very next sample already uses the new gain and Q, with no glide.
    rig.filter.reload();
    rig.process (0.0f);

    EXPECT_EQ (rig.filter.getStage (0).gainDb, -20.0f);
    EXPECT_EQ (rig.filter.getStage (0).getQ(), 6.0f);
}

TEST (EqFilterSimple, SampleRateChangeMarksTheBandDirty)
{
    BandRig rig ({ EqSetting::bell, 1000.0f, 3.0f, 1.0f, 0 }, 44100.0f);
    rig.process (0.0f);
    ASSERT_FALSE (rig.band.dirty.load());

    // The new rate reaches the stages at once, and the dirty flag makes the next `process` call
    // recompute from the band.
    rig.filter.setSampleRate (96000.0f);
    EXPECT_TRUE (rig.band.dirty.load());
    EXPECT_EQ (rig.filter.getStage (0).getSampleRate(), 96000.0f);
}

//==============================================================================
TEST (EqFilterSimple, InactiveBandLeavesTheSignalUnchanged)
{
    // Each pair has the band not both enabled and on; all of them must pass the signal bit for
    // bit.
    for (auto [enabled, on] : { std::pair { true, false }, std::pair { false, true }, std::pair { false, false } })
    {
        BandRig rig ({ EqSetting::lowPass, 200.0f, 0.0f, 4.0f, 3 }, rate);
        rig.band.setEnabled (enabled);
        rig.band.setOn (on);

        for (float x : noise (500))
        {
            // The stereo path is checked alongside the mono one, with the right channel inverted
            // so that a swapped channel would show.
            float left = x, right = -x;
            rig.filter.processStereo (left, right);
            ASSERT_EQ (left, x);
            ASSERT_EQ (right, -x);
            ASSERT_EQ (rig.process (x), x);
        }
    }
}

TEST (EqFilterSimple, CutBypassLeavesOnlyCutsUnchanged)
{
    for (int type : { EqSetting::lowPass, EqSetting::highPass, EqSetting::notch })
    {
        BandRig rig ({ type, 1000.0f, 0.0f, 2.0f, 0 }, rate);
        // `cutBypass` passes the low-pass, the high-pass and the notch unchanged, while a boosted
        // bell must still change some sample.
        rig.band.cutBypass = true;

        for (float x : noise (500))
            ASSERT_EQ (rig.process (x), x) << "type " << type;
    }

    BandRig bell ({ EqSetting::bell, 1000.0f, 12.0f, 2.0f, 0 }, rate);
    bell.band.cutBypass = true;
    bool anyChanged = false;

    for (float x : noise (500))
        anyChanged = anyChanged || bell.process (x) != x;

    EXPECT_TRUE (anyChanged);
}

TEST (EqFilterSimple, UnknownTypeStaysFinite)
{
    // Type 12 is none of the types named above, and the output must still stay finite.
    BandRig rig ({ 12, 1000.0f, 0.0f, 2.0f, 0 }, rate);

    for (float x : noise (500))
        ASSERT_TRUE (std::isfinite (rig.process (x)));
}

//==============================================================================
// Extreme settings at every supported rate: cutoffs above half the rate, the lowest and highest Q,
// the largest gains and the steepest slopes must never turn into NaN or infinity.
struct ExtremeCase
{
    float sampleRate;
    int type;
};

class EqFilterSimpleStability : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P (EqFilterSimpleStability, ExtremeSettingsStayFinite)
{
    const auto p = GetParam();
    const auto input = noise (2048, 11);

    // The frequencies run from 10 Hz to just under half the rate, plus 30 kHz, which is above half
    // of 44.1 and 48 kHz.
    for (float frequency : { 10.0f, p.sampleRate * 0.499f, 30000.0f })
        for (float q : { 0.025f, 40.0f })
            for (float gainDb : { -36.0f, 36.0f })
                for (int slope : { 0, 3, 5 })
                    for (bool paired : { false, true })
                    {
                        BandRig rig ({ p.type, frequency, gainDb, q, slope, paired }, p.sampleRate);
                        float peak = 0.0f;

                        for (size_t i = 0; i < input.size(); ++i)
                        {
                            // The first sample is a unit impulse so that resonances are excited at
                            // once, then the noise follows.
                            const float y = rig.process (i == 0 ? 1.0f : input[i]);
                            ASSERT_TRUE (std::isfinite (y)) << "f " << frequency << " q " << q << " gain " << gainDb << " slope " << slope;
                            peak = std::max (peak, std::abs (y));
                        }

                        // Besides finiteness, the peak must stay below 1e4, so a filter that grows
                        // without bound but has not yet overflowed still fails.
                        EXPECT_LT (peak, 1.0e4f) << "f " << frequency << " q " << q << " gain " << gainDb << " slope " << slope;
                    }
}

std::vector<ExtremeCase> extremeCases()
{
    std::vector<ExtremeCase> cases;

    // The loop runs every type value from bell to allPass inclusive, at each of the six rates.
    for (float sampleRate : { 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f })
        for (int type = EqSetting::bell; type <= EqSetting::allPass; ++type)
            cases.push_back ({ sampleRate, type });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (RatesAndTypes, EqFilterSimpleStability, ::testing::ValuesIn (extremeCases()));
} // namespace
