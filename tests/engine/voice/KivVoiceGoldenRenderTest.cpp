// Fingerprints of short voice renders through many stages at once, recorded from the renders
// that the stage tests vouch for. Work on the voice's speed must leave them unchanged: a
// changed figure means a changed sound. Renders that use a generator seeded from the C
// library's rand() (dither, jitter, the LFO's noise and sample-and-hold) seed it first, so they
// repeat; none uses the sources seeded from a layer's address (random 1 and 2, noise).
#include "engine/voice/KivVoice.h"

#include "support/VoiceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <iomanip>

namespace
{
    // Five sums over the whole render; a change anywhere in the sound shifts at least one of them.
    struct Fingerprint
    {
        double sumLeft, sumRight, energyLeft, energyRight, weighted;
    };

    // Per channel it sums the samples and their squares. It also sums l - 0.5 r with weights
    // cycling 1 to 97, e.g. frame 0 weighs 1, frame 96 weighs 97 and frame 97 weighs 1 again.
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
        // The first term dies away over about 3000 frames and the second over about 800. The phase
        // offset makes right differ from left. sampleRate is the sample's own rate, which cases
        // set unlike the host's to force rate conversion.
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

    // setUp runs on the rig before the voice is made, velocity goes to the note, hostRate goes to
    // makeVoice, and expected is compared with the render's fingerprint.
    struct GoldenCase
    {
        const char* name;
        std::function<void (VoiceRig&)> setUp;
        int velocity;
        float hostRate;
        Fingerprint expected;
        // Called a quarter into the render, while the key is still held: a change to a setting
        // that a sounding voice must follow.
        std::function<void (VoiceRig&)> midway = {};
    };

    // The test framework appends this to each test's name, so case names must be unique
    // identifiers.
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

    // Split 4096 held, 4096 held after midway, 8192 released.
    constexpr int renderLength = 16384;

    // Sets a matrix slot but not its inverse flag, which cases set themselves where needed.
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
    // setUp comes first so that makeVoice builds the voice from the finished settings and any
    // srand seed is in place before the first draw.
    c.setUp (rig);

    rig.makeVoice (c.hostRate);
    rig.voice->queueNote (&rig.pad, rig.pad.midikey.load(), c.velocity, false);
    auto frames = rig.run (renderLength / 4);
    // Applied after 4096 frames, on the live rig, while the note still plays.
    if (c.midway)
        c.midway (rig);
    const auto held = rig.run (renderLength / 4);
    frames.insert (frames.end(), held.begin(), held.end());
    // Clearing the gate starts the release for the last 8192 frames.
    rig.voice->current.gate = false;
    const auto released = rig.run (renderLength / 2);
    frames.insert (frames.end(), released.begin(), released.end());

    const auto actual = fingerprintOf (frames);
    // Tolerance 1e-6 plus 1e-6 of the expected size: for energyLeft near 481.96 that is about
    // 0.00048, and for a sum near 0.05 about 0.00000105.
    auto near = [] (double a, double e) { return std::abs (a - e) <= 1e-6 + 1e-6 * std::abs (e); };

    // The message prints the actual figures to 17 digits, enough to copy in full when a sound
    // change is meant.
    EXPECT_TRUE (near (actual.sumLeft, c.expected.sumLeft) && near (actual.sumRight, c.expected.sumRight)
                 && near (actual.energyLeft, c.expected.energyLeft) && near (actual.energyRight, c.expected.energyRight)
                 && near (actual.weighted, c.expected.weighted))
        << std::setprecision (17) << "actual { " << actual.sumLeft << ", " << actual.sumRight << ", "
        << actual.energyLeft << ", " << actual.energyRight << ", " << actual.weighted << " }";
}

// Each case turns on a group of stages together, so one changed figure narrows down which stages
// moved.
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
                     // Loop start 0.3, end 0.8 and fade 0.3, with tuning and pad pitch set, so the
                     // looped, crossfaded read runs off the output rate.
                     m.tune = 0.5f + 5.0f / 96.0f; m.finetune = 0.6f; m.amprelease = 0.3f; m.ampattack = 0.2f;
                     r.pad.pitch = 0.45f;
                 }, 127, 44100.0f, { -0.76627086072539896, -0.07531601152498979, 514.60067420172572, 514.88441164233188, 528.99924493721562 } },
    GoldenCase { "PingPongReversedWithFades", [] (VoiceRig& r)
                 {
                     r.load (drumHit (8000));
                     auto& m = r.mapping();
                     // Reverse, loop and loopmode 1 are set together with fades on both ends and a
                     // start and end inside the sample.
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
                     // The first sample is at 22050 Hz and the second at the host's 48000, so only
                     // the first needs rate conversion. Slot 0 moves its start with a constant.
                     r.load (drumHit (12000, 22050.0f), 0);
                     r.load (drumHit (9000, 48000.0f), 1);
                     slot (r.mapping (0), 0, 12, 7, 0.6f);   // start later in the sample
                     r.mapping (1).delay = 0.1f;
                     r.mapping (1).volume = 0.35f;
                 }, 127, 48000.0f, { 10.392873111983135, 5.8570735777193477, 340.99193096269687, 342.75157345093839, -992.86239919291347 } },
    GoldenCase { "BitCrushedWithCompanding", [] (VoiceRig& r)
                 {
                     // Seeded inside setUp, so every rand() draw of the crusher in this render
                     // follows from 7 whatever ran before.
                     std::srand (7);
                     r.load (drumHit (12000));
                     r.pad.bitenabled = 1.0f; r.pad.bit = 0.2f; r.pad.companding = 0.6f;
                 }, 127, 48000.0f, { 12.513851691177479, 8.2691845726594693, 523.16890306593075, 526.05125078370736, -2926.7388753255909 } },
    GoldenCase { "RateReducedCrushedAndJittered", [] (VoiceRig& r)
                 {
                     // A different seed for this case's jitter and dither, again set before the
                     // voice exists.
                     std::srand (11);
                     r.load (drumHit (12000));
                     r.pad.samplerateenabled = 1.0f; r.pad.samplerate = 0.5f; r.pad.pitch = 0.62f;
                     r.pad.bitenabled = 1.0f; r.pad.bit = 0.4f; r.pad.jitter = 0.5f;
                 }, 127, 44100.0f, { 7.7460661310105934, 5.7284684510840407, 345.57845630075076, 345.69491029334847, -760.65500477779892 } },
    GoldenCase { "EnvelopesSplineAndPerformanceModulate", [] (VoiceRig& r)
                 {
                     r.load (drumHit (16000));
                     // Read by slot 4 (source 14) and pitch bend by slot 3.
                     r.performance[0] = 0.6f;
                     r.performance[KivPerformanceBlock::pitchBendIndex] = 0.3f;
                     auto& m = r.mapping();
                     m.filtertype = 3; m.filtercutoff = 0.5f; m.filterresonance = 0.3f;
                     m.lfowaveform = 2; m.lforate = 0.5f; m.lfodelay = 0.1f; m.lfotrigger = 1.0f; m.lfophase = 0.25f;
                     m.env2attack = 0.3f; m.env2decay = 0.5f; m.env2sustain = 0.4f; m.env2release = 0.3f; m.env2shape = 0.8f;
                     m.ampattack = 0.15f; m.amphold = 0.2f; m.ampdecay = 0.4f; m.ampsustain = 0.7f; m.ampshape = 0.2f;
                     m.amprelease = 0.2f;
                     // A single spline point is added, then the points are sorted and published
                     // before the voice is made, so the spline source in slot 1 reads this shape.
                     SplinePoint point;
                     point.x = 0.4f; point.y = 0.9f; point.leftHandleY = 0.2f; point.rightHandleY = 1.0f;
                     m.envelope.addPoint (point);
                     m.envelope.sortPoints();
                     m.envelope.publish();
                     slot (m, 0, 8, 3, 0.53f);   // envelope 2 bends the pitch
                     slot (m, 1, 6, 5, 0.8f);    // the spline moves the resonance
                     slot (m, 2, 3, 4, 0.3f);    // the LFO, inverted, closes the cutoff
                     // Set apart because slot() leaves the inverse flag alone.
                     m.matrixinverse[2] = true;
                     slot (m, 3, 2, 9, 0.9f);    // pitch bend speeds the LFO up
                     slot (m, 4, 14, 2, 0.7f);   // performance control 1 pans
                     slot (m, 5, 11, 1, 0.4f);   // the alternating sign moves the volume
                 }, 127, 44100.0f, { -4.3120552834791805, -4.1295012507553812, 102.96785091866801, 198.25576812458084, -805.37997005109742 } },
    GoldenCase { "StartOnlyDestinations", [] (VoiceRig& r)
                 {
                     r.load (drumHit (12000));
                     auto& m = r.mapping();
                     m.loopenabled = 1.0f; m.loopstart = 0.2f; m.loopend = 0.9f; m.ampsustain = 0.3f;
                     slot (m, 0, 12, 6, 0.53f);  // start delay
                     slot (m, 1, 1, 12, 0.7f);   // sample end
                     slot (m, 2, 12, 8, 0.7f);   // loop start
                     slot (m, 3, 12, 13, 0.6f);  // loop end
                     slot (m, 4, 1, 10, 0.8f);   // amp attack
                     slot (m, 5, 12, 11, 0.9f);  // amp decay
                 }, 100, 44100.0f, { 0.11171758642740315, -0.045859573964662559, 25.918932194153388, 25.923938171879616, 376.17809699522013 } },
    GoldenCase { "OneSidedOutputsPhaseAndNormalise", [] (VoiceRig& r)
                 {
                     r.pad.numMappings = 2;
                     r.load (drumHit (12000), 0);
                     r.load (drumHit (7000, 32000.0f), 1);
                     // Two mappings with different output modes, the first with phase and
                     // normalising set and the second panned, plus the pad's phase flag.
                     r.mapping (0).outputmode = 1; r.mapping (0)._phase = 1.0f; r.mapping (0).normalizesample = 1.0f;
                     r.mapping (1).outputmode = 2; r.mapping (1).pan = 0.8f;
                     r.pad.phase = true;
                 }, 127, 44100.0f, { 7.2768829933029338, -1.0726516476570396, 680.68065704098103, 1580.5856443924599, -101.60445701332173 } },
    GoldenCase { "LiveChangesWhileHeld", [] (VoiceRig& r)
                 {
                     r.load (drumHit (16000));
                     auto& m = r.mapping();
                     m.filtertype = 1; m.filtercutoff = 0.7f; m.highpasscutoff = 0.1f;
                     auto& band = m.eqBands.getReference (1);
                     band.setEnabled (true); band.setOn (true); band.setFrequency (900.0f); band.setGain (5.0f);
                     r.pad.hiss = 0.2f;
                 }, 127, 44100.0f, { -2.0148813180481513, -1.5510753949132774, 1018.2693837051066, 537.84909414923766, -1246.3809908613134 }, [] (VoiceRig& r)
                 {
                     // Pitch, levels, pan, filter, high-pass, EQ band 1, pad settings and the
                     // master gain all change during the held quarter, so each must follow a
                     // sounding voice.
                     auto& m = r.mapping();
                     r.pad.pitch = 0.55f; m.tune = 0.6f; m.finetune = 0.3f;
                     m.volume = 0.7f; m.pan = 0.2f; m.mono = 0.5f; m.fadeout = 0.4f;
                     m.filtercutoff = 0.4f; m.filterresonance = 0.6f; m.highpasscutoff = 0.25f;
                     m.eqBands.getReference (1).setGain (-6.0f);
                     m.eqBands.getReference (1).setFrequency (2500.0f);
                     r.pad.volume = 0.7f; r.pad.pan = 0.35f; r.pad.hiss = 0.6f;
                     r.performance[KivPerformanceBlock::masterGainIndex] = 0.8f;
                 } },
    GoldenCase { "RetriggeredWhileSounding", [] (VoiceRig& r)
                 {
                     r.load (drumHit (12000));
                     r.pad.fadeouttime = 20;
                     r.pad.analog = 0.0f;
                 }, 127, 44100.0f, { 19.667782100194017, 12.854399633512003, 672.99054849216668, 676.82419570691161, -1322.6432133840372 }, [] (VoiceRig& r)
                 {
                     // A second note at velocity 90 reaches the same voice while the first still
                     // sounds, so the render covers the hand-over.
                     r.voice->queueNote (&r.pad, r.pad.midikey.load(), 90, false);
                 } },
    GoldenCase { "RandomLfoShapesModulate", [] (VoiceRig& r)
                 {
                     // One seed for both rand-based LFO shapes: mapping 0's sample-and-hold on
                     // pitch and mapping 1's noise on pan.
                     std::srand (5);
                     r.pad.numMappings = 2;
                     r.load (drumHit (12000), 0);
                     r.load (drumHit (12000), 1);
                     r.mapping (0).lfowaveform = 4; r.mapping (0).lforate = 0.6f;
                     slot (r.mapping (0), 0, 4, 3, 0.52f);   // sample-and-hold steps the pitch
                     r.mapping (1).lfowaveform = 5;
                     slot (r.mapping (1), 0, 4, 2, 0.8f);    // noise pans
                 }, 127, 44100.0f, { 15.448401627800195, 8.6775781498570268, 1058.6413702097077, 1064.9673108103734, -2093.8821622181513 } },
    GoldenCase { "SteepEqBandsAtAnotherRate", [] (VoiceRig& r)
                 {
                     r.load (drumHit (12000));
                     auto& m = r.mapping();
                     // Enables and switches on one band with all its settings and a Q of 1.3, so
                     // the five bands differ in type, slope and channel mode.
                     auto band = [&m] (int index, int type, int slope, int channelMode, float frequency, float gain)
                     {
                         auto& b = m.eqBands.getReference (index);
                         b.setEnabled (true); b.setOn (true); b.setType (type); b.setSlope (slope);
                         b.setChannelMode (channelMode); b.setFrequency (frequency); b.setGain (gain); b.setQ (1.3f);
                     };
                     band (0, EqSetting::highPass, 5, EqSetting::stereo, 120.0f, 0.0f);
                     band (1, EqSetting::lowPass, 3, EqSetting::mid, 6000.0f, 0.0f);
                     m.eqBands.getReference (1).linkwitzRiley = true;
                     band (2, EqSetting::tilt, 0, EqSetting::left, 1000.0f, 4.0f);
                     band (3, EqSetting::notch, 0, EqSetting::right, 3000.0f, 0.0f);
                     band (4, EqSetting::allPass, 2, EqSetting::side, 700.0f, 0.0f);
                 }, 127, 96000.0f, { -0.88737928930754784, -0.47561755577898168, 707.69368668196489, 687.71861168325245, -1439.1505596462534 }, [] (VoiceRig& r)
                 {
                     // Band 0 moves, band 2's slope changes and band 4 is switched off while the
                     // note plays at 96000 Hz.
                     auto& m = r.mapping();
                     m.eqBands.getReference (0).setFrequency (400.0f);
                     m.eqBands.getReference (2).setSlope (1);
                     m.eqBands.getReference (4).setOn (false);
                 } },
    GoldenCase { "AuditionedWindow", [] (VoiceRig& r)
                 {
                     r.load (drumHit (12000));
                     auto& m = r.mapping();
                     m.fadein = 0.5f;
                     // An audition window from 0.2 to 0.6 marked pending, together with a fade-in
                     // of 0.5.
                     m.auditionStart = 0.2f; m.auditionEnd = 0.6f; m.auditionPending = true;
                 }, 127, 44100.0f, { 1.8482853699970292, 0.62043921627628151, 93.125502611116517, 93.110459729006337, 565.05751929064718 } }),
    caseName);
