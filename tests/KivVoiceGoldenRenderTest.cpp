// Fingerprints of short voice renders through many stages at once, recorded from the renders
// that the stage tests vouch for. Work on the voice's speed must leave them unchanged: a
// changed figure means a changed sound. The renders avoid everything seeded at random (jitter,
// dither, timing and analog drift, noise and sample-and-hold sources).
#include "engine/KivVoice.h"

#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>

namespace
{
    struct Fingerprint
    {
        double sumLeft, sumRight, energyLeft, energyRight, weighted;
    };

    Fingerprint fingerprintOf (const std::vector<VoiceRig::Frame>& frames)
    {
        Fingerprint f {};
        for (size_t i = 0; i < frames.size(); ++i)
        {
            const double l = frames[i].left, r = frames[i].right;
            f.sumLeft += l;
            f.sumRight += r;
            f.energyLeft += l * l;
            f.energyRight += r * r;
            // Weights that change along the render, so a shift in time shows too.
            f.weighted += (l - 0.5 * r) * (double) (i % 97 + 1);
        }
        return f;
    }

    // A drum-like stereo hit: a falling tone with a short noisy click.
    std::unique_ptr<LoadedSample> drumHit (int frames, float sampleRate = 44100.0f)
    {
        auto channel = [] (float phase)
        {
            return [phase] (int i)
            {
                const float t = (float) i;
                return 0.8f * std::exp (-t / 3000.0f) * std::sin (0.07f * t + 2.0e-5f * t * t + phase)
                       + 0.2f * std::exp (-t / 800.0f) * std::sin (1.3f * t) * std::cos (0.37f * t + phase);
            };
        };
        return VoiceTestSamples::make (frames, channel (0.0f), channel (0.9f), sampleRate);
    }

    struct GoldenCase
    {
        const char* name;
        std::function<void (VoiceRig&)> setUp;
        int velocity;
        float hostRate;
        Fingerprint expected;
    };

    std::string caseName (const ::testing::TestParamInfo<GoldenCase>& info)
    {
        return info.param.name;
    }

    void PrintTo (const GoldenCase& c, std::ostream* os)
    {
        *os << c.name;
    }

    class KivVoiceGoldenRender : public ::testing::TestWithParam<GoldenCase>
    {
    };

    constexpr int renderLength = 16384;

    void slot (KivMapping& mapping, int index, int source, int destination, float intensity)
    {
        mapping.matrixsource[index] = source;
        mapping.matrixdestination[index] = destination;
        mapping.matrixintensity[index] = intensity;
    }
}

// Renders with the key held for the first half and released for the second.
TEST_P (KivVoiceGoldenRender, FingerprintIsUnchanged)
{
    const auto& c = GetParam();
    VoiceRig rig;
    c.setUp (rig);

    rig.makeVoice (c.hostRate);
    rig.voice->queueNote (&rig.pad, rig.pad.midikey.load(), c.velocity, false);
    auto frames = rig.run (renderLength / 2);
    rig.voice->current.gate = false;
    const auto released = rig.run (renderLength / 2);
    frames.insert (frames.end(), released.begin(), released.end());

    const auto actual = fingerprintOf (frames);
    auto near = [] (double a, double e) { return std::abs (a - e) <= 1e-6 + 1e-6 * std::abs (e); };

    EXPECT_TRUE (near (actual.sumLeft, c.expected.sumLeft) && near (actual.sumRight, c.expected.sumRight)
                 && near (actual.energyLeft, c.expected.energyLeft) && near (actual.energyRight, c.expected.energyRight)
                 && near (actual.weighted, c.expected.weighted))
        << std::setprecision (17) << "actual { " << actual.sumLeft << ", " << actual.sumRight << ", "
        << actual.energyLeft << ", " << actual.energyRight << ", " << actual.weighted << " }";
}

INSTANTIATE_TEST_SUITE_P (Renders, KivVoiceGoldenRender, ::testing::Values (
    GoldenCase { "DefaultPadHit", [] (VoiceRig& r) { r.load (drumHit (12000)); }, 127, 44100.0f,
                 { 11.555689563389024, 7.6077420545670975, 481.95791480600877, 484.50395739288655, -1831.4864864354067 } },
    GoldenCase { "SoftVelocityOnACurve", [] (VoiceRig& r) { r.load (drumHit (12000)); r.pad.velocitycurve = 0.8f; r.mapping().velocityintensity = 0.7f; }, 70, 44100.0f,
                 { 9.66470222956832, 6.3628022184504971, 337.12759579872215, 338.90854042795763, -1531.7797010153286 } },
    GoldenCase { "PitchedLoopWithCrossfadeAndRelease", [] (VoiceRig& r)
                 {
                     r.load (drumHit (6000));
                     auto& m = r.mapping();
                     m.loopenabled = 1.0f; m.loopstart = 0.3f; m.loopend = 0.8f; m.loopfade = 0.3f;
                     m.tune = 0.5f + 5.0f / 96.0f; m.finetune = 0.6f; m.amprelease = 0.3f; m.ampattack = 0.2f;
                     r.pad.pitch = 0.45f;
                 }, 127, 44100.0f, { -0.76627086072539896, -0.07531601152498979, 514.60067420172572, 514.88441164233188, 528.99924493721562 } },
    GoldenCase { "PingPongReversedWithFades", [] (VoiceRig& r)
                 {
                     r.load (drumHit (8000));
                     auto& m = r.mapping();
                     m.reversenabled = 1.0f; m.loopenabled = 1.0f; m.loopmode = 1.0f; m.loopstart = 0.1f; m.loopend = 0.4f;
                     m.loopfade = 0.5f; m.fadein = 0.2f; m.fadeout = 0.3f; m.start = 0.05f; m.end = 0.9f;
                 }, 127, 44100.0f, { 0.050472279577206791, 0.10700193100819888, 416.75505615341484, 421.92456250275234, 604.85777211505228 } },
    GoldenCase { "ResonantLowPassSweptByEnvelopeAndLfo", [] (VoiceRig& r)
                 {
                     r.load (drumHit (16000));
                     auto& m = r.mapping();
                     m.filtertype = 1; m.filtercutoff = 0.35f; m.filterresonance = 0.8f; m.filterdrive = 0.9f;
                     m.env1decay = 0.4f; m.lforate = 0.4f; m.lfowaveform = 1;
                     slot (m, 0, 7, 4, 0.8f);   // envelope 1 opens the cutoff
                     slot (m, 1, 4, 2, 0.9f);   // the LFO pans
                     slot (m, 2, 1, 1, 0.3f);   // velocity lowers the volume
                 }, 110, 44100.0f, { 0.92408668098164526, 0.6144005371803587, 1.5936080077015717, 4.5969292814470224, -94.500907125732112 } },
    GoldenCase { "CombWithFeedback", [] (VoiceRig& r)
                 {
                     r.load (drumHit (9000));
                     auto& m = r.mapping();
                     m.filtertype = 4; m.filtercutoff = 0.6f; m.filterresonance = 0.7f;
                 }, 127, 44100.0f, { 21.144560375934816, 17.170048287640384, 602.60388581278846, 608.97385296676168, -1475.7966927632478 } },
    GoldenCase { "EqHighPassAndRouting", [] (VoiceRig& r)
                 {
                     r.load (drumHit (12000));
                     auto& m = r.mapping();
                     m.highpasscutoff = 0.3f; m.mono = 0.4f; m.channelswitch = 1.0f; m.pan = 0.3f;
                     auto& bell = m.eqBands.getReference (0);
                     bell.setEnabled (true); bell.setOn (true); bell.setFrequency (800.0f); bell.setGain (-9.0f); bell.setQ (2.0f);
                     auto& shelf = m.eqBands.getReference (2);
                     shelf.setEnabled (true); shelf.setOn (true); shelf.setType (EqSetting::highShelf); shelf.setFrequency (5000.0f); shelf.setGain (6.0f);
                     auto& side = m.eqBands.getReference (4);
                     side.setEnabled (true); side.setOn (true); side.setType (EqSetting::lowPass); side.setSlope (2);
                     side.setFrequency (3000.0f); side.setChannelMode (EqSetting::side);
                 }, 127, 44100.0f, { -0.1016567317777799, 0.0072489793807335445, 188.96844604111996, 33.281494160633528, 238.40847271081878 } },
    GoldenCase { "RateReducedAndPitchedDown", [] (VoiceRig& r)
                 {
                     r.load (drumHit (12000));
                     r.pad.samplerateenabled = 1.0f; r.pad.samplerate = 0.2f; r.pad.pitch = 0.4f;
                 }, 127, 44100.0f, { 20.922429793831725, 11.801955394214019, 627.1892857070975, 625.8188375520466, 7040.0310614557184 } },
    GoldenCase { "PadEffects", [] (VoiceRig& r)
                 {
                     r.load (drumHit (12000));
                     r.pad.hardclip = 0.4f; r.pad.saturation = 0.5f; r.pad.hiss = 0.3f; r.pad.compressorenabled = 1.0f;
                     r.pad.compressorknee = 0.5f; r.pad.volume = 0.6f; r.pad.pan = 0.7f;
                 }, 127, 44100.0f, { 112.68224961277429, 183.28550132144665, 843.67878687750374, 2700.4351787404385, -933.28375937090732 } },
    GoldenCase { "TwoMappingsStartModulatedAtAnotherRate", [] (VoiceRig& r)
                 {
                     r.pad.numMappings = 2;
                     r.load (drumHit (12000, 22050.0f), 0);
                     r.load (drumHit (9000, 48000.0f), 1);
                     slot (r.mapping (0), 0, 12, 7, 0.6f);   // start later in the sample
                     r.mapping (1).delay = 0.1f;
                     r.mapping (1).volume = 0.35f;
                 }, 127, 48000.0f, { 10.392873111983135, 5.8570735777193477, 340.99193096269687, 342.75157345093839, -992.86239919291347 } }),
    caseName);
