#include "engine/voice/KivVoice.h"

#include "support/AllocationProbe.h"
#include "support/ResidentPages.h"
#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdlib>

namespace
{
    // The velocity gain as the velocity curve and intensity define it, in double.
    double expectedVelocityGain (int velocity, double curve, double intensity)
    {
        const double v = velocity / 127.0;
        const double shaped = curve <= 0.5 ? 2.0 * (v * v * v * (0.5 - curve) + curve * v)
                                           : 2.0 * ((curve - 0.5) * (1.0 - std::pow (1.0 - v, 3.0)) + v * (1.0 - curve));
        return (1.0 - intensity) + intensity * shaped;
    }

    struct VelocityCase
    {
        int velocity;
        float curve;
        float intensity;
    };
}

TEST (KivVoice, VelocityCurveAndIntensityScaleTheImpulse)
{
    const VelocityCase cases[] {
        { 127, 0.5f, 1.0f }, { 127, 0.0f, 1.0f }, { 127, 1.0f, 1.0f },
        { 64, 0.5f, 1.0f },  { 64, 0.0f, 1.0f },  { 64, 1.0f, 1.0f },
        { 32, 0.25f, 1.0f }, { 32, 0.8f, 1.0f },  { 100, 0.1f, 0.5f },
        { 1, 0.5f, 0.0f },   { 0, 0.5f, 1.0f },   { 90, 0.65f, 0.3f },
    };

    for (const auto& c : cases)
    {
        VoiceRig rig;
        rig.load (VoiceTestSamples::impulse (16));
        rig.pad.velocitycurve = c.curve;
        rig.mapping().velocityintensity = c.intensity;

        const auto frames = rig.play (8, c.velocity);
        const double expected = expectedVelocityGain (c.velocity, c.curve, c.intensity);

        EXPECT_NEAR (frames[2].left, expected, 1e-6) << "velocity " << c.velocity << " curve " << c.curve << " intensity " << c.intensity;
        EXPECT_NEAR (frames[2].right, expected, 1e-6);
        EXPECT_EQ (frames[1].left, 0.0f);
        EXPECT_EQ (frames[3].left, 0.0f);
    }
}

TEST (KivVoice, VelocityOutsideTheMappingWindowStartsNoLayer)
{
    VoiceRig rig;
    rig.load (VoiceTestSamples::constant (16, 1.0f));
    rig.mapping().velocitystart = 20;
    rig.mapping().velocityend = 100;

    for (int velocity : { 19, 101, 127 })
    {
        rig.play (2, velocity);
        EXPECT_EQ (rig.voice->getNumActiveLayers(), 0) << velocity;
        EXPECT_TRUE (rig.voice->current.idle) << velocity;
    }

    for (int velocity : { 20, 60, 100 })
    {
        rig.play (2, velocity);
        EXPECT_EQ (rig.voice->getNumActiveLayers(), 1) << velocity;
    }
}

namespace
{
    // Mapping i holds a constant of i + 1, so the sound names the mappings that play.
    VoiceRig& loadNumberedMappings (VoiceRig& rig, int count)
    {
        rig.pad.numMappings = count;
        for (int i = 0; i < count; ++i)
            rig.load (VoiceTestSamples::constant (64, (float) (i + 1)), i);
        return rig;
    }

    float noteLevel (VoiceRig& rig)
    {
        rig.voice->queueNote (&rig.pad, 60, 127, false);
        const auto frames = rig.run (4);
        return frames[3].left;
    }
}

TEST (KivVoice, AllModeSumsEveryUnmutedMapping)
{
    VoiceRig rig;
    loadNumberedMappings (rig, 3);
    rig.mapping (1).mute = 1.0f;
    rig.makeVoice();

    EXPECT_FLOAT_EQ (noteLevel (rig), 1.0f + 3.0f);
    EXPECT_EQ (rig.voice->getNumActiveLayers(), 2);
}

TEST (KivVoice, SoloedMappingsPlayAlone)
{
    VoiceRig rig;
    loadNumberedMappings (rig, 3);
    rig.mapping (2).solo = 1.0f;
    rig.makeVoice();

    EXPECT_FLOAT_EQ (noteLevel (rig), 3.0f);
}

TEST (KivVoice, RoundRobinCyclesThroughTheUsedMappings)
{
    VoiceRig rig;
    loadNumberedMappings (rig, 3);
    rig.pad.robin = 1;
    rig.makeVoice();

    std::vector<float> levels;
    for (int note = 0; note < 7; ++note)
        levels.push_back (noteLevel (rig));

    EXPECT_EQ (levels, (std::vector<float> { 2, 3, 1, 2, 3, 1, 2 }));
}

TEST (KivVoice, RandomChoiceNeverRepeatsTheLastMapping)
{
    VoiceRig rig;
    loadNumberedMappings (rig, 2);
    rig.pad.robin = 2;
    rig.makeVoice();

    // A draw equal to the last choice moves on by one, so two mappings strictly alternate.
    float previous = noteLevel (rig);
    for (int note = 0; note < 20; ++note)
    {
        const float level = noteLevel (rig);
        EXPECT_NE (level, previous);
        previous = level;
    }
}

TEST (KivVoice, RoundRobinOnAMutedMappingLeavesTheNoteSilent)
{
    VoiceRig rig;
    loadNumberedMappings (rig, 2);
    rig.pad.robin = 1;
    rig.mapping (1).mute = 1.0f;
    rig.makeVoice();

    EXPECT_EQ (noteLevel (rig), 0.0f);
    EXPECT_FLOAT_EQ (noteLevel (rig), 1.0f);
}

TEST (KivVoice, MutedOrSoloedAwayPadFlagsTheNoteAndStaysSilent)
{
    VoiceRig rig;
    rig.load (VoiceTestSamples::constant (16, 1.0f));
    rig.makeVoice();

    rig.pad.padmute = true;
    rig.voice->queueNote (&rig.pad, 60, 127, false);
    EXPECT_EQ (rig.run (4)[3].left, 0.0f);
    EXPECT_TRUE (rig.pad.mutedNoteOnFlag.exchange (false));
    EXPECT_FALSE (rig.pad.noteOnFlag.load());

    rig.pad.padmute = false;
    rig.voice->queueNote (&rig.pad, 60, 127, true);
    EXPECT_EQ (rig.run (4)[3].left, 0.0f);
    EXPECT_TRUE (rig.pad.mutedNoteOnFlag.load());

    rig.pad.padsolo = true;
    rig.voice->queueNote (&rig.pad, 60, 127, true);
    EXPECT_FLOAT_EQ (rig.run (4)[3].left, 1.0f);
    EXPECT_TRUE (rig.pad.noteOnFlag.load());
}

TEST (KivVoice, AuditionPlaysItsWindowOnceThenRestoresIt)
{
    VoiceRig rig;
    rig.load (VoiceTestSamples::ramp (101));
    auto& mapping = rig.mapping();
    mapping.loopenabled = 1.0f;   // an audition ignores the loop ...
    mapping.fadein = 1.0f;        // ... and the fades
    mapping.start = 0.1f;
    mapping.end = 0.9f;
    mapping.auditionStart = 0.5f;
    mapping.auditionEnd = 0.6f;
    mapping.auditionPending = true;

    const auto frames = rig.play (20);

    // Frames int (101 x 0.5) = 50 up to the end int (101 x 0.6) = 60, two samples late: the two
    // frames still in the resampler's lag when the end is read never sound.
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ (frames[(size_t) (2 + i)].left, 50.0f + (float) i) << i;

    EXPECT_EQ (frames[10].left, 0.0f);

    EXPECT_TRUE (rig.voice->current.idle);
    EXPECT_FALSE (mapping.auditionPending.load());
    EXPECT_FLOAT_EQ (mapping.auditionStart.load(), 0.1f);
    EXPECT_FLOAT_EQ (mapping.auditionEnd.load(), 0.9f);
}

TEST (KivVoice, RetriggerFadesTheOldNoteOutOverThePadsFadeOutTime)
{
    VoiceRig rig;
    rig.load (VoiceTestSamples::constant (44100, 1.0f));
    rig.pad.fadeouttime = 10; // 441 samples at 44.1 kHz
    rig.play (100);
    ASSERT_TRUE (rig.voice->isSounding());

    rig.voice->queueNote (&rig.pad, 60, 127, false);
    const auto frames = rig.run (450);

    // The fade level falls from 1 by 1 / 441 per sample and is the old note's gain meanwhile.
    for (int i : { 0, 100, 220, 400, 439 })
        EXPECT_NEAR (frames[(size_t) i].left, 1.0f - (float) (i + 1) / 441.0f, 1e-3f) << i;

    // The new note starts when the level drops below 0, and sounds after the resampler's lag.
    EXPECT_EQ (frames[441].left, 0.0f);
    EXPECT_FLOAT_EQ (frames[443].left, 1.0f);
}

TEST (KivVoice, NoteOnAQuietVoiceStartsOnTheNextSample)
{
    VoiceRig rig;
    rig.load (VoiceTestSamples::impulse (16));
    rig.pad.fadeouttime = 50;
    rig.makeVoice();
    rig.voice->queueNote (&rig.pad, 60, 127, false);

    EXPECT_FLOAT_EQ (rig.voice->fadeStep, 1.1f);
    EXPECT_EQ (rig.voice->fadeLevel, 0.0f);
    EXPECT_FLOAT_EQ (rig.run (3)[2].left, 1.0f);
}

TEST (KivVoice, BecomesIdleWhenTheSampleEndsAndClearsThePlayCursor)
{
    VoiceRig rig;
    rig.load (VoiceTestSamples::constant (32, 1.0f));
    rig.play (10);

    EXPECT_TRUE (rig.voice->isSounding());
    EXPECT_EQ (rig.mapping().playPosition.load(), 10);

    rig.run (30);
    EXPECT_FALSE (rig.voice->isSounding());
    EXPECT_TRUE (rig.voice->current.idle);
    EXPECT_EQ (rig.mapping().playPosition.load(), 0);
}

TEST (KivVoice, ReleaseFollowsTheGateAndEndsTheVoice)
{
    VoiceRig rig;
    rig.load (VoiceTestSamples::constant (44100, 1.0f));
    rig.mapping().loopenabled = 1.0f;
    rig.mapping().amprelease = 0.2f;
    rig.play (100);

    rig.voice->current.gate = false;
    const auto frames = rig.run (44100);

    EXPECT_LT (frames[200].left, frames[10].left);
    EXPECT_FALSE (rig.voice->isSounding());
    EXPECT_EQ (frames.back().left, 0.0f);
}

// A resonant EQ band rings on after its input stops; decaying on its own it would reach the
// subnormal range, which costs the processor dearly on every later sample. Rendered here without
// the processor's denormal protection.
TEST (KivVoice, ReleaseTailIntoSilenceHasNoSubnormals)
{
    juce::FloatVectorOperations::disableDenormalisedNumberSupport (false);

    VoiceRig rig;
    rig.load (VoiceTestSamples::make (44100, [] (int i)
    {
        return i < 2205 ? 0.8f * std::sin (0.05f * (float) i) * std::sin (0.0031f * (float) i * (float) i) : 0.0f;
    }));

    auto& mapping = rig.mapping();
    mapping.loopenabled = 1.0f;   // keeps reading the silent second half
    mapping.loopstart = 0.6f;
    mapping.filtertype = 1;
    mapping.filtercutoff = 0.3f;
    mapping.filterresonance = 0.5f;
    mapping.highpasscutoff = 0.2f;
    mapping.amprelease = 0.9f;
    auto& band = mapping.eqBands.getReference (0);
    band.setEnabled (true);
    band.setOn (true);
    band.setFrequency (60.0f);
    band.setGain (12.0f);
    band.setQ (20.0f);

    // Effects that pass tiny values on (saturation and hiss stop at small levels of their own).
    rig.pad.hardclip = 0.2f;
    rig.pad.compressorenabled = 1.0f;

    rig.play (4410);
    rig.voice->current.gate = false;

    int rendered = 0;
    int subnormals = 0;
    while (rig.voice->isSounding() && rendered < 30 * 44100)
    {
        const auto frame = rig.step();
        subnormals += std::fpclassify (frame.left) == FP_SUBNORMAL || std::fpclassify (frame.right) == FP_SUBNORMAL ? 1 : 0;
        ++rendered;
    }

    EXPECT_EQ (subnormals, 0);
    EXPECT_GT (rendered, 10 * 44100);      // the tail was long enough to decay that far
    EXPECT_LT (rendered, 30 * 44100);      // and it ended
}

namespace
{
    // Every stage of a voice in use but the comb filter: two looping, crossfaded, filtered and
    // modulated mappings with an EQ band, every lo-fi stage and every pad effect.
    void useEveryStage (VoiceRig& rig)
    {
        rig.pad.numMappings = 2;
        for (int m = 0; m < 2; ++m)
        {
            rig.load (VoiceTestSamples::sine (4000, 300.0f + 100.0f * (float) m), m);
            auto& mapping = rig.mapping (m);
            mapping.loopenabled = 1.0f;
            mapping.loopfade = 0.2f;
            mapping.fadein = 0.1f;
            mapping.filtertype = 1 + m;
            mapping.highpasscutoff = 0.1f;
            mapping.lfosync = 1.0f;
            mapping.lfotrigger = 1.0f;
            mapping.matrixsource[0] = 4;
            mapping.matrixdestination[0] = 4;
            mapping.matrixintensity[0] = 0.7f;
            mapping.matrixsource[1] = 5;
            mapping.matrixdestination[1] = 1;
            mapping.matrixintensity[1] = 0.6f;
            auto& band = mapping.eqBands.getReference (1);
            band.setEnabled (true);
            band.setOn (true);
            band.setGain (6.0f);
        }
        rig.pad.samplerateenabled = 1.0f;
        rig.pad.bitenabled = 1.0f;
        rig.pad.jitter = 0.3f;
        rig.pad.hardclip = 0.3f;
        rig.pad.saturation = 0.3f;
        rig.pad.hiss = 0.3f;
        rig.pad.compressorenabled = 1.0f;
    }
}

// Everything a voice does on the audio thread, from the note start through the release, with
// every stage in use but the comb filter, without a heap operation.
TEST (KivVoice, StartAndRenderMakeNoHeapOperations)
{
    VoiceRig rig;
    useEveryStage (rig);
    rig.makeVoice();

    AllocationProbe probe;
    rig.voice->queueNote (&rig.pad, 60, 100, false);
    rig.skip (3000);
    rig.voice->queueNote (&rig.pad, 60, 90, false);
    rig.skip (3000);
    rig.voice->current.gate = false;
    rig.skip (3000);

    EXPECT_EQ (probe.operations(), 0);
}

// The same in runs of samples, as the engine renders between events: the layers' staged runs,
// with the sample read frame by frame (jitter, rate reduction, loop crossfade) and read in the
// plain loop with the bit crusher inline.
TEST (KivVoice, RunsMakeNoHeapOperations)
{
    for (const bool plainRead : { false, true })
    {
        VoiceRig rig;
        useEveryStage (rig);

        if (plainRead)
        {
            rig.pad.samplerateenabled = 0.0f;
            rig.pad.jitter = 0.0f;
            rig.mapping (0).loopfade = 0.0f;
            rig.mapping (1).loopfade = 0.0f;
        }

        rig.makeVoice();
        std::vector<float> left (KivVoice::maxRunLength), right (KivVoice::maxRunLength);
        rig.pad.outputLeft = left.data();
        rig.pad.outputRight = right.data();
        double energy = 0.0;

        AllocationProbe probe;
        auto render = [&] (int samples)
        {
            for (int done = 0; done < samples; done += KivVoice::maxRunLength)
            {
                std::fill (left.begin(), left.end(), 0.0f);
                rig.voice->renderIntoPad (0, KivVoice::maxRunLength);
                for (float v : left)
                    energy += (double) v * v;
            }
        };

        rig.voice->queueNote (&rig.pad, 60, 100, false);
        render (3072);
        rig.voice->queueNote (&rig.pad, 60, 90, false);
        render (3072);
        rig.voice->current.gate = false;
        render (3072);

        EXPECT_EQ (probe.operations(), 0) << (plainRead ? "plain read" : "frame by frame");
        EXPECT_GT (energy, 0.0) << "the voice sounds";
    }
}

// A band's EQ filter is made on the audio thread by the first note that uses the band, in memory
// reserved for it: the note that makes it makes no heap operation, be it the voice's first note or
// a later one after the band was switched on.
TEST (KivVoice, NotesThatMakeEqBandsMakeNoHeapOperations)
{
    if (! AllocationProbe::isAvailable())
        GTEST_SKIP() << "allocations are not counted under AddressSanitizer";

    VoiceRig rig;
    useEveryStage (rig);
    KivLayerEqMemory memory (1);
    rig.voice = std::make_unique<KivVoice> (rig.performance, &memory, 0);
    rig.voice->makeLayer (0);
    rig.voice->setSampleRate (44100.0f);

    // Where layer 0's filters of bands 1 and 4 go; nothing has touched them yet.
    const auto storage = memory.storageFor (0, 0);
    const auto* bandOne = storage.base + storage.bandStride;
    const auto* bandFour = storage.base + 4 * storage.bandStride;
    ASSERT_EQ (ResidentPages::count (bandOne, KivLayerEqMemory::slotBytes), 0);

    {
        AllocationProbe firstNote;
        rig.voice->queueNote (&rig.pad, 60, 100, false);
        rig.skip (3000);
        EXPECT_EQ (firstNote.operations(), 0);
    }

    EXPECT_GT (ResidentPages::count (bandOne, KivLayerEqMemory::slotBytes), 0) << "the first note made band 1";
    ASSERT_EQ (ResidentPages::count (bandFour, KivLayerEqMemory::slotBytes), 0);

    {
        const KivEqEditSequence::Edit edit (&rig.mapping (0).eqEdits);
        auto& band = rig.mapping (0).eqBands.getReference (4);
        band.setEnabled (true);
        band.setOn (true);
        band.setGain (-9.0f);
    }

    AllocationProbe laterNote;
    rig.voice->queueNote (&rig.pad, 60, 90, false);
    rig.skip (3000);
    rig.voice->current.gate = false;
    rig.skip (3000);

    EXPECT_EQ (laterNote.operations(), 0);
    EXPECT_GT (ResidentPages::count (bandFour, KivLayerEqMemory::slotBytes), 0) << "the later note made band 4";
}

// The comb filter's delay lines are made on the first sample in comb mode, and only then.
TEST (KivVoice, CombFilterAllocatesOnlyOnItsFirstSample)
{
    if (! AllocationProbe::isAvailable())
        GTEST_SKIP() << "allocations are not counted under AddressSanitizer";

    VoiceRig rig;
    rig.load (VoiceTestSamples::sine (4000, 300.0f));
    rig.mapping().filtertype = 4;
    rig.makeVoice();
    rig.voice->queueNote (&rig.pad, 60, 127, false);

    {
        AllocationProbe firstSample;
        rig.step();
        EXPECT_GT (firstSample.operations(), 0);
    }

    AllocationProbe later;
    rig.skip (2000);
    rig.voice->queueNote (&rig.pad, 60, 127, false);
    rig.skip (2000);
    EXPECT_EQ (later.operations(), 0);
}

// Rates far apart once made one input frame produce more output frames than the resampler holds.
// Now every conversion stays within it: the render goes on with finite output.
TEST (KivVoice, ExtremeRateRatiosRenderFiniteOutput)
{
    struct Case
    {
        const char* name;
        float sampleRate, hostRate, reduction, padPitch;
        bool reduce;
    };

    for (const auto& c : { Case { "low-rate file, pitched down", 1000.0f, 192000.0f, 0.0f, 0.0f, false },
                           Case { "reduction at a very high host rate", 44100.0f, 768000.0f, 0.0f, 0.5f, true },
                           Case { "low-rate file into reduction", 300.0f, 48000.0f, 1.0f, 0.0f, true },
                           Case { "high-rate file pitched up", 192000.0f, 8000.0f, 1.0f, 1.0f, true } })
    {
        VoiceRig rig;
        rig.load (VoiceTestSamples::sine (2000, 50.0f, 0.5f, c.sampleRate));
        rig.mapping().loopenabled = 1.0f;
        rig.pad.pitch = c.padPitch;
        rig.pad.samplerateenabled = c.reduce ? 1.0f : 0.0f;
        rig.pad.samplerate = c.reduction;

        const auto frames = rig.play (20000, 127, c.hostRate);
        float peak = 0.0f;
        for (const auto& f : frames)
        {
            ASSERT_TRUE (std::isfinite (f.left) && std::isfinite (f.right)) << c.name;
            peak = std::max (peak, std::abs (f.left));
        }

        EXPECT_GT (peak, 0.1f) << c.name;
        EXPECT_LT (peak, 1.0f) << c.name;
    }
}

// A voice of a group makes its layers only when the engine asks for their slots, maybe long after
// other voices and groups have drawn from the C library's generator; its layers' noise (jitter,
// dither, the LFO's sample-and-hold) must still be that of a voice that made them at once, and a
// layer made after the voice moved to another rate plays at that rate.
TEST (KivVoice, LayersMadeLaterPlayAsLayersMadeWithTheVoice)
{
    auto setUp = [] (VoiceRig& rig)
    {
        rig.pad.numMappings = 2;
        for (int m = 0; m < 2; ++m)
        {
            rig.load (VoiceTestSamples::sine (6000, 310.0f * (float) (m + 1), 0.8f, 44100.0f), m);
            rig.mapping (m).lfowaveform = KivLfo::sampleAndHold;
            rig.mapping (m).lforate = 0.7f;
        }
        rig.pad.jitter = 0.6f;
        rig.pad.bitenabled = 1.0f;
        rig.pad.bit = 0.3f;
        rig.mapping (0).matrixsource[0] = 4;        // the LFO
        rig.mapping (0).matrixdestination[0] = 3;   // moves the pitch
        rig.mapping (0).matrixintensity[0] = 0.6f;
    };

    constexpr float rate = 48000.0f;
    constexpr int frames = 5000;

    VoiceRig atOnce;
    setUp (atOnce);
    std::srand (4242);
    const auto expected = atOnce.play (frames, 110, rate);

    VoiceRig later;
    setUp (later);
    KivLayerEqMemory memory (1);
    std::srand (4242);
    later.voice = std::make_unique<KivVoice> (later.performance, &memory, 0);
    later.voice->setSampleRate (rate);

    // Other voices and groups take their values meanwhile.
    for (int i = 0; i < 100; ++i)
        std::rand();

    for (int m = 0; m < 2; ++m)
        later.voice->makeLayer (m);

    later.voice->queueNote (&later.pad, later.pad.midikey.load(), 110, false);
    const auto rendered = later.run (frames);

    double energy = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        ASSERT_EQ (rendered[(size_t) i].left, expected[(size_t) i].left) << "frame " << i;
        ASSERT_EQ (rendered[(size_t) i].right, expected[(size_t) i].right) << "frame " << i;
        energy += (double) expected[(size_t) i].left * expected[(size_t) i].left;
    }
    EXPECT_GT (energy, 1.0) << "both voices sound";
}
