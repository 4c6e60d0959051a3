// A voice rendered in runs of samples (layer by layer over each run, as the engine renders a block
// between its events) must give exactly the samples it gives rendered one sample at a time, for
// every stage: same bits, same times. Two voices with the same seeds play the same pad, one
// through renderIntoPad in runs of uneven lengths, the other sample by sample.
#include "engine/voice/KivVoice.h"

#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

namespace
{
    // Builds a two-channel test sample from one generator per channel. Each value is a decaying
    // chirp, whose phase grows with t squared and which fades over about 2500 frames, plus a
    // faster tone that fades over about 600 frames. At frame 0 the left value is 0 and the right
    // is about sin(0.7) ≈ 0.644, so the two channels always differ.
    std::unique_ptr<LoadedSample> hit (int frames, float sampleRate = 44100.0f)
    {
        // Returns a per-frame generator that captures its phase by value, so both closures handed
        // to make stay valid after this call returns.
        auto channel = [] (float phase)
        {
            return [phase] (int i)
            {
                const float t = (float) i;
                return 0.8f * std::exp (-t / 2500.0f) * std::sin (0.05f * t + 3.0e-5f * t * t + phase)
                       + 0.2f * std::exp (-t / 600.0f) * std::sin (1.1f * t + phase);
            };
        };
        return VoiceTestSamples::make (frames, channel (0.0f), channel (0.7f), sampleRate);
    }

    // Writes one modulation-matrix slot: source, destination and intensity go into three parallel
    // arrays at the same index. An unused slot keeps whatever the mapping already held.
    void slot (KivMapping& mapping, int index, int source, int destination, float intensity)
    {
        mapping.matrixsource[index] = source;
        mapping.matrixdestination[index] = destination;
        mapping.matrixintensity[index] = intensity;
    }

    // One parameter of the suite. The name is used for printing and for the test name, and setUp
    // configures the rig before either voice is built.
    struct RunCase
    {
        const char* name;
        std::function<void (VoiceRig&)> setUp;
    };

    // gtest calls this to print a parameter in failure messages, so a failing case shows its name
    // rather than raw bytes.
    void PrintTo (const RunCase& c, std::ostream* os) { *os << c.name; }

    // Bit for bit, so that a NaN compares too; -1 when every sample is the same.
    int firstDifferenceOf (const std::vector<float>& left, const std::vector<float>& right,
                           const std::vector<float>& expectedLeft, const std::vector<float>& expectedRight)
    {
        // Walks the full length of left and assumes all four vectors are that long. Because memcmp
        // compares bits, -0.0f and 0.0f count as different, which the negative-zero and crusher
        // cases depend on.
        for (size_t i = 0; i < left.size(); ++i)
            if (std::memcmp (&left[i], &expectedLeft[i], sizeof (float)) != 0
                || std::memcmp (&right[i], &expectedRight[i], sizeof (float)) != 0)
                return (int) i;

        return -1;
    }

    // Sums squares in double and skips infinities and NaNs, so a render that carries a few
    // non-finite samples can still show that it made sound. For example, {0.5, inf, -0.5} gives
    // 0.5.
    double finiteEnergyOf (const std::vector<float>& samples)
    {
        double energy = 0.0;
        for (float v : samples)
            if (std::isfinite (v))
                energy += (double) v * v;
        return energy;
    }

    // A held note: the amplitude envelope reaches its sustain level at once and stays there.
    void hold (KivMapping& mapping)
    {
        mapping.ampsustain = 1.0f;
        mapping.ampdecay = 0.1f;
    }

    class KivVoiceRunRender : public ::testing::TestWithParam<RunCase>
    {
    };

    // A 12000-sample render. The second note at 3001 and the release at 5000 both fall inside it,
    // so every case crosses both events.
    constexpr int renderLength = 12000;
    constexpr int releaseAt = 5000;
    constexpr int secondNoteAt = 3001;
    // Uneven runs, some longer than the voice renders in one go.
    constexpr int runLengths[] { 1, 7, 128, 300, 5, 64, 129, 2, 31 };
}

// Renders the same case twice: once a sample at a time through the rig, and once in runs through
// renderIntoPad. It then requires the two outputs to match bit for bit.
TEST_P (KivVoiceRunRender, RunsGiveTheSamplesOfTheSampleBySampleRender)
{
    VoiceRig rig;
    // setUp must run before makeVoice and before byRun is built, so that both voices start from
    // the configured pad and mappings.
    GetParam().setUp (rig);
    // The pad is shared, so the fade-out time used for the hand-over at the second note is the
    // same for both voices.
    rig.pad.fadeouttime = 3;

    // Both voices draw the same seeds from the C library's generator.
    std::srand (21);
    rig.makeVoice (44100.0f);
    auto& bySample = *rig.voice;
    // Reseeding right before the second voice is built keeps its draws equal to the first voice's.
    // Any rand call between the two constructions would shift the sequence and make the outputs
    // differ.
    std::srand (21);
    // byRun is not the rig's voice. It advances only through the renderIntoPad calls below.
    KivVoice byRun (rig.performance);
    byRun.setSampleRate (44100.0f);

    std::vector<float> expectedLeft (renderLength), expectedRight (renderLength);
    std::vector<float> left (renderLength), right (renderLength);
    // renderIntoPad writes each run into these buffers at the offset it is given. The buffers
    // start at zero, so any samples the run loop skips stay 0.0f.
    rig.pad.outputLeft = left.data();
    rig.pad.outputRight = right.data();

    // Events at fixed samples: the note at 0, a second note (with a hand-over fade) and the release.
    auto event = [&] (KivVoice& voice, int at)
    {
        // Velocity 127 for the first note and 90 for the second. Both notes use the pad's own key.
        if (at == 0 || at == secondNoteAt)
            voice.queueNote (&rig.pad, rig.pad.midikey.load(), at == 0 ? 127 : 90, false);
        // The release clears the gate directly rather than queueing anything.
        if (at == releaseAt)
            voice.current.gate = false;
    };

    // The event fires before the step, so an event at sample i already shapes sample i. The run
    // loop keeps the same order by firing the event before the run that starts at i.
    for (int i = 0; i < renderLength; ++i)
    {
        event (bySample, i);
        const auto frame = rig.step();
        expectedLeft[(size_t) i] = frame.left;
        expectedRight[(size_t) i] = frame.right;
    }

    // An event fires only when a run starts exactly at 0, 3001 or 5000. The clipping of lengths
    // below is what makes runs start at those samples.
    for (int done = 0, r = 0; done < renderLength; ++r)
    {
        event (byRun, done);
        // Lengths cycle through the table and are cut to what remains. For example, with 5 samples
        // left, an entry of 128 gives a run of 5. A run that would step over an event is then cut
        // to end at it.
        int length = std::min (runLengths[r % std::size (runLengths)], renderLength - done);

        // Runs end at the events, as the engine's do.
        for (int at : { secondNoteAt, releaseAt })
            if (done < at && done + length > at)
                length = at - done;

        // Renders only while the voice still sounds: it is not idle, or a fade-out is under way (a
        // fadeLevel of zero or more). Skipped runs leave zeros, which must match the zeros the
        // reference gives there.
        if (! byRun.current.idle || byRun.fadeLevel >= 0.0f)
            byRun.renderIntoPad (done, length);
        done += length;
    }

    // -1 means every sample of both channels matched.
    const int firstDifference = firstDifferenceOf (left, right, expectedLeft, expectedRight);
    // max(0, …) keeps the message's index valid when there is no difference and the result is -1.
    EXPECT_EQ (firstDifference, -1) << "first differing sample; left " << left[(size_t) std::max (0, firstDifference)]
                                    << " instead of " << expectedLeft[(size_t) std::max (0, firstDifference)];
    // Two silent renders would match trivially, so each case must also produce real energy.
    EXPECT_GT (finiteEnergyOf (expectedLeft), 1.0) << "the case renders sound";
}

// The last argument names each generated test after its RunCase name.
INSTANTIATE_TEST_SUITE_P (Stages, KivVoiceRunRender, ::testing::Values (
    RunCase { "DefaultPad", [] (VoiceRig& r) { r.load (hit (9000)); } },
    RunCase { "HeldAtTheOutputRate", [] (VoiceRig& r)
              {
                  r.load (hit (20000));
                  hold (r.mapping());
                  r.mapping().lforate = 0.45f;
              } },
    RunCase { "HeldNormalisedMonoWithSilenceAndNegativeZeros", [] (VoiceRig& r)
              {
                  // Mono material with 150-frame gaps at the start of every 1000 frames. Inside a
                  // gap, frames whose index is divisible by 3 hold -0.0f. For example, frame 1002
                  // gives -0.0f and frame 1003 gives 0.0f.
                  auto sample = VoiceTestSamples::make (9000, [] (int i)
                  {
                      if (i % 1000 < 150)
                          return i % 3 == 0 ? -0.0f : 0.0f;
                      return 0.6f * std::sin (0.03f * (float) i);
                  });
                  // Clearing the right channel leaves the sample mono.
                  sample->right.clear();
                  r.load (std::move (sample));
                  hold (r.mapping());
                  r.mapping().normalizesample = 1.0f;
                  r.mapping().pan = 0.8f;
              } },
    RunCase { "HeldThroughFramesThatAreNotFinite", [] (VoiceRig& r)
              {
                  auto sample = hit (11000);
                  // Non-finite values on both channels, spread across the sample: before the
                  // second note, between it and the release, and after the release.
                  sample->left.set (700, std::numeric_limits<float>::infinity());
                  sample->right.set (2300, std::numeric_limits<float>::quiet_NaN());
                  sample->left.set (4100, -std::numeric_limits<float>::infinity());
                  sample->left.set (8000, std::numeric_limits<float>::quiet_NaN());
                  r.load (std::move (sample));
                  hold (r.mapping());
              } },
    RunCase { "HeldSampleTheReaderFoundFinite", [] (VoiceRig& r)
              {
                  auto sample = hit (9000);
                  sample->markFiniteFrames();
                  r.load (std::move (sample));
                  hold (r.mapping());
                  r.mapping().normalizesample = 1.0f;
              } },
    RunCase { "HeldShortSampleEndsWithinARun", [] (VoiceRig& r)
              {
                  r.load (hit (1400));
                  hold (r.mapping());
                  r.mapping().end = 0.93f;
                  r.mapping().lfowaveform = 3;
                  r.mapping().lforate = 1.0f;
              } },
    RunCase { "HeldWhileAStartDelayRunsOut", [] (VoiceRig& r)
              {
                  r.load (hit (9000));
                  hold (r.mapping());
                  r.mapping().delay = 0.03f;
              } },
    RunCase { "PlainPitchedLoop", [] (VoiceRig& r)
              {
                  // Material at 48 kHz, so it is read at a different rate from the 44.1 kHz
                  // output.
                  r.load (hit (5000, 48000.0f));
                  auto& m = r.mapping();
                  m.loopenabled = 1.0f; m.loopstart = 0.2f; m.loopend = 0.7f;
                  m.tune = 0.5f - 7.0f / 96.0f; m.amprelease = 0.2f; m.ampsustain = 0.4f; m.ampdecay = 0.3f;
                  r.pad.pitch = 0.55f;
              } },
    RunCase { "PlainReversedPingPongNormalisedAfterADelay", [] (VoiceRig& r)
              {
                  r.load (hit (7000, 22050.0f));
                  auto& m = r.mapping();
                  m.reversenabled = 1.0f; m.loopenabled = 1.0f; m.loopmode = 1.0f; m.loopstart = 0.1f; m.loopend = 0.3f; m.end = 0.35f;
                  m.normalizesample = 1.0f; m.delay = 0.04f; m.ampattack = 0.3f; m.ampshape = 0.8f;
                  m.lfodelay = 0.01f; m.lforate = 0.9f;
              } },
    RunCase { "PlainShortSampleEndsWithinARun", [] (VoiceRig& r)
              {
                  // A 333-frame sample with a shortened region, so it runs out long before the
                  // second note.
                  r.load (hit (333));
                  r.mapping().start = 0.1f; r.mapping().end = 0.8f; r.mapping().pan = 0.2f; r.mapping().volume = 0.4f;
                  r.mapping()._phase = 1.0f;
              } },
    RunCase { "PitchedLoopWithCrossfade", [] (VoiceRig& r)
              {
                  r.load (hit (6000));
                  auto& m = r.mapping();
                  m.loopenabled = 1.0f; m.loopstart = 0.3f; m.loopend = 0.8f; m.loopfade = 0.3f;
                  m.tune = 0.5f + 5.0f / 96.0f; m.finetune = 0.6f; m.amprelease = 0.3f; m.ampattack = 0.2f;
                  r.pad.pitch = 0.45f;
              } },
    RunCase { "PingPongReversedWithFades", [] (VoiceRig& r)
              {
                  r.load (hit (8000));
                  auto& m = r.mapping();
                  m.reversenabled = 1.0f; m.loopenabled = 1.0f; m.loopmode = 1.0f; m.loopstart = 0.1f; m.loopend = 0.4f;
                  m.loopfade = 0.5f; m.fadein = 0.2f; m.fadeout = 0.3f; m.start = 0.05f; m.end = 0.9f;
              } },
    RunCase { "FilterSweptByEnvelopesAndLfo", [] (VoiceRig& r)
              {
                  r.load (hit (16000));
                  auto& m = r.mapping();
                  m.filtertype = 1; m.filtercutoff = 0.35f; m.filterresonance = 0.8f; m.filterdrive = 0.9f;
                  m.env1decay = 0.4f; m.env2attack = 0.1f; m.lforate = 0.4f; m.lfowaveform = 1;
                  // Five matrix slots, at indices 0 to 4, are filled before any note is played.
                  slot (m, 0, 7, 4, 0.8f);
                  slot (m, 1, 4, 2, 0.9f);
                  slot (m, 2, 1, 1, 0.3f);
                  slot (m, 3, 8, 5, 0.6f);
                  slot (m, 4, 3, 3, 0.53f);
              } },
    RunCase { "Comb", [] (VoiceRig& r)
              {
                  r.load (hit (9000));
                  r.mapping().filtertype = 4; r.mapping().filtercutoff = 0.6f; r.mapping().filterresonance = 0.7f;
              } },
    RunCase { "EqHighPassAndRouting", [] (VoiceRig& r)
              {
                  r.load (hit (12000));
                  auto& m = r.mapping();
                  m.highpasscutoff = 0.3f; m.mono = 0.4f; m.channelswitch = 1.0f; m.pan = 0.3f;
                  // Band 0 becomes a bell cut of 9 dB at 800 Hz. Its type is left as it was.
                  auto& bell = m.eqBands.getReference (0);
                  bell.setEnabled (true); bell.setOn (true); bell.setFrequency (800.0f); bell.setGain (-9.0f); bell.setQ (2.0f);
                  auto& side = m.eqBands.getReference (4);
                  // Band 4 becomes a low-pass at 3000 Hz that acts only on the side channel.
                  side.setEnabled (true); side.setOn (true); side.setType (EqSetting::lowPass); side.setSlope (2);
                  side.setFrequency (3000.0f); side.setChannelMode (EqSetting::side);
              } },
    RunCase { "HighPassModeFilterHighPassAndMoreEqStagesThanOneLoopTakes", [] (VoiceRig& r)
              {
                  // The filter, the high-pass and the first EQ stages share one loop; the steep
                  // band's later stages run after it.
                  r.load (hit (12000));
                  auto& m = r.mapping();
                  m.filtertype = 2; m.filtercutoff = 0.3f; m.filterresonance = 0.5f; m.highpasscutoff = 0.15f;
                  m.lforate = 0.6f;
                  slot (m, 0, 1, 1, 0.4f);
                  auto& bell = m.eqBands.getReference (0);
                  bell.setEnabled (true); bell.setOn (true); bell.setFrequency (700.0f); bell.setGain (6.0f);
                  auto& steep = m.eqBands.getReference (2);
                  // Band 2 is given the steepest slope in this test, the one that the case's
                  // comment says runs past the shared loop.
                  steep.setEnabled (true); steep.setOn (true); steep.setType (EqSetting::lowPass); steep.setSlope (5);
                  steep.setFrequency (4000.0f);
              } },
    RunCase { "BandPassFilterAndEqWithoutHighPass", [] (VoiceRig& r)
              {
                  r.load (hit (9000));
                  auto& m = r.mapping();
                  m.filtertype = 3; m.filtercutoff = 0.45f; m.filterresonance = 0.7f;
                  for (int b : { 1, 3 })
                  {
                      auto& band = m.eqBands.getReference (b);
                      // Bands 1 and 3 get frequencies of 600 Hz and 1200 Hz, each cut by 4 dB.
                      band.setEnabled (true); band.setOn (true); band.setFrequency (300.0f * (float) (b + 1)); band.setGain (-4.0f);
                  }
              } },
    RunCase { "EqAloneAHighShelf", [] (VoiceRig& r)
              {
                  r.load (hit (9000));
                  auto& band = r.mapping().eqBands.getReference (0);
                  band.setEnabled (true); band.setOn (true); band.setType (EqSetting::highShelf); band.setFrequency (2500.0f);
                  band.setGain (5.0f);
              } },
    RunCase { "RateReducedCrushedAndJittered", [] (VoiceRig& r)
              {
                  r.load (hit (12000));
                  // The rate reduction, bit crushing, jitter and companding are set on the pad,
                  // not on the mapping.
                  r.pad.samplerateenabled = 1.0f; r.pad.samplerate = 0.5f; r.pad.pitch = 0.62f;
                  r.pad.bitenabled = 1.0f; r.pad.bit = 0.4f; r.pad.jitter = 0.5f; r.pad.companding = 0.3f;
              } },
    RunCase { "PadEffects", [] (VoiceRig& r)
              {
                  r.load (hit (12000));
                  r.pad.hardclip = 0.4f; r.pad.saturation = 0.5f; r.pad.hiss = 0.3f; r.pad.compressorenabled = 1.0f;
                  r.pad.compressorknee = 0.5f; r.pad.volume = 0.6f; r.pad.pan = 0.7f; r.pad.phase = true;
              } },
    RunCase { "FullChainCrushedAndModulatedEndsOnItsEnvelope", [] (VoiceRig& r)
              {
                  // Every layer stage at once with a steady pitch (the sample read apart from the
                  // modulation), released so that the envelope ends inside a run.
                  r.load (hit (16000));
                  auto& m = r.mapping();
                  m.filtertype = 1; m.filtercutoff = 0.6f; m.filterresonance = 0.4f; m.highpasscutoff = 0.1f;
                  m.lfowaveform = 1; m.lforate = 0.5f; m.ampattack = 0.05f; m.amprelease = 0.05f;
                  m.fadein = 0.1f; m.mono = 0.7f;
                  slot (m, 0, 1, 1, 0.3f);
                  slot (m, 1, 2, 2, 0.3f);
                  slot (m, 2, 4, 4, 0.5f);
                  for (int b = 0; b < 3; ++b)
                  {
                      auto& band = m.eqBands.getReference (b);
                      band.setEnabled (true); band.setOn (true); band.setFrequency (200.0f * (float) (b + 1)); band.setGain (3.0f);
                  }
                  r.pad.bitenabled = 1.0f; r.pad.bit = 0.5f; r.pad.companding = 0.2f;
                  r.pad.saturation = 0.3f; r.pad.compressorenabled = 1.0f;
              } },
    RunCase { "ModulatedLoopWithoutCrusherAndShortSampleEndingInARun", [] (VoiceRig& r)
              {
                  // The pad must hold two mappings before a sample is loaded into index 1.
                  r.pad.numMappings = 2;
                  r.load (hit (6000), 0);
                  r.load (hit (1500, 22050.0f), 1);
                  auto& loop = r.mapping (0);
                  loop.loopenabled = 1.0f; loop.loopstart = 0.2f; loop.loopend = 0.6f; loop.filtertype = 3;
                  loop.filtercutoff = 0.5f; loop.env1decay = 0.3f;
                  slot (loop, 0, 7, 4, 0.6f);
                  slot (loop, 1, 8, 5, 0.2f);
                  auto& shortOne = r.mapping (1);
                  shortOne.highpasscutoff = 0.2f; shortOne.normalizesample = 1.0f; shortOne.channelswitch = 1.0f;
                  slot (shortOne, 0, 3, 1, 0.5f);
              } },
    RunCase { "SteadyMatrixMovesPitchLfoRateCutoffAndPanOfACrushedSampleThatEnds", [] (VoiceRig& r)
              {
                  // Sources that hold within a run: the matrix's passes repeat the first one.
                  r.load (hit (2500));
                  // These performance values stay fixed for the whole render, so the matrix
                  // sources they feed do not move within a run.
                  r.performance[KivPerformanceBlock::pitchBendIndex] = 0.3f;
                  r.performance[0] = 0.6f;
                  auto& m = r.mapping();
                  m.filtertype = 1; m.filtercutoff = 0.5f; m.lforate = 0.3f;
                  slot (m, 0, 1, 3, 0.4f);
                  slot (m, 1, 2, 9, 0.5f);
                  slot (m, 2, 14, 4, 0.3f);
                  slot (m, 3, 12, 2, 0.2f);
                  slot (m, 4, 11, 1, 0.25f);
                  r.pad.bitenabled = 1.0f; r.pad.bit = 0.6f;
              } },
    // At the output rate (44.1 kHz material, nothing moving the pitch) a run reads one frame per
    // sample and hands the frames on without interpolating.
    RunCase { "AtTheOutputRateFromAnOffsetToAnEnd", [] (VoiceRig& r)
              {
                  r.load (hit (9000));
                  r.mapping().start = 0.37f; r.mapping().end = 0.81f;
              } },
    RunCase { "AtTheOutputRateReversedThroughALoop", [] (VoiceRig& r)
              {
                  r.load (hit (6000));
                  auto& m = r.mapping();
                  m.reversenabled = 1.0f; m.loopenabled = 1.0f; m.loopstart = 0.2f; m.loopend = 0.45f; m.end = 0.9f;
              } },
    RunCase { "AtTheOutputRatePingPong", [] (VoiceRig& r)
              {
                  r.load (hit (5000));
                  auto& m = r.mapping();
                  m.loopenabled = 1.0f; m.loopmode = 1.0f; m.loopstart = 0.3f; m.loopend = 0.32f;
              } },
    RunCase { "AtTheOutputRateShortSampleEndsWithinARun", [] (VoiceRig& r) { r.load (hit (150)); } },
    RunCase { "AtTheOutputRateCrushedThroughSilence", [] (VoiceRig& r)
              {
                  // Stretches of exact zeros, and a crusher that can turn small values into zeros of
                  // either sign.
                  auto gated = [] (float phase)
                  {
                      // Exact zeros wherever (i / 97) % 3 == 1, that is frames 97 to 193, 388 to
                      // 484 and so on. For example, frame 100 gives 0 and frame 300 gives a sine
                      // value.
                      return [phase] (int i) { return (i / 97) % 3 == 1 ? 0.0f : 0.6f * std::sin (0.07f * (float) i + phase); };
                  };
                  r.load (VoiceTestSamples::make (8000, gated (0.0f), gated (2.0f)));
                  r.pad.bitenabled = 1.0f; r.pad.bit = 0.1f; r.pad.companding = 0.7f;
              } },
    RunCase { "ShortAndLongMappingsWithADelay", [] (VoiceRig& r)
              {
                  // The short mapping ends long before the other: its finishing steps go on.
                  r.pad.numMappings = 2;
                  // Two mappings at two sample rates, 22.05 kHz and 48 kHz, neither of them the
                  // output rate.
                  r.load (hit (700, 22050.0f), 0);
                  r.load (hit (9000, 48000.0f), 1);
                  r.mapping (0).lforate = 0.7f;
                  slot (r.mapping (0), 0, 4, 1, 0.4f);
                  r.mapping (1).delay = 0.05f;
                  r.mapping (1).volume = 0.35f;
              } }),
    [] (const ::testing::TestParamInfo<RunCase>& info) { return std::string (info.param.name); });

// A free-running LFO goes on, note after note, from where the last note left it. A held note at the
// output rate takes its steps a stretch at a time (nothing reads them then); the next note, whose
// matrix reads the LFO, must find the phase that stepping frame by frame gives, bit for bit.
TEST (KivVoiceRunRenderLfo, AFreeRunningLfoGoesOnFromWhereAHeldNoteLeftIt)
{
    // Two back-to-back notes of 4000 samples each, rendered into one 8000-sample buffer.
    constexpr int noteLength = 4000;
    const int runs[] { 200, 128, 57, 128, 300, 3 };

    // Both rigs get identical settings. A lfotrigger of 0 lets the LFO run on from one note into
    // the next instead of restarting.
    auto setUp = [] (VoiceRig& rig)
    {
        rig.load (hit (noteLength + 1000));
        hold (rig.mapping());
        rig.mapping().lfowaveform = 1;
        rig.mapping().lforate = 0.37f;
        rig.mapping().lfotrigger = 0.0f;
    };

    // Separate rigs, so each voice has its own pad and state. Unlike the first test, the run side
    // here renders its rig's own voice.
    VoiceRig bySampleRig, byRunRig;
    setUp (bySampleRig);
    setUp (byRunRig);
    // The same seed before each makeVoice gives both voices the same random draws.
    std::srand (5);
    bySampleRig.makeVoice (44100.0f);
    std::srand (5);
    byRunRig.makeVoice (44100.0f);

    std::vector<float> expectedLeft (2 * noteLength), expectedRight (2 * noteLength);
    std::vector<float> left (2 * noteLength), right (2 * noteLength);
    // Only the run side writes into these buffers. The reference side's samples come from step().
    byRunRig.pad.outputLeft = left.data();
    byRunRig.pad.outputRight = right.data();

    for (int note = 0; note < 2; ++note)
    {
        // The second note reads the LFO: it pans.
        for (auto* rig : { &bySampleRig, &byRunRig })
        {
            // The slot is rewritten before each note. For the first note it is zeroed, so nothing
            // reads the LFO. For the second it routes into the panning the comment above
            // describes.
            slot (rig->mapping(), 0, note == 0 ? 0 : 4, note == 0 ? 0 : 2, note == 0 ? 0.0f : 0.9f);
            rig->voice->queueNote (&rig->pad, rig->pad.midikey.load(), 120, false);
        }

        // The first note fills samples 0 to 3999 and the second fills 4000 to 7999.
        const int from = note * noteLength;

        for (int i = from; i < from + noteLength; ++i)
        {
            const auto frame = bySampleRig.step();
            expectedLeft[(size_t) i] = frame.left;
            expectedRight[(size_t) i] = frame.right;
        }

        for (int done = from, r = 0; done < from + noteLength; ++r)
        {
            // The run index restarts for each note. The table's cycle sums to 816, so four cycles
            // reach 3264 and the next four runs reach 3777. The 300 entry is then cut to 223 so
            // the note ends exactly at 4000.
            const int length = std::min (runs[r % std::size (runs)], from + noteLength - done);
            // No event is fired here: the second queueNote above takes over from the first note at
            // the run boundary at 4000.
            byRunRig.voice->renderIntoPad (done, length);
            done += length;
        }
    }

    // Both notes are compared in one pass, so a stray LFO phase would show as a difference in the
    // second half.
    EXPECT_EQ (firstDifferenceOf (left, right, expectedLeft, expectedRight), -1);
    EXPECT_GT (finiteEnergyOf (expectedLeft), 1.0);
}
