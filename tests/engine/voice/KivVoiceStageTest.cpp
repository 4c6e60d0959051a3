// One voice stage at a time, each on a small fixture and against a figure worked out from the
// stage's own formula (pan law, gain laws, filter transfer functions ...), through a voice
// driven as a voice group drives one, at 44.1 kHz with a master gain of 1.
#include "engine/voice/KivVoice.h"

#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>

namespace
{
    using Frames = std::vector<VoiceRig::Frame>;
    constexpr double pi = 3.14159265358979323846;
    constexpr double hostRate = 44100.0;

    // Root mean square of one channel over the frames [from, to). For a steady sine of amplitude A
    // it is A / √2, which gainOfSine undoes. from must be below to, or the division is 0 / 0.
    double rms (const Frames& frames, int from, int to, bool right = false)
    {
        double sum = 0.0;
        for (int i = from; i < to; ++i)
        {
            const double x = right ? frames[(size_t) i].right : frames[(size_t) i].left;
            sum += x * x;
        }
        return std::sqrt (sum / (to - from));
    }

    // Frequency from the rising zero crossings (interpolated) of the left channel.
    double frequency (const Frames& frames, int from, int to)
    {
        double first = -1.0, last = -1.0;
        int crossings = 0;

        // Starting at from + 1 keeps frames[i - 1] inside the window. Only a negative sample
        // followed by a non-negative one counts as a rising crossing.
        for (int i = from + 1; i < to; ++i)
        {
            const double a = frames[(size_t) i - 1].left, b = frames[(size_t) i].left;
            if (a < 0.0 && b >= 0.0)
            {
                // Linear interpolation puts the crossing at the fraction a / (a - b) of the step
                // from i - 1 to i. For a = -0.25 and b = 0.75, the crossing lies at (i - 1) +
                // 0.25.
                const double t = (i - 1) + a / (a - b);
                if (crossings == 0)
                    first = t;
                last = t;
                ++crossings;
            }
        }

        // Counting from the first crossing to the last gives crossings - 1 whole periods over last
        // - first samples. Three crossings at 100, 200 and 300 give 2 × 44100 / 200 = 441 Hz.
        // Fewer than two crossings give 0, which fails any pitchIs check.
        return crossings > 1 ? (crossings - 1) * hostRate / (last - first) : 0.0;
    }

    // Transfer function of a zero-delay-feedback state-variable filter with integrator gain g and
    // damping k at the angular frequency w: low-pass, band-pass or high-pass.
    std::complex<double> svf (double g, double k, double w, int mode)
    {
        // z1 is z^-1 on the unit circle, e^(-jw).
        const std::complex<double> z1 = std::exp (std::complex<double> (0.0, -w));
        // This is the analogue prototype s² + k·s + 1 under the bilinear substitution s = (1 - z1)
        // / (g·(1 + z1)), multiplied through by g²·(1 + z1)². At w = 0 it reduces to 4g², so the
        // low-pass gain there is g²·4 / 4g² = 1.
        const auto denominator = (1.0 + g * k + g * g) + 2.0 * (g * g - 1.0) * z1 + (1.0 - g * k + g * g) * z1 * z1;

        // The numerators are g²(1 + z1)² for mode 0, (1 - z1)² (the s² term) for mode 1, and g(1 -
        // z1²) (the s term) for every other mode, including 2.
        switch (mode)
        {
            case 0: return g * g * (1.0 + z1) * (1.0 + z1) / denominator;
            case 1: return (1.0 - z1) * (1.0 - z1) / denominator;
            default: return g * (1.0 - z1 * z1) / denominator;
        }
    }

    // Gain of the layer filter for a small sine: modes 0..2 of "filtertype" 1..3.
    double layerFilterGain (int mode, double cutoff, double resonance, double toneFrequency)
    {
        // Maps the 0..1 cutoff parameter to hertz. For cutoff 0.5 the exponent is 0.666667, so f ≈
        // 880 × 1.5874 - 32.68 ≈ 1364 Hz. For cutoff 1.0, f ≈ 59 600 Hz, which the clamp below
        // limits.
        const double f = 880.0 * std::exp2 (10.833334 * cutoff - 4.75) - 32.68;
        // The ratio is clamped to [1e-6, 0.92], which keeps g positive and tan finite. For cutoff
        // 1.0 the ratio is clamped to 0.92, giving g = tan(0.46π) ≈ 7.9.
        const double g = std::tan (pi / 2.0 * std::min (0.92, std::max (1e-6, f / hostRate)));
        // Damping falls with resonance as 4(1 - r)⁴. Resonance 0 gives k = 4, 0.5 gives 0.25, 0.7
        // gives 0.0324, and 1 would give 0.
        const double k = 4.0 * std::pow (1.0 - resonance, 4.0);
        const double gain = std::abs (svf (g, k, 2.0 * pi * toneFrequency / hostRate, mode));
        // Only the band-pass result is scaled by 1 + k. At resonance 0.5 that factor is 1.25.
        return mode == 2 ? (1.0 + k) * gain : gain;
    }

    // Steady state of the feedback saturation for a constant input.
    double saturated (double input, double amount)
    {
        // drive = 10.5·a² + 0.5. Amount 1 gives 11, and amount 0.3 gives 1.445.
        const double drive = amount * amount * 10.5 + 0.5;
        const double x = input * drive;
        // Positive inputs feed back only a fifth as strongly as negative or zero ones.
        const double a = x > 0.0 ? 0.2 * amount : amount;
        // An odd rational curve with shape(v) ≈ v near 0 and |shape(v)| ≤ |v| everywhere. It keeps
        // the sign of its argument.
        auto shape = [] (double v) { return v * (v * v + 50.0) / (15.0 * v * v + 50.0); };

        // The output y solves y = shape(x - a·y). Since a ≥ 0 and shape keeps the sign, y -
        // shape(x - a·y) is negative at lo and positive at hi, so this bracket holds a root.
        double lo = -std::abs (x) - 1.0, hi = std::abs (x) + 1.0;
        // Two hundred halvings shrink the bracket far below double precision, so the midpoint is
        // the converged root.
        for (int i = 0; i < 200; ++i)
        {
            // Bisection: when mid - shape(x - a·mid) is positive the root lies below mid, so hi
            // moves down to mid; otherwise lo moves up.
            const double mid = 0.5 * (lo + hi);
            (mid - shape (x - a * mid) > 0.0 ? hi : lo) = mid;
        }
        // Gain is restored only when drive is below 1, which happens for amounts under about
        // 0.218. For example, amount 0.1 gives drive 0.605 and a factor of 1 / 0.605. Larger
        // drives leave the root as it is.
        return 0.5 * (lo + hi) * std::max (1.0 / drive, 1.0);
    }

    // One parameterised case. setUp configures a fresh rig, samples is how many frames play
    // renders, and check asserts on those frames.
    struct StageCase
    {
        const char* name;
        std::function<void (VoiceRig&)> setUp;
        int samples;
        std::function<void (const Frames&)> check;
    };

    // GoogleTest appends this to each test name, so every name must be unique within its suite and
    // use only letters, digits and underscores.
    std::string caseName (const ::testing::TestParamInfo<StageCase>& info)
    {
        return info.param.name;
    }

    // GoogleTest finds this by argument-dependent lookup in the same namespace. A failing case
    // then prints its name instead of the raw bytes of its std::function members.
    void PrintTo (const StageCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    // The one test body below runs for every case in every suite instantiated here.
    class KivVoiceStage : public ::testing::TestWithParam<StageCase>
    {
    };

    // The sample rate defaults to the host rate. A case that passes another rate, such as 22050 in
    // HalfRateSampleKeepsItsPitch, tests the conversion between the two.
    auto loadSine (float toneFrequency, float amplitude = 1.0f, float sampleRate = 44100.0f)
    {
        return [=] (VoiceRig& rig) { rig.load (VoiceTestSamples::sine ((int) sampleRate, toneFrequency, amplitude, sampleRate)); };
    }

    // 4096 frames is far more than the 32 or 64 frames the level and effect cases render, so none
    // of them reaches the end of the sample.
    auto loadConstant (float value)
    {
        return [=] (VoiceRig& rig) { rig.load (VoiceTestSamples::constant (4096, value)); };
    }

    // Sets up the fixture, then the stage's settings.
    std::function<void (VoiceRig&)> with (std::function<void (VoiceRig&)> fixture, std::function<void (VoiceRig&)> settings)
    {
        // The fixture runs before the settings, so a setting always overrides whatever the fixture
        // left.
        return [=] (VoiceRig& rig) { fixture (rig); settings (rig); };
    }

    auto pitchIs (double expectedHz)
    {
        // Measuring between frames 2000 and 20000 skips the start of the note, so cases must
        // render at least 20000 frames. The tolerance is 0.1 % of the target, for example ±0.882
        // Hz at 882 Hz.
        return [=] (const Frames& frames) { EXPECT_NEAR (frequency (frames, 2000, 20000), expectedHz, expectedHz * 1e-3); };
    }

    // Frame 20 is well past the two-frame start lag. The absolute tolerance is 1e-5 on each
    // channel.
    auto levelsAre (float left, float right, int at = 20)
    {
        return [=] (const Frames& frames)
        {
            EXPECT_NEAR (frames[(size_t) at].left, left, 1e-5f);
            EXPECT_NEAR (frames[(size_t) at].right, right, 1e-5f);
        };
    }

    auto impulseAt (int index, float value = 1.0f)
    {
        return [=] (const Frames& frames)
        {
            // Every frame is checked, so an echo or leak anywhere other than index fails the case.
            for (size_t i = 0; i < frames.size(); ++i)
                EXPECT_NEAR (frames[i].left, i == (size_t) index ? value : 0.0f, 1e-6f) << "sample " << i;
        };
    }

    // The left outputs from `at` on, which follow the read sequence two samples late.
    auto leftValuesFrom (int at, std::vector<float> expected)
    {
        return [=] (const Frames& frames)
        {
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_FLOAT_EQ (frames[(size_t) at + i].left, expected[i]) << "sample " << at + (int) i;
        };
    }

    auto gainOfSine (double expectedGain, double amplitude, double tolerance = 0.01)
    {
        return [=] (const Frames& frames)
        {
            // Frames 8820 to 30870 span 0.2 s to 0.7 s, past the filters' settling. The rms times
            // √2 gives the sine's output amplitude, and dividing by the input amplitude gives the
            // gain. The default tolerance is 1 % of the expected gain.
            EXPECT_NEAR (rms (frames, 8820, 30870) * std::sqrt (2.0) / amplitude, expectedGain, expectedGain * tolerance);
        };
    }

    void modulate (KivMapping& mapping, int slot, int source, int destination, float amount, float scale = 1.0f)
    {
        mapping.matrixsource[slot] = source;
        mapping.matrixdestination[slot] = destination;
        // Maps an amount in [-scale, scale] onto the intensity range [0, 1]. Amount 12 with scale
        // 48 gives (0.25 + 1) × 0.5 = 0.625, and amount -0.5 with scale 1 gives 0.25.
        mapping.matrixintensity[slot] = (amount / scale + 1.0f) * 0.5f;
    }

    constexpr int constantSource = 12;
}

TEST_P (KivVoiceStage, MatchesItsFormula)
{
    // Each case gets its own rig, so no state carries over from one case to the next.
    VoiceRig rig;
    GetParam().setUp (rig);
    GetParam().check (rig.play (GetParam().samples));
}

// Worked targets: pad pitch 0.75 and 0.25 double and halve 441 Hz. Tune steps by 1/96 per semitone
// around 0.5, so +7 gives 441 × 2^(7/12) ≈ 660.7 Hz and -4.4 comes out as 4 semitones down.
// Finetune 0.75 adds a quarter semitone. A modulation of 12 out of 48 raises the pitch an octave.
// Rate reduction keeps 100 Hz, or doubles it to 200 Hz when the pitch is raised.
INSTANTIATE_TEST_SUITE_P (Pitch, KivVoiceStage, ::testing::Values (
    StageCase { "PadPitchOctaveUp", with (loadSine (441.0f), [] (VoiceRig& r) { r.pad.pitch = 0.75f; }), 22050, pitchIs (882.0) },
    StageCase { "PadPitchOctaveDown", with (loadSine (441.0f), [] (VoiceRig& r) { r.pad.pitch = 0.25f; }), 22050, pitchIs (220.5) },
    StageCase { "TuneFifthUp", with (loadSine (441.0f), [] (VoiceRig& r) { r.mapping().tune = 0.5f + 7.0f / 96.0f; }), 22050, pitchIs (441.0 * std::exp2 (7.0 / 12.0)) },
    StageCase { "TuneSnapsToWholeSemitones", with (loadSine (441.0f), [] (VoiceRig& r) { r.mapping().tune = 0.5f - 4.4f / 96.0f; }), 22050, pitchIs (441.0 * std::exp2 (-4.0 / 12.0)) },
    StageCase { "FineTuneQuarterSemitoneUp", with (loadSine (441.0f), [] (VoiceRig& r) { r.mapping().finetune = 0.75f; }), 22050, pitchIs (441.0 * std::exp2 (0.25 / 12.0)) },
    StageCase { "TuneModulationFromTheConstantSource", with (loadSine (441.0f), [] (VoiceRig& r) { modulate (r.mapping(), 0, constantSource, 3, 12.0f, 48.0f); }), 22050, pitchIs (882.0) },
    StageCase { "HalfRateSampleKeepsItsPitch", loadSine (441.0f, 1.0f, 22050.0f), 22050, pitchIs (441.0) },
    StageCase { "RateReductionKeepsThePitch", with (loadSine (100.0f), [] (VoiceRig& r) { r.pad.samplerateenabled = 1.0f; r.pad.samplerate = 0.0f; }), 22050, pitchIs (100.0) },
    StageCase { "ReducedRatePitchesBySampleAndHold", with (loadSine (100.0f), [] (VoiceRig& r) { r.pad.samplerateenabled = 1.0f; r.pad.samplerate = 0.0f; r.pad.pitch = 0.75f; }), 22050, pitchIs (200.0) }),
    caseName);

// The expected levels follow 4/3·(1 - p²) on the left and 4/3·(1 - (1 - p)²) on the right, which
// gives 1 on both sides at the centre p = 0.5. At p = 0.25 the left is 4/3 × 0.9375 = 1.25 and the
// right is 4/3 × 0.4375 ≈ 0.583. Pad pan and mapping pan multiply. A pan modulation of -0.5 moves
// the pan from 0.5 to 0.25.
INSTANTIATE_TEST_SUITE_P (Level, KivVoiceStage, ::testing::Values (
    StageCase { "MappingPanHardLeft", with (loadConstant (1.0f), [] (VoiceRig& r) { r.mapping().pan = 0.0f; }), 32, levelsAre (4.0f / 3.0f, 0.0f) },
    StageCase { "MappingPanQuarter", with (loadConstant (1.0f), [] (VoiceRig& r) { r.mapping().pan = 0.25f; }), 32, levelsAre (1.25f, 4.0f / 3.0f * (1.0f - 0.5625f)) },
    StageCase { "PadPanHardRight", with (loadConstant (1.0f), [] (VoiceRig& r) { r.pad.pan = 1.0f; }), 32, levelsAre (0.0f, 4.0f / 3.0f) },
    StageCase { "PadAndMappingPanMultiply", with (loadConstant (1.0f), [] (VoiceRig& r) { r.pad.pan = 0.25f; r.mapping().pan = 0.75f; }), 32, levelsAre (1.25f * (4.0f / 3.0f * (1.0f - 0.5625f)), 1.25f * (4.0f / 3.0f * (1.0f - 0.5625f))) },
    StageCase { "PanModulationMovesHalfAsFar", with (loadConstant (1.0f), [] (VoiceRig& r) { modulate (r.mapping(), 0, constantSource, 2, -0.5f); }), 32, levelsAre (1.25f, 4.0f / 3.0f * (1.0f - 0.5625f)) },
    StageCase { "MappingVolumeQuarter", with (loadConstant (1.0f), [] (VoiceRig& r) { r.mapping().volume = 0.25f; }), 32, levelsAre (0.25f, 0.25f) },
    StageCase { "PadVolumeFull", with (loadConstant (1.0f), [] (VoiceRig& r) { r.pad.volume = 1.0f; }), 32, levelsAre (4.0f, 4.0f) },
    StageCase { "VolumeModulationAdds", with (loadConstant (1.0f), [] (VoiceRig& r) { modulate (r.mapping(), 0, constantSource, 1, 0.25f); }), 32, levelsAre (2.25f, 2.25f) },
    StageCase { "MasterGain", with (loadConstant (1.0f), [] (VoiceRig& r) { r.performance[KivPerformanceBlock::masterGainIndex] = 0.3f; }), 32, levelsAre (0.3f, 0.3f) },
    StageCase { "MappingPhaseInverts", with (loadConstant (0.5f), [] (VoiceRig& r) { r.mapping()._phase = 1.0f; }), 32, levelsAre (-0.5f, -0.5f) },
    StageCase { "PadAndMappingPhaseCancel", with (loadConstant (0.5f), [] (VoiceRig& r) { r.mapping()._phase = 1.0f; r.pad.phase = true; }), 32, levelsAre (0.5f, 0.5f) },
    StageCase { "Normalised", with (loadConstant (0.25f), [] (VoiceRig& r) { r.mapping().normalizesample = 1.0f; }), 32, levelsAre (1.0f, 1.0f) }),
    caseName);

namespace
{
    // Left holds 1 and right holds 0.5, so each channel mode below is told apart by its two output
    // levels.
    auto loadStereoConstant (VoiceRig& rig)
    {
        rig.load (VoiceTestSamples::make (64, [] (int) { return 1.0f; }, [] (int) { return 0.5f; }));
    }
}

// The mono cases keep the mid, M = 0.75, and scale the side, S = 0.25, by the mono value. Mono 0
// gives 0.75 on both channels, and mono 0.5 gives 0.75 ± 0.125, that is 0.875 and 0.625.
INSTANTIATE_TEST_SUITE_P (Channels, KivVoiceStage, ::testing::Values (
    StageCase { "Stereo", loadStereoConstant, 32, levelsAre (1.0f, 0.5f) },
    StageCase { "LeftOnly", with (loadStereoConstant, [] (VoiceRig& r) { r.mapping().outputmode = 1; }), 32, levelsAre (1.0f, 1.0f) },
    StageCase { "RightOnly", with (loadStereoConstant, [] (VoiceRig& r) { r.mapping().outputmode = 2; }), 32, levelsAre (0.5f, 0.5f) },
    StageCase { "Swapped", with (loadStereoConstant, [] (VoiceRig& r) { r.mapping().channelswitch = 1.0f; }), 32, levelsAre (0.5f, 1.0f) },
    StageCase { "Mono", with (loadStereoConstant, [] (VoiceRig& r) { r.mapping().mono = 0.0f; }), 32, levelsAre (0.75f, 0.75f) },
    StageCase { "HalfWidth", with (loadStereoConstant, [] (VoiceRig& r) { r.mapping().mono = 0.5f; }), 32, levelsAre (0.875f, 0.625f) }),
    caseName);

namespace
{
    // A constant of 1000 frames: S = 0, E = 999; after output n the read position is n + 1.
    auto fadeCheck (bool fadeIn)
    {
        return [=] (const Frames& frames)
        {
            // 0.4 × 0.5 × 999 = 199.8, which truncates to a fade of 199 frames.
            const int fadeLength = (int) (0.4f * 0.5f * 999.0f);
            // The chosen frames fall on both sides of each fade edge. Frame 197 is the last one
            // inside the fade-in, and frame 800 is the first one inside the fade-out.
            for (int n : { 10, 100, 197, 250, 800, 850, 900, 990 })
            {
                const int readPosition = n + 1;
                const int distance = fadeIn ? readPosition : 999 - readPosition;
                // The fade is a linear ramp. For the fade-in at n = 100, the distance is 101 and
                // the level is 101 / 199 ≈ 0.508. For the fade-out at n = 850, the distance is 999
                // - 851 = 148, giving 148 / 199.
                const float expected = distance < fadeLength ? (float) distance / (float) fadeLength : 1.0f;
                EXPECT_NEAR (frames[(size_t) n].left, expected, 1e-6f) << "sample " << n;
            }
        };
    }

    // Returns first, first + by, and so on for count values. countingFrom (99, 97, -1) runs from
    // 99 down to 3.
    std::vector<float> countingFrom (float first, int count, float by = 1.0f)
    {
        std::vector<float> values;
        for (int i = 0; i < count; ++i)
            values.push_back (first + by * (float) i);
        return values;
    }

    // The checks read each value of the ramp as the frame index it came from.
    auto loadRamp (int frames)
    {
        return [=] (VoiceRig& rig) { rig.load (VoiceTestSamples::ramp (frames)); };
    }

    // Ordinary loop 50..99 of a 100-frame ramp with a fade of 0.2: a zone of 9.8 frames, whose
    // partner frames lie the same distance before the loop start.
    auto loopCrossfadeCheck (const Frames& frames)
    {
        // The loop from 50 to 99 is 49 frames long, so a fade of 0.2 gives a zone of 9.8 frames,
        // starting at 99 - 9.8 = 89.2.
        const float zone = 0.2f * 49.0f;
        // Positions 85 to 89 play plainly, and positions 90 to 98 fall inside the crossfade zone.
        for (int position = 85; position < 99; ++position)
        {
            float expected = (float) position;
            const float offset = (float) position - (99.0f - zone);
            if (offset >= 0.0f)
            {
                // Example at position 94: offset = 4.8 and h ≈ 0.49. The partner is (int) (50 -
                // 5.8) = 44, so the expected value is 0.51 × 94 + 0.49 × 44 ≈ 69.5.
                const float h = offset / zone;
                const int partner = (int) (50.0f - (zone - (float) (int) offset));
                expected = (1.0f - h) * (float) position + h * (float) partner;
            }
            // The + 2 accounts for the two-frame lag between a read position and its output.
            EXPECT_NEAR (frames[(size_t) position + 2].left, expected, 1e-4f) << "position " << position;
        }

        // After the jump the loop start plays plainly.
        EXPECT_FLOAT_EQ (frames[101].left, 50.0f);
    }
}

// In the Loop case, frame 99 is never played: the loop runs 50 to 98, so the second pass shows the
// same values 49 frames later, at frame 148. Ping-pong turns at 99 and at 50, playing each edge
// once. Reverse plays 99 down to 3 after the lag. A window of 0.25 to 0.5 over 101 frames plays 25
// to 47, because the last two frames are still in the lag when the end is read.
INSTANTIATE_TEST_SUITE_P (Window, KivVoiceStage, ::testing::Values (
    StageCase { "FadeIn", [] (VoiceRig& r) { r.load (VoiceTestSamples::constant (1000, 1.0f)); r.mapping().fadein = 0.4f; }, 1000, fadeCheck (true) },
    StageCase { "FadeOut", [] (VoiceRig& r) { r.load (VoiceTestSamples::constant (1000, 1.0f)); r.mapping().fadeout = 0.4f; }, 1000, fadeCheck (false) },
    StageCase { "Reverse", with (loadRamp (100), [] (VoiceRig& r) { r.mapping().reversenabled = 1.0f; }), 110, leftValuesFrom (0, [] { auto v = countingFrom (99.0f, 97, -1.0f); v.insert (v.begin(), { 0.0f, 0.0f }); v.push_back (0.0f); return v; }()) },
    StageCase { "StartEndWindow", with (loadRamp (101), [] (VoiceRig& r) { r.mapping().start = 0.25f; r.mapping().end = 0.5f; }), 40, leftValuesFrom (2, [] { auto v = countingFrom (25.0f, 23); v.push_back (0.0f); return v; }()) },
    StageCase { "SampleStartModulation", with (loadRamp (101), [] (VoiceRig& r) { modulate (r.mapping(), 0, constantSource, 7, 0.5f); }), 8, leftValuesFrom (2, countingFrom (50.0f, 6)) },
    StageCase { "Loop", with (loadRamp (100), [] (VoiceRig& r) { r.mapping().loopenabled = 1.0f; r.mapping().loopstart = 0.5f; }), 200, leftValuesFrom (99, { 97, 98, 50, 51 }) },
    StageCase { "LoopSecondPass", with (loadRamp (100), [] (VoiceRig& r) { r.mapping().loopenabled = 1.0f; r.mapping().loopstart = 0.5f; }), 200, leftValuesFrom (148, { 97, 98, 50, 51 }) },
    StageCase { "LoopCrossfade", with (loadRamp (100), [] (VoiceRig& r) { r.mapping().loopenabled = 1.0f; r.mapping().loopstart = 0.5f; r.mapping().loopfade = 0.2f; }), 200, loopCrossfadeCheck },
    StageCase { "PingPong", with (loadRamp (100), [] (VoiceRig& r) { r.mapping().loopenabled = 1.0f; r.mapping().loopstart = 0.5f; r.mapping().loopmode = 1.0f; }), 200, leftValuesFrom (100, { 98, 99, 98, 97 }) },
    StageCase { "PingPongLowerEdge", with (loadRamp (100), [] (VoiceRig& r) { r.mapping().loopenabled = 1.0f; r.mapping().loopstart = 0.5f; r.mapping().loopmode = 1.0f; }), 200, leftValuesFrom (149, { 51, 50, 51, 52 }) }),
    caseName);

INSTANTIATE_TEST_SUITE_P (Delay, KivVoiceStage, ::testing::Values (
    // |d| x d seconds: 0.25 s.
    StageCase { "PreDelay", [] (VoiceRig& r) { r.load (VoiceTestSamples::impulse (16)); r.mapping().delay = 0.5f; }, 11040, impulseAt (11027) },
    StageCase { "ReportedLatencyDelaysOthers", [] (VoiceRig& r) { r.load (VoiceTestSamples::impulse (16)); KivPerformanceBlock::setLatencySamples (r.performance, 441); }, 460, impulseAt (443) },
    StageCase { "NegativeDelayPlaysEarlierByTheLatency", [] (VoiceRig& r) { r.load (VoiceTestSamples::impulse (16)); KivPerformanceBlock::setLatencySamples (r.performance, 11025); r.mapping().delay = -0.5f; }, 40, impulseAt (2) },
    StageCase { "DelayModulationInSeconds", [] (VoiceRig& r) { r.load (VoiceTestSamples::impulse (16)); modulate (r.mapping(), 0, constantSource, 6, 0.03125f); }, 1400, impulseAt (1380) },
    // Reduction at the host rate: two interpolating conversions, two frames of lag each.
    StageCase { "RateReductionAtTheHostRate", [] (VoiceRig& r) { r.load (VoiceTestSamples::impulse (16)); r.pad.samplerateenabled = 1.0f; r.pad.samplerate = 1.0f; }, 12, impulseAt (4) }),
    caseName);

namespace
{
    // Sets the layer filter of mapping 0. Type 1 to 3 select modes 0 to 2 of layerFilterGain, and
    // type 4 is the comb.
    auto filtered (int filterType, float cutoff, float resonance)
    {
        return [=] (VoiceRig& r)
        {
            r.mapping().filtertype = filterType;
            r.mapping().filtercutoff = cutoff;
            r.mapping().filterresonance = resonance;
        };
    }

    auto eqBand (int type, float frequency, float gain, float q, bool on = true)
    {
        return [=] (VoiceRig& r)
        {
            // Only band 0 is set. The band sounds only when both enabled and on are set, so on =
            // false exercises the switched-off path.
            auto& band = r.mapping().eqBands.getReference (0);
            band.setEnabled (true);
            band.setOn (on);
            band.setType (type);
            band.setFrequency (frequency);
            band.setGain (gain);
            band.setQ (q);
        };
    }

    double lowPassBandGain (double cutoff, double q, double toneFrequency)
    {
        // Unlike layerFilterGain, this takes the cutoff in hertz, and the damping is 1 / q. A q of
        // 0.5 gives k = 2.
        const double g = std::tan (pi * cutoff / hostRate);
        return std::abs (svf (g, 1.0 / q, 2.0 * pi * toneFrequency / hostRate, 0));
    }

    auto isQuantisedTo (int steps)
    {
        return [=] (const Frames& frames)
        {
            // Counting changes between neighbouring frames means a silent or constant output,
            // which is trivially quantised, cannot pass.
            int distinct = 0;
            for (size_t i = 2; i < 2000; ++i)
            {
                const double scaled = frames[i].left * steps;
                // With 15 steps, every output must lie within 1e-4 of a multiple of 1/15.
                EXPECT_NEAR (scaled, std::round (scaled), 1e-4) << "sample " << i;
                distinct += frames[i].left != frames[i - 1].left ? 1 : 0;
            }
            EXPECT_GT (distinct, 10);
        };
    }

    // Mu-law steps: every output sits on one of the steps of the companded scale, and near 0
    // the steps are finer than linear ones.
    auto isCompandedTo (int steps, double mu)
    {
        return [=] (const Frames& frames)
        {
            bool finerThanLinear = false;
            for (size_t i = 2; i < 1990; ++i)
            {
                const double y = std::abs (frames[i].left);
                // Inverts the μ-law curve: k is the index on the companded scale and must be
                // within 0.05 of a whole step. With μ = 255 and 255 steps, step 1 sits at about
                // 8.6e-5.
                const double k = std::log2 (1.0 + mu * y) / std::log2 (1.0 + mu) * steps;
                EXPECT_NEAR (k, std::round (k), 0.05) << "sample " << i;
                // A linear step would be 1/255 ≈ 0.0039. Any non-zero output below half of that
                // proves the finer steps near 0.
                finerThanLinear |= y > 0.0 && y < 0.5 / steps;
            }
            EXPECT_TRUE (finerThanLinear);
        };
    }

    auto compressedLevel (double input, double thresholdDb, double ratio)
    {
        // Decibels above the threshold. The result is reduced by the factor 1/ratio above the
        // threshold, so callers pass only inputs that exceed it.
        const double over = 20.0 * std::log10 (input) - thresholdDb;
        // Example: 0.5 is -6.02 dB, which is 23.98 dB over -30. Times (1/12 - 1) that gives -21.98
        // dB, so the output is about 0.0398.
        return input * std::pow (10.0, (1.0 / ratio - 1.0) * over / 20.0);
    }

    const float filterTone = 1000.0f;
    // The layer filter cases play at this amplitude, matching the small sine that layerFilterGain
    // models.
    const float smallAmplitude = 0.01f;
}

// For comparison, cutoff 0.5 puts the low-pass at about 1364 Hz against the 1000 Hz tone. A 12 dB
// bell at the tone's frequency gives a gain of 10^(12/20) ≈ 3.98. A band switched off must leave
// unity gain within 0.01 %.
INSTANTIATE_TEST_SUITE_P (Filters, KivVoiceStage, ::testing::Values (
    StageCase { "LowPass", with (loadSine (filterTone, smallAmplitude), filtered (1, 0.5f, 0.0f)), 30870, gainOfSine (layerFilterGain (0, 0.5, 0.0, filterTone), smallAmplitude) },
    StageCase { "LowPassResonant", with (loadSine (filterTone, smallAmplitude), filtered (1, 0.45f, 0.7f)), 30870, gainOfSine (layerFilterGain (0, 0.45, 0.7, filterTone), smallAmplitude) },
    StageCase { "LowPassWideOpen", with (loadSine (filterTone, smallAmplitude), filtered (1, 1.0f, 0.0f)), 30870, gainOfSine (layerFilterGain (0, 1.0, 0.0, filterTone), smallAmplitude) },
    StageCase { "HighPass", with (loadSine (filterTone, smallAmplitude), filtered (2, 0.55f, 0.2f)), 30870, gainOfSine (layerFilterGain (1, 0.55, 0.2, filterTone), smallAmplitude) },
    StageCase { "BandPass", with (loadSine (filterTone, smallAmplitude), filtered (3, 0.5f, 0.5f)), 30870, gainOfSine (layerFilterGain (2, 0.5, 0.5, filterTone), smallAmplitude) },
    // The comb at full cutoff delays by one frame, and without resonance it feeds nothing back.
    StageCase { "CombAtFullCutoff", with ([] (VoiceRig& r) { r.load (VoiceTestSamples::impulse (16)); }, filtered (4, 1.0f, 0.0f)), 12,
                [] (const Frames& f) { EXPECT_FLOAT_EQ (f[2].left, 1.0f); EXPECT_FLOAT_EQ (f[3].left, 1.0f); EXPECT_NEAR (f[4].left, 0.0f, 1e-6f); } },
    StageCase { "EqBellBoost", with (loadSine (filterTone, 0.1f), eqBand (EqSetting::bell, filterTone, 12.0f, 1.0f)), 30870, gainOfSine (std::pow (10.0, 12.0 / 20.0), 0.1) },
    StageCase { "EqBandSwitchedOff", with (loadSine (filterTone, 0.1f), eqBand (EqSetting::bell, filterTone, 12.0f, 1.0f, false)), 30870, gainOfSine (1.0, 0.1, 1e-4) },
    StageCase { "EqLowPassBand", with (loadSine (4000.0f, 0.1f), eqBand (EqSetting::lowPass, 500.0f, 0.0f, 0.5f)), 30870, gainOfSine (lowPassBandGain (500.0, 0.5, 4000.0), 0.1) }),
    caseName);

// Full hard-clip drive lifts 0.5 to the ceiling of 1. Saturation and compression are read at frame
// 40, after the feedback and the gain have settled. The compressor values used here make -30 dB
// and a ratio of 12 the targets. An input of 0.01 is -40 dB, below that threshold, so it passes
// unchanged.
INSTANTIATE_TEST_SUITE_P (Effects, KivVoiceStage, ::testing::Values (
    StageCase { "HardClipFullDriveClipsAtOne", with (loadConstant (0.5f), [] (VoiceRig& r) { r.pad.hardclip = 1.0f; }), 32, levelsAre (1.0f, 1.0f) },
    StageCase { "HardClipLowDriveKeepsTheLevel", with (loadConstant (0.5f), [] (VoiceRig& r) { r.pad.hardclip = 0.1f; }), 32, levelsAre (0.5f, 0.5f) },
    StageCase { "SaturationFull", with (loadConstant (0.1f), [] (VoiceRig& r) { r.pad.saturation = 1.0f; }), 64,
                [] (const Frames& f) { EXPECT_NEAR (f[40].left, saturated (0.1, 1.0), 2e-4); } },
    StageCase { "SaturationLight", with (loadConstant (-0.3f), [] (VoiceRig& r) { r.pad.saturation = 0.3f; }), 64,
                [] (const Frames& f) { EXPECT_NEAR (f[40].left, saturated (-0.3, 0.3), 2e-4); } },
    StageCase { "FourBits", with (loadSine (441.0f, 0.9f), [] (VoiceRig& r) { r.pad.bitenabled = 1.0f; r.pad.bit = 0.0f; }), 2048, isQuantisedTo (15) },
    StageCase { "EightBitsCompanded", [] (VoiceRig& r)
                {
                    // A ramp from -0.9 at frame 0 to 0.9 at frame 1999, in steps of about 0.0009.
                    // It passes through the small values where the companded steps are finest.
                    r.load (VoiceTestSamples::make (2000, [] (int i) { return -0.9f + 1.8f * (float) i / 1999.0f; }));
                    // A bit setting of 0.2 with companding gives the 255-step scale with μ = 255
                    // that the check expects.
                    r.pad.bitenabled = 1.0f; r.pad.bit = 0.2f; r.pad.companding = 1.0f;
                }, 2000, isCompandedTo (255, 255.0) },
    StageCase { "TwentyFourBitsIsTransparent", with (loadSine (441.0f, 0.9f), [] (VoiceRig& r) { r.pad.bitenabled = 1.0f; r.pad.bit = 1.0f; }), 2048,
                [] (const Frames& f) { for (size_t i = 2; i < 2000; ++i) EXPECT_NEAR (f[i].left, 0.9 * std::sin (2.0 * pi * 441.0 * (double) (i - 2) / hostRate), 2e-6) << i; } },
    StageCase { "CompressorHardKnee", with (loadConstant (0.5f), [] (VoiceRig& r)
                { r.pad.compressorenabled = 1.0f; r.pad.compressorthreshold = 0.5f; r.pad.compressorratio = 1.0f; r.pad.compressorattack = 0.0f; r.pad.compressorknee = 0.0f; }), 64,
                [] (const Frames& f) { EXPECT_NEAR (f[40].left, compressedLevel (0.5, -30.0, 12.0), compressedLevel (0.5, -30.0, 12.0) * 5e-3); } },
    StageCase { "CompressorBelowThresholdLeavesTheLevel", with (loadConstant (0.01f), [] (VoiceRig& r)
                { r.pad.compressorenabled = 1.0f; r.pad.compressorthreshold = 0.5f; r.pad.compressorratio = 1.0f; r.pad.compressorattack = 0.0f; }), 64,
                levelsAre (0.01f, 0.01f, 40) }),
    caseName);
