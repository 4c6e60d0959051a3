/*
 * Checks a state-variable filter by rendering test tones through it and comparing the measured
 * gain with closed-form figures from its analog prototype, and with the filter's own getResponse.
 * It also checks the edge cases: zero gain, cutoffs out of range, unknown modes, changes of sample
 * rate, stereo state, reset and stability at extreme settings. makeFilter sets up every filter in
 * one order: the gain fields are written directly, then the sample rate is set, then setFilter is
 * called. measureDb takes the filter by value, so each measurement runs on its own copy and the
 * caller's filter keeps its state.
 */
#include "engine/dsp/StateVariableFilter.h"
#include "support/ToneGain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
using Mode = StateVariableFilter::Mode;

// Builds a filter in a fixed order. The gain fields are written before setFilter, so the tuning
// sees the test's gain. The sample rate is also set before setFilter, so the tuning is done at the
// test's rate.
StateVariableFilter makeFilter (int mode, float cutoff, float q, float gainDb, float sampleRate)
{
    StateVariableFilter filter;
    // gainA is 10^(gainDb/40), the square root of the linear amplitude gain. For 12 dB it is
    // 10^0.3, about 1.995, and sqrtGainA is the root of that, about 1.413. At 0 dB both are
    // exactly 1.
    filter.gainA = (float) std::pow (10.0, gainDb / 40.0);
    filter.sqrtGainA = std::sqrt (filter.gainA);
    filter.gainDb = gainDb;
    filter.setSampleRate (sampleRate);
    filter.setFilter (cutoff, q, mode);
    return filter;
}

// The filter is a by-value parameter, so the tone runs through a private copy. The lambda
// processes the sample in place and returns the result, which is the shape ToneGain expects.
double measureDb (StateVariableFilter filter, double frequency)
{
    return ToneGain::measureDb ([&filter] (float x) { filter.processMono (x); return x; },
                                frequency, filter.getSampleRate());
}

// Converts an amplitude ratio to decibels. For example, 0.70710677 gives about -3.01 dB and 4
// gives about 12.04 dB.
double db (double amplitude)
{
    return 20.0 * std::log10 (amplitude);
}

// Fills the buffer with uniform noise in [-1, 1) from a Mersenne Twister with a fixed seed. Runs
// therefore repeat bit for bit, and a different seed gives an unrelated signal, such as a second
// channel.
std::vector<float> noise (int numSamples, unsigned int seed = 1)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> samples ((size_t) numSamples);

    for (auto& s : samples)
        s = distribution (generator);

    return samples;
}

//==============================================================================
// The filter is its analog prototype (lp = 1 / (s^2 + k s + 1), bp = s / (s^2 + k s + 1), output
// m0 x + m1 bp + m2 lp) under the bilinear map pre-warped to the cutoff: a probe at f sees the
// prototype at s = j tan(pi f / fs) / tan(pi fc / fs). At the cutoff itself s = j, which gives the
// Q for low- and high-pass, the full gain for a bell and half the gain in dB for shelves.
constexpr double testRate = 48000.0;

// Gives the prototype frequency that the bilinear map assigns to a probe, normalised so the cutoff
// lands on 1. At 48 kHz, a 2000 Hz probe against a 1000 Hz cutoff gives tan(0.1309) /
// tan(0.06545), which is about 0.13165 / 0.06554, or about 2.009.
double warped (double frequency, double cutoff)
{
    return std::tan (ToneGain::pi * frequency / testRate) / std::tan (ToneGain::pi * cutoff / testRate);
}

// |1 / (1 - w^2 + j w/q)| in dB. At w = 1 the real part vanishes and the denominator is 1/q, so
// the gain at the cutoff is q. That is why the at-cutoff rows expect db(q).
double prototypeLowPassDb (double frequency, double cutoff, double q)
{
    const double w = warped (frequency, cutoff);
    return db (1.0 / std::hypot (1.0 - w * w, w / q));
}

// The numerator w^2 is |s^2| on the imaginary axis. At the cutoff it is 1, so the high pass also
// peaks at q there.
double prototypeHighPassDb (double frequency, double cutoff, double q)
{
    const double w = warped (frequency, cutoff);
    return db (w * w / std::hypot (1.0 - w * w, w / q));
}

// The numerator is w/q, not w. The peak at w = 1 is then (1/q) / (1/q) = 1, or 0 dB, for any Q,
// which is what bandPassAtCentre expects.
double prototypeBandPassDb (double frequency, double cutoff, double q)
{
    const double w = warped (frequency, cutoff);
    return db ((w / q) / std::hypot (1.0 - w * w, w / q));
}

// One parameterised case: the filter settings, the probe frequency, the expected gain in dB and
// the allowed error. The name becomes the test's name through the instantiation's name lambda.
struct KeyFigure
{
    const char* name;
    int mode;
    float cutoff;
    float q;
    float gainDb;
    double probe;
    double expectedDb;
    double toleranceDb;
};

class StateVariableFilterKeyFigures : public ::testing::TestWithParam<KeyFigure> {};

// Each case gets a new filter at testRate, so no case inherits state from another.
TEST_P (StateVariableFilterKeyFigures, RenderedGainMatchesThePrototype)
{
    const auto p = GetParam();
    const auto filter = makeFilter (p.mode, p.cutoff, p.q, p.gainDb, (float) testRate);
    EXPECT_NEAR (measureDb (filter, p.probe), p.expectedDb, p.toleranceDb);
}

// 1/sqrt(2) as a float. A low or high pass with this Q is down about 3.01 dB at its cutoff.
constexpr float butterworthQ = 0.70710677f;

// Rows that probe at the cutoff use exact values: q, 0 dB, the full bell gain, half the shelf
// gain, or 0 dB for tilt. Far-off rows use the prototype formulas. Rows several octaves away get a
// wider tolerance of 0.05 dB, where bilinear warping makes the slope steep. Tilt is expected to
// span from -gain below to +gain above, through 0 dB at the centre.
INSTANTIATE_TEST_SUITE_P (
    Modes, StateVariableFilterKeyFigures,
    ::testing::Values (
        KeyFigure { "lowPassAtCutoffButterworth", Mode::lowPass, 1000.0f, butterworthQ, 0.0f, 1000.0, db (butterworthQ), 0.02 },
        KeyFigure { "lowPassAtCutoffQ4", Mode::lowPass, 1000.0f, 4.0f, 0.0f, 1000.0, db (4.0), 0.02 },
        KeyFigure { "lowPassFarBelow", Mode::lowPass, 2000.0f, butterworthQ, 0.0f, 20.0, prototypeLowPassDb (20.0, 2000.0, butterworthQ), 0.01 },
        KeyFigure { "lowPassFourOctavesAbove", Mode::lowPass, 500.0f, butterworthQ, 0.0f, 8000.0, prototypeLowPassDb (8000.0, 500.0, butterworthQ), 0.05 },
        KeyFigure { "highPassAtCutoffButterworth", Mode::highPass, 1000.0f, butterworthQ, 0.0f, 1000.0, db (butterworthQ), 0.02 },
        KeyFigure { "highPassAtCutoffQ4", Mode::highPass, 1000.0f, 4.0f, 0.0f, 1000.0, db (4.0), 0.02 },
        KeyFigure { "highPassFourOctavesBelow", Mode::highPass, 4000.0f, butterworthQ, 0.0f, 250.0, prototypeHighPassDb (250.0, 4000.0, butterworthQ), 0.05 },
        KeyFigure { "highPassFarAbove", Mode::highPass, 100.0f, butterworthQ, 0.0f, 15000.0, prototypeHighPassDb (15000.0, 100.0, butterworthQ), 0.01 },
        KeyFigure { "bandPassAtCentre", Mode::bandPass, 3000.0f, 5.0f, 0.0f, 3000.0, 0.0, 0.02 },
        KeyFigure { "bandPassDecadeBelow", Mode::bandPass, 3000.0f, 5.0f, 0.0f, 300.0, prototypeBandPassDb (300.0, 3000.0, 5.0), 0.05 },
        KeyFigure { "notchFarAway", Mode::notch, 1000.0f, 1.0f, 0.0f, 20.0, 0.0, 0.01 },
        KeyFigure { "allPassAtCentre", Mode::allPass, 1000.0f, 0.5f, 0.0f, 1000.0, 0.0, 0.01 },
        KeyFigure { "allPassElsewhere", Mode::allPass, 1000.0f, 0.5f, 0.0f, 7000.0, 0.0, 0.01 },
        KeyFigure { "bellBoostAtCentre", Mode::bell, 2000.0f, 1.0f, 12.0f, 2000.0, 12.0, 0.02 },
        KeyFigure { "bellCutAtCentre", Mode::bell, 2000.0f, 3.0f, -18.0f, 2000.0, -18.0, 0.02 },
        KeyFigure { "bellFarAway", Mode::bell, 2000.0f, 3.0f, -18.0f, 20.0, 0.0, 0.01 },
        KeyFigure { "lowShelfBelow", Mode::lowShelf, 1000.0f, butterworthQ, 9.0f, 10.0, 9.0, 0.02 },
        KeyFigure { "lowShelfAtCorner", Mode::lowShelf, 1000.0f, butterworthQ, 9.0f, 1000.0, 4.5, 0.02 },
        KeyFigure { "lowShelfAtCornerHighQ", Mode::lowShelf, 1000.0f, 3.0f, -12.0f, 1000.0, -6.0, 0.02 },
        KeyFigure { "lowShelfAbove", Mode::lowShelf, 1000.0f, butterworthQ, 9.0f, 20000.0, 0.0, 0.02 },
        KeyFigure { "highShelfBelow", Mode::highShelf, 1000.0f, butterworthQ, -10.0f, 10.0, 0.0, 0.02 },
        KeyFigure { "highShelfAtCorner", Mode::highShelf, 1000.0f, butterworthQ, -10.0f, 1000.0, -5.0, 0.02 },
        KeyFigure { "highShelfAbove", Mode::highShelf, 1000.0f, butterworthQ, -10.0f, 20000.0, -10.0, 0.02 },
        KeyFigure { "tiltBelow", Mode::tilt, 1000.0f, butterworthQ, 6.0f, 10.0, -6.0, 0.02 },
        KeyFigure { "tiltAtCentre", Mode::tilt, 1000.0f, butterworthQ, 6.0f, 1000.0, 0.0, 0.02 },
        KeyFigure { "tiltAbove", Mode::tilt, 1000.0f, butterworthQ, 6.0f, 20000.0, 6.0, 0.02 }),
    [] (const auto& info) { return std::string (info.param.name); });

// The prototype notch has a zero at its centre. A tone there must come out at least 60 dB down, so
// this is an upper bound rather than an exact figure.
TEST (StateVariableFilter, NotchRemovesItsCentre)
{
    const auto filter = makeFilter (Mode::notch, 1000.0f, 1.0f, 0.0f, (float) testRate);
    EXPECT_LT (measureDb (filter, 1000.0), -60.0);
}

//==============================================================================
// The analytic response (which the editor draws) against what the filter renders, for every mode.
struct ResponseCase
{
    int mode;
    float gainDb;
    float q;
};

class StateVariableFilterResponse : public ::testing::TestWithParam<ResponseCase> {};

TEST_P (StateVariableFilterResponse, MatchesTheRenderedGain)
{
    const auto p = GetParam();
    const auto filter = makeFilter (p.mode, 1500.0f, p.q, p.gainDb, 44100.0f);

    for (double probe : { 40.0, 400.0, 1200.0, 1500.0, 1900.0, 6000.0, 18000.0 })
    {
        const double expected = std::abs (filter.getResponse (probe));
        // The lambda holds its own mutable copy of the filter. Each probe therefore starts from
        // the filter's initial state, while the const filter itself stays unchanged.
        const double measured = ToneGain::measure ([f = filter] (float x) mutable { f.processMono (x); return x; },
                                                   probe, 44100.0);
        EXPECT_NEAR (measured, expected, 1.0e-4 + 2.0e-3 * expected) << "mode " << p.mode << " at " << probe << " Hz";
    }
}

// One case per mode, including peak, which the key-figure table does not cover. Q runs from 0.3 to
// 6, and the gains are both boosts and cuts.
INSTANTIATE_TEST_SUITE_P (AllModes, StateVariableFilterResponse,
                          ::testing::Values (ResponseCase { Mode::bell, 9.0f, 2.0f },
                                             ResponseCase { Mode::lowShelf, -7.0f, 1.5f },
                                             ResponseCase { Mode::lowPass, 0.0f, 6.0f },
                                             ResponseCase { Mode::highShelf, 11.0f, 0.5f },
                                             ResponseCase { Mode::highPass, 0.0f, 0.3f },
                                             ResponseCase { Mode::notch, 0.0f, 2.0f },
                                             ResponseCase { Mode::bandPass, 0.0f, 1.0f },
                                             ResponseCase { Mode::peak, 0.0f, 3.0f },
                                             ResponseCase { Mode::allPass, 0.0f, 0.8f },
                                             ResponseCase { Mode::tilt, -4.0f, 0.7f }));

//==============================================================================
TEST (StateVariableFilter, ZeroGainLeavesTheGainModesFlat)
{
    // With 0 dB the gain terms are exactly 1, so each gain-based mode must give back every input
    // sample bit for bit. That is why the check is ASSERT_EQ and not a tolerance.
    const auto input = noise (2000);

    for (int mode : { Mode::bell, Mode::lowShelf, Mode::highShelf, Mode::tilt })
    {
        auto filter = makeFilter (mode, 800.0f, 2.0f, 0.0f, 44100.0f);

        for (float x : input)
        {
            float y = x;
            filter.processMono (y);
            ASSERT_EQ (y, x) << "mode " << mode;
        }
    }
}

// 30 kHz lies above the 22.05 kHz Nyquist frequency of 44.1 kHz. It must render exactly as a
// cutoff of 22050 Hz does, and the output must stay finite.
TEST (StateVariableFilter, CutoffAboveHalfTheRateActsAsHalfTheRate)
{
    auto clamped = makeFilter (Mode::lowPass, 30000.0f, 0.9f, 0.0f, 44100.0f);
    auto atNyquist = makeFilter (Mode::lowPass, 22050.0f, 0.9f, 0.0f, 44100.0f);

    for (float x : noise (2000))
    {
        float a = x, b = x;
        clamped.processMono (a);
        atNyquist.processMono (b);
        ASSERT_EQ (a, b);
        ASSERT_TRUE (std::isfinite (a));
    }
}

// A cutoff of -50 Hz must act as a cutoff at zero. The high pass passes the input unchanged, the
// low pass outputs zero, and getResponse agrees with a magnitude of exactly 1 at 1000 Hz.
TEST (StateVariableFilter, NegativeCutoffPassesTheDirectPathOnly)
{
    auto highPass = makeFilter (Mode::highPass, -50.0f, 0.7f, 0.0f, 48000.0f);
    auto lowPass = makeFilter (Mode::lowPass, -50.0f, 0.7f, 0.0f, 48000.0f);

    for (float x : noise (500))
    {
        float h = x, l = x;
        highPass.processMono (h);
        lowPass.processMono (l);
        ASSERT_EQ (h, x);
        ASSERT_EQ (l, 0.0f);
    }

    EXPECT_EQ (std::abs (highPass.getResponse (1000.0)), 1.0);
}

// Mode numbers 10 and -1 are treated as unknown here. setFilter with such a mode must leave the
// mode, cutoff and Q as they were, so the output matches a reference that was never retuned.
TEST (StateVariableFilter, UnknownModeKeepsThePreviousTuning)
{
    auto filter = makeFilter (Mode::lowPass, 1000.0f, 0.7f, 0.0f, 44100.0f);
    auto reference = makeFilter (Mode::lowPass, 1000.0f, 0.7f, 0.0f, 44100.0f);
    filter.setFilter (5000.0f, 3.0f, 10);
    filter.setFilter (5000.0f, 3.0f, -1);

    EXPECT_EQ (filter.getMode(), Mode::lowPass);

    for (float x : noise (500))
    {
        float a = x, b = x;
        filter.processMono (a);
        reference.processMono (b);
        ASSERT_EQ (a, b);
    }
}

// After switching from 44.1 kHz to 96 kHz, the 1000 Hz cutoff must still show the Butterworth -3
// dB point. Rates of zero and below must be ignored, leaving 96000.
TEST (StateVariableFilter, SampleRateChangeRetunesToTheSameCutoff)
{
    auto filter = makeFilter (Mode::lowPass, 1000.0f, 0.70710677f, 0.0f, 44100.0f);
    filter.setSampleRate (96000.0f);
    EXPECT_NEAR (measureDb (filter, 1000.0), db (0.70710677), 0.02);

    filter.setSampleRate (0.0f);
    filter.setSampleRate (-48000.0f);
    EXPECT_EQ (filter.getSampleRate(), 96000.0f);
}

// Copies taken before any processing hold the same tuning and state. processStereo must give each
// channel exactly what a separate mono filter gives, which shows the two channels never share
// state.
TEST (StateVariableFilter, StereoChannelsKeepSeparateStates)
{
    auto stereo = makeFilter (Mode::bandPass, 700.0f, 4.0f, 0.0f, 44100.0f);
    auto leftOnly = stereo;
    auto rightOnly = stereo;
    const auto left = noise (1000, 1);
    const auto right = noise (1000, 2);

    for (size_t i = 0; i < left.size(); ++i)
    {
        float frame[2] { left[i], right[i] };
        float l = left[i], r = right[i];
        stereo.processStereo (frame);
        leftOnly.processMono (l);
        rightOnly.processMono (r);
        ASSERT_EQ (frame[0], l);
        ASSERT_EQ (frame[1], r);
    }
}

// The copy taken before any processing is the reference for the freshly reset state. After 300
// samples of a resonant low pass, reset must give output identical to that copy's.
TEST (StateVariableFilter, ResetClearsTheStates)
{
    auto filter = makeFilter (Mode::lowPass, 300.0f, 8.0f, 0.0f, 44100.0f);
    const auto fresh = filter;

    for (float x : noise (300))
        filter.processMono (x);

    filter.reset();
    auto reference = fresh;

    for (float x : noise (300, 5))
    {
        float a = x, b = x;
        filter.processMono (a);
        reference.processMono (b);
        ASSERT_EQ (a, b);
    }
}

//==============================================================================
// Extreme tunings at every supported rate: nothing may turn into NaN or infinity, and the output
// must stay within the filter's largest possible gain.
struct StabilityCase
{
    float sampleRate;
    int mode;
};

class StateVariableFilterStability : public ::testing::TestWithParam<StabilityCase> {};

// Sweeps the cutoff from 0 Hz to far above Nyquist, Q from 0.025 to 200, and gain at -36 and +36
// dB, about 0.016 and 63 times in amplitude. Every output sample must be finite, and the peak must
// stay below 1e5.
TEST_P (StateVariableFilterStability, ExtremeSettingsStayFinite)
{
    const auto p = GetParam();
    const auto input = noise (4000, 7);

    for (float cutoff : { 0.0f, 5.0f, p.sampleRate * 0.499f, p.sampleRate * 0.5f, 30000.0f, 1.0e6f })
    {
        for (float q : { 0.025f, 0.707f, 40.0f, 200.0f })
        {
            for (float gainDb : { -36.0f, 36.0f })
            {
                auto filter = makeFilter (p.mode, cutoff, q, gainDb, p.sampleRate);
                float peak = 0.0f;

                for (size_t i = 0; i < input.size(); ++i)
                {
                    // The first sample is a full-scale unit impulse, which excites every resonance
                    // before the noise follows.
                    float x = i == 0 ? 1.0f : input[i];
                    filter.processMono (x);
                    ASSERT_TRUE (std::isfinite (x)) << "cutoff " << cutoff << " q " << q << " gain " << gainDb;
                    peak = std::max (peak, std::abs (x));
                }

                EXPECT_LT (peak, 1.0e5f) << "cutoff " << cutoff << " q " << q << " gain " << gainDb;
            }
        }
    }
}

// Builds rate-by-mode pairs by counting integers from Mode::bell to Mode::tilt inclusive. There is
// one case for each of the six rates times each mode number in that range.
std::vector<StabilityCase> stabilityCases()
{
    std::vector<StabilityCase> cases;

    for (float rate : { 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f })
        for (int mode = Mode::bell; mode <= Mode::tilt; ++mode)
            cases.push_back ({ rate, mode });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (RatesAndModes, StateVariableFilterStability, ::testing::ValuesIn (stabilityCases()));
} // namespace
