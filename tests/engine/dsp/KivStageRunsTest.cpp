// The stages that render a run in one go (the layer's filter slot, high-pass, EQ and bit crusher,
// the pad's saturation and compressor) must give, bit for bit, the frames they give one frame at a
// time: the voice's golden renders were made frame by frame. Each case runs two copies of a stage, one over runs of
// uneven lengths, one per frame, on a signal with loud peaks (the filter's saturation) and
// stretches of near-silence (the flushes to zero), and compares every output bit.
#include "engine/dsp/EqFilterSimple.h"
#include "engine/dsp/KivBitCrusher.h"
#include "engine/dsp/KivFeedbackSaturation.h"
#include "engine/dsp/KivLayerFilter.h"
#include "engine/dsp/KivLayerHighPass.h"
#include "engine/dsp/KivParametricEq.h"
#include "engine/dsp/KivVoiceCompressor.h"
#include "engine/dsp/StateVariableFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
    // 6000 frames hold the whole signal: the loud part up to frame 2000, the decay up to 5000, and
    // then exact zeros up to the end.
    constexpr int length = 6000;
    // The run lengths are used in turn and wrap around. Their sum is 662, so run boundaries land
    // at uneven offsets, and lone frames (1, 3, 7) sit between long runs.
    constexpr int runLengths[] { 1, 128, 7, 64, 300, 3, 128, 31 };

    struct Signal
    {
        std::vector<float> left, right;
    };

    // Each call rebuilds the same values from the frame index, so the run copy and the frame copy
    // start from identical bits.
    Signal testSignal()
    {
        Signal s { std::vector<float> (length), std::vector<float> (length) };

        for (int i = 0; i < length; ++i)
        {
            // The envelope decays as exp(-(t - 2000) / 60). For example, at frame 2600 it is 3 *
            // e^-10, about 1.4e-4. From frame 5000 on it is exactly zero, so each stage's state
            // winds down on silent input.
            const float t = (float) i;
            // Loud for a while, then a long tail down into the subnormal range, then silence.
            const float envelope = i < 2000 ? 3.0f : (i < 5000 ? 3.0f * std::exp (-(t - 2000.0f) / 60.0f) : 0.0f);
            // The left channel's phase has a term 0.002 t sin(0.001 t), so its pitch keeps
            // drifting. The right channel is a fixed sine at 0.7 of the envelope with a phase
            // offset, so the two channels never match.
            s.left[(size_t) i] = envelope * std::sin (0.031f * t + 0.002f * t * std::sin (0.001f * t));
            s.right[(size_t) i] = envelope * 0.7f * std::sin (0.17f * t + 1.0f);
        }

        return s;
    }

    // Runs `byRun` over uneven runs and `byFrame` frame by frame; returns the first frame whose
    // bits differ, or -1.
    int firstDifference (const std::function<void (float*, float*, int, int)>& byRun,
                         const std::function<void (float&, float&, int)>& byFrame)
    {
        // Both copies are processed in place, and each is compared only at the end.
        auto runs = testSignal(), frames = testSignal();

        // After nine full cycles 5958 frames are done. The next run is 1 frame, and then 128 is
        // clipped by std::min to the 41 frames left.
        for (int done = 0, r = 0; done < length; ++r)
        {
            const int n = std::min (runLengths[(size_t) r % std::size (runLengths)], length - done);
            // The pointers are offset by `done`, and `done` is passed as the start, so a run can
            // work out per-frame values from the absolute frame index.
            byRun (runs.left.data() + done, runs.right.data() + done, n, done);
            done += n;
        }

        // The frame path visits every frame in order, passing the same absolute index.
        for (int i = 0; i < length; ++i)
            byFrame (frames.left[(size_t) i], frames.right[(size_t) i], i);

        // memcmp compares bytes, so -0 against +0, or NaNs with different bits, count as a
        // difference. Float == would miss these.
        for (int i = 0; i < length; ++i)
            if (std::memcmp (&runs.left[(size_t) i], &frames.left[(size_t) i], sizeof (float)) != 0
                || std::memcmp (&runs.right[(size_t) i], &frames.right[(size_t) i], sizeof (float)) != 0)
                return i;

        // -1 means every bit of both channels matched over all frames.
        return -1;
    }
}

TEST (KivStageRuns, FilterRunsGiveTheFramesOfTheFramePath)
{
    // mode is one of KivLayerFilter's mode constants. modulated switches on the per-frame motion
    // of both cutoff and resonance.
    struct Case
    {
        const char* name;
        int mode;
        bool modulated;
        float resonance, drive;
    };

    for (const auto& c : { Case { "low-pass, steady", KivLayerFilter::lowPass, false, 0.4f, 1.0f },
                           Case { "low-pass, swept and resonant", KivLayerFilter::lowPass, true, 0.95f, 1.9f },
                           Case { "high-pass, swept", KivLayerFilter::highPass, true, 0.6f, 0.3f },
                           Case { "band-pass, swept", KivLayerFilter::bandPass, true, 0.8f, 1.2f },
                           Case { "comb", KivLayerFilter::comb, true, 0.7f, 1.0f } })
    {
        SCOPED_TRACE (c.name);
        // The two filters get the same sample rate and the same start call, so the only difference
        // between them is the run or frame path.
        KivLayerFilter runFilter, frameFilter;

        for (auto* f : { &runFilter, &frameFilter })
        {
            f->setSampleRate (48000.0f);
            f->start (0.3f);
        }

        // The modulation moves every frame; the resonance moves too when modulated.
        auto cutoffModulation = [&] (int i) { return c.modulated ? 0.4f * std::sin (0.002f * (float) i) : 0.0f; };
        // When modulated, the resonance moves between 0.5 and 1.0 times the case's value. For
        // example, 0.95 swings between 0.475 and 0.95.
        auto resonanceAt = [&] (int i) { return c.modulated ? c.resonance * (0.75f + 0.25f * std::sin (0.003f * (float) i)) : c.resonance; };

        const int at = firstDifference (
            [&] (float* left, float* right, int n, int start)
            {
                // The run path takes per-frame arrays. Filling them from start + i gives exactly
                // the values the frame path computes from i.
                std::vector<float> modulation ((size_t) n), resonance ((size_t) n);
                for (int i = 0; i < n; ++i)
                {
                    modulation[(size_t) i] = cutoffModulation (start + i);
                    resonance[(size_t) i] = resonanceAt (start + i);
                }
                // The cutoff 0.55 and the drive are the same arguments the frame path passes to
                // process.
                runFilter.processRun (left, right, n, c.mode, 0.55f, modulation.data(), resonance.data(), c.drive);
            },
            [&] (float& left, float& right, int i)
            {
                frameFilter.process (left, right, c.mode, 0.55f, cutoffModulation (i), resonanceAt (i), c.drive);
            });

        EXPECT_EQ (at, -1);
    }
}

TEST (KivStageRuns, HighPassRunsGiveTheFramesOfTheFramePath)
{
    // The cutoffs range from barely above zero to near the top of the range.
    for (const float cutoff : { 0.0001f, 0.2f, 0.9f })
    {
        SCOPED_TRACE (cutoff);
        KivLayerHighPass runStage, frameStage;
        for (auto* stage : { &runStage, &frameStage })
            stage->setSampleRate (44100.0f);

        // The start index is unused because the cutoff stays constant for the whole signal.
        EXPECT_EQ (firstDifference ([&] (float* l, float* r, int n, int) { runStage.processRun (l, r, n, cutoff); },
                                    [&] (float& l, float& r, int) { frameStage.process (l, r, cutoff); }),
                   -1);
    }
}

TEST (KivStageRuns, EqRunsGiveTheFramesOfTheFramePath)
{
    using LayerEq = KivParametricEq<EqFilterSimple<StateVariableFilter>>;

    struct Band
    {
        // type, slope and channelMode take EqSetting's constants. slope is passed through to
        // setSlope as given.
        int type, slope, channelMode;
        float frequency, gain;
    };

    struct Case
    {
        const char* name;
        std::vector<Band> bands;
    };

    const Case cases[] {
        { "one bell", { { EqSetting::bell, 0, EqSetting::stereo, 800.0f, 6.0f } } },
        { "three stereo bands, one of eight stages",
          { { EqSetting::lowShelf, 0, EqSetting::stereo, 120.0f, 4.0f }, { EqSetting::bell, 0, EqSetting::stereo, 900.0f, -8.0f },
            { EqSetting::lowPass, 5, EqSetting::stereo, 5000.0f, 0.0f } } },
        { "each channel mode",
          { { EqSetting::highPass, 2, EqSetting::left, 200.0f, 0.0f }, { EqSetting::bell, 1, EqSetting::right, 2000.0f, 9.0f },
            { EqSetting::highShelf, 0, EqSetting::mid, 6000.0f, -5.0f }, { EqSetting::notch, 0, EqSetting::side, 1500.0f, 0.0f },
            { EqSetting::tilt, 0, EqSetting::stereo, 1000.0f, 3.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Array<EqSetting> runBands, frameBands;
        // Five default settings are inserted. Only the first c.bands.size() of them are
        // configured, and the rest keep their defaults.
        runBands.insertMultiple (0, EqSetting(), 5);
        frameBands.insertMultiple (0, EqSetting(), 5);

        for (auto* bands : { &runBands, &frameBands })
        {
            for (size_t b = 0; b < c.bands.size(); ++b)
            {
                // getReference edits the setting inside the array rather than a copy.
                auto& band = bands->getReference ((int) b);
                band.setType (c.bands[b].type);
                band.setSlope (c.bands[b].slope);
                band.setChannelMode (c.bands[b].channelMode);
                band.setFrequency (c.bands[b].frequency);
                band.setGain (c.bands[b].gain);
                // Every configured band is both enabled and switched on.
                band.setEnabled (true);
                band.setOn (true);
            }
        }

        // Each EQ gets its own band array, built with the same settings.
        LayerEq runEq (runBands), frameEq (frameBands);
        runEq.setSampleRate (44100.0f);
        frameEq.setSampleRate (44100.0f);

        // Runs ask prepareRun first, as the layer does: unsettled runs (the fade-in, the first
        // update) take the per-frame checks, settled ones the stage-by-stage loops.
        const int at = firstDifference (
            [&] (float* l, float* r, int n, int)
            {
                // prepareRun is asked once per run, before the run starts, so its answer holds for
                // every frame of that run.
                if (runEq.prepareRun())
                    runEq.processRun<true> (l, r, n);
                else
                    runEq.processRun (l, r, n);
            },
            [&] (float& l, float& r, int) { frameEq.processSample (l, r); });

        EXPECT_EQ (at, -1);
    }
}

TEST (KivStageRuns, SaturationRunsGiveTheFramesOfTheFramePath)
{
    // The amounts run from barely on to full.
    for (const float amount : { 0.002f, 0.3f, 1.0f })
    {
        SCOPED_TRACE (amount);
        KivFeedbackSaturation runStage, frameStage;

        EXPECT_EQ (firstDifference ([&] (float* l, float* r, int n, int) { runStage.processRun (l, r, n, amount); },
                                    [&] (float& l, float& r, int) { frameStage.processSample (l, r, amount); }),
                   -1);
    }
}

TEST (KivStageRuns, CompressorRunsGiveTheFramesOfTheFramePath)
{
    struct Case
    {
        const char* name;
        // The fields are handed to startNote in this order.
        float threshold, attack, release, ratio, knee;
    };

    for (const auto& c : { Case { "hard knee, slow attack", 0.6f, 0.2f, 0.5f, 0.3f, 0.0f },
                           Case { "soft knee, instant attack", 0.4f, 0.0f, 0.1f, 0.8f, 1.0f },
                           Case { "low threshold, wide knee, long release", 0.1f, 0.05f, 1.0f, 1.0f, 0.7f },
                           Case { "0 dB threshold leaves no knee", 1.0f, 0.1f, 0.0f, 0.6f, 1.0f },
                           Case { "ratio 1 never reduces", 0.3f, 0.1f, 0.2f, 0.0f, 0.5f } })
    {
        SCOPED_TRACE (c.name);
        KivVoiceCompressor runStage, frameStage;

        // Both compressors get the same sample rate and note start before any audio.
        for (auto* stage : { &runStage, &frameStage })
        {
            stage->setSampleRate (48000.0f);
            stage->startNote (c.threshold, c.attack, c.release, c.ratio, c.knee);
        }

        EXPECT_EQ (firstDifference ([&] (float* l, float* r, int n, int) { runStage.processRun (l, r, n); },
                                    [&] (float& l, float& r, int) { frameStage.processSample (l, r); }),
                   -1);
    }
}

TEST (KivStageRuns, BitCrusherRunsGiveTheFramesOfTheFramePath)
{
    struct Case
    {
        int bits;
        float companding;
    };

    // The signal reaches 3, beyond the crusher's unit range, and falls into the subnormal range.
    for (const auto& c : { Case { 4, 0.0f }, Case { 13, 0.0f }, Case { 24, 0.0f }, Case { 8, 0.5f }, Case { 16, 1.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.bits << " bits, companding " << c.companding);
        // Both crushers are built with the same argument, so whatever state depends on it starts
        // the same in each.
        KivBitCrusher runStage (4321), frameStage (4321);

        EXPECT_EQ (firstDifference ([&] (float* l, float* r, int n, int)
                                    {
                                        // A run object is taken from the stage for each run. It is
                                        // applied frame by frame and handed back with endRun, and
                                        // only then does the next run start.
                                        auto run = runStage.startRun (c.bits, c.companding);
                                        for (int i = 0; i < n; ++i)
                                            run.apply (l[i], r[i]);
                                        runStage.endRun (run);
                                    },
                                    [&] (float& l, float& r, int) { frameStage.applyLoFi (l, r, c.bits, c.companding); }),
                   -1);
    }
}
