/*
 * Checks KivMapping's defaults, reset, copying, modulation-range arithmetic and sample attachment
 * with GoogleTest. Table-driven suites pair a reader lambda with an expected float, so bools,
 * pointers, counts and floats all compare through EXPECT_FLOAT_EQ. The same reset table is checked
 * on a freshly built mapping and again after scribbleOverResetFields followed by reset, so any
 * field that reset forgets shows up as a scribbled value. The copy tests share a fixture whose
 * source and target differ in path, sample, length, rate and gain. The later suites drive
 * updateModulationRanges and setLoadedSample with parameter rows whose expected numbers can be
 * traced by hand.
 */
#include "model/KivKitShape.h"
#include "model/KivMapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
    // One row of the reset table. name becomes the test-name suffix, read turns the field into a
    // float (bools to 1 or 0, the sample pointer to a null flag, ints cast), and expected is what
    // both construction and reset must leave.
    struct FieldCase
    {
        const char* name;
        std::function<float (const KivMapping&)> read;
        float expected;
    };

    // Name generator for INSTANTIATE_TEST_SUITE_P; GoogleTest needs unique names made of letters,
    // digits and underscores, which every row name here is.
    std::string caseName (const ::testing::TestParamInfo<FieldCase>& info)
    {
        return info.param.name;
    }

    // Writes a value different from every default into each field that reset sets.
    void scribbleOverResetFields (KivMapping& m, LoadedSample& sample)
    {
        // Each value only has to differ from its expected value in resetValues. For example,
        // volume becomes 0.1 against 0.5, so if reset skipped volume, the Volume row would read
        // 0.1 and fail.
        m.volume = 0.1f; m.tune = 0.2f; m.finetune = 0.3f; m.pan = 0.4f;
        // loadedSample points at the caller's LoadedSample so the NoSample row can see reset put
        // it back to null; the caller declares the sample beside the mapping.
        m.length = 500; m.sampleRate = 48000; m.loadedSample = &sample; m.missing = true;
        m.path = "/tmp/kick.wav";
        m.playPosition = 17; m.loadProgress = 0.02f; m.noteOnFlag = true; m.noteOnFlagTabs = true; m.auditionPending = true;
        m.visibleStart = 10; m.visibleEnd = 400; m.displayScale = 3.0f;
        m.truncatestart = 0.1f; m.truncateend = 0.9f; m.fadein = 0.2f; m.fadeout = 0.3f;
        m.loopstart = 0.2f; m.loopend = 0.8f; m.start = 0.25f; m.end = 0.75f;
        m.velocitystart = 10; m.velocityend = 100; m.bpm = 90.0f;
        m.stretchenabled = 1.0f; m.stretchmode = 2; m.stretchgrainsize = 1000.0f; m.preserveformant = 1.0f;
        m.offlinepitch = 3.0f; m.stretchfixenabled = 1.0f; m.stretchfixfactor = 2.0f;
        m.reversenabled = 1.0f; m.loopenabled = 1.0f; m.loopmode = 1.0f; m.loopfade = 0.5f;
        m.solo = 1.0f; m.mute = 1.0f;
        m.filtertype = 3; m.filtercutoff = 0.3f; m.filterresonance = 0.7f; m.filterdrive = 0.9f; m.highpasscutoff = 0.4f;
        m.lfowaveform = 4; m.lforate = 0.5f; m.lfophase = 0.5f; m.lfodelay = 0.5f; m.lfosync = 1.0f; m.lfotrigger = 1.0f;
        m.ampshape = 0.5f; m.ampattack = 0.5f; m.amphold = 0.5f; m.ampdecay = 0.5f; m.ampsustain = 0.5f; m.amprelease = 0.5f;
        m.env1shape = 0.5f; m.env1attack = 0.5f; m.env1hold = 0.5f; m.env1decay = 0.5f; m.env1sustain = 0.5f; m.env1release = 0.5f;
        m.env2shape = 0.5f; m.env2attack = 0.5f; m.env2hold = 0.5f; m.env2decay = 0.5f; m.env2sustain = 0.5f; m.env2release = 0.5f;
        m._phase = 1.0f; m.channelswitch = 1.0f; m.mono = 0.2f; m.outputmode = 2; m.normalizesample = 1.0f;
        // One slice point and one extra envelope point grow both containers, so the SlicePoints
        // row (0) and the EnvelopePoints row (published count 2) can tell whether reset cleared
        // them.
        m.slicePoints.add (0.5f);
        m.envelope.addPoint (SplinePoint());
        m.auditionStart = 0.3f; m.auditionEnd = 0.6f; m.sampleChanged = true;

        // All slots are scribbled, though the table reads source, destination and inverse only
        // from slot 5 and intensity only from slot 0.
        for (int i = 0; i < KivKitShape::numMatrixSlots; ++i)
        {
            m.matrixsource[i] = 5;
            m.matrixdestination[i] = 3;
            m.matrixintensity[i] = 0.9f;
            m.matrixinverse[i] = true;
        }

        // Each band is switched on with a non-default Q; the EqBandOff row then expects band 4 to
        // be off again after reset.
        for (auto& band : m.eqBands)
        {
            band.setOn (true);
            band.setQ (3.0f);
        }
    }

    // Expected state of a mapping that was just built or just reset. Rows that sum several fields
    // expect 0, and every scribbled value in them is positive, so one missed field still leaves a
    // positive sum. For example, an unreset lfophase alone makes LfoSum read 0.5.
    const std::vector<FieldCase> resetValues {
        { "Volume", [] (const KivMapping& m) { return m.volume.load(); }, 0.5f },
        { "Tune", [] (const KivMapping& m) { return m.tune.load(); }, 0.5f },
        { "FineTune", [] (const KivMapping& m) { return m.finetune.load(); }, 0.5f },
        { "Pan", [] (const KivMapping& m) { return m.pan.load(); }, 0.5f },
        { "Length", [] (const KivMapping& m) { return (float) m.length.load(); }, 0.0f },
        { "SampleRate", [] (const KivMapping& m) { return (float) m.sampleRate.load(); }, 0.0f },
        { "NoSample", [] (const KivMapping& m) { return m.loadedSample.load() == nullptr ? 1.0f : 0.0f; }, 1.0f },
        { "NotMissing", [] (const KivMapping& m) { return m.missing.load() ? 1.0f : 0.0f; }, 0.0f },
        { "EmptyPath", [] (const KivMapping& m) { return m.path.isEmpty() ? 1.0f : 0.0f; }, 1.0f },
        { "PlayPosition", [] (const KivMapping& m) { return (float) m.playPosition.load(); }, 0.0f },
        { "LoadProgress", [] (const KivMapping& m) { return m.loadProgress.load(); }, 0.0f },
        { "NoteOnFlag", [] (const KivMapping& m) { return m.noteOnFlag.load() ? 1.0f : 0.0f; }, 0.0f },
        { "NoteOnFlagTabs", [] (const KivMapping& m) { return m.noteOnFlagTabs.load() ? 1.0f : 0.0f; }, 0.0f },
        { "AuditionPending", [] (const KivMapping& m) { return m.auditionPending.load() ? 1.0f : 0.0f; }, 0.0f },
        { "VisibleStart", [] (const KivMapping& m) { return (float) m.visibleStart.load(); }, 0.0f },
        { "VisibleEnd", [] (const KivMapping& m) { return (float) m.visibleEnd.load(); }, 0.0f },
        { "DisplayScale", [] (const KivMapping& m) { return m.displayScale.load(); }, 0.8f },
        { "TruncateStart", [] (const KivMapping& m) { return m.truncatestart.load(); }, 0.0f },
        { "TruncateEnd", [] (const KivMapping& m) { return m.truncateend.load(); }, 1.0f },
        { "FadeIn", [] (const KivMapping& m) { return m.fadein.load(); }, 0.0f },
        { "FadeOut", [] (const KivMapping& m) { return m.fadeout.load(); }, 0.0f },
        { "LoopStart", [] (const KivMapping& m) { return m.loopstart.load(); }, 0.0f },
        { "LoopEnd", [] (const KivMapping& m) { return m.loopend.load(); }, 1.0f },
        { "Start", [] (const KivMapping& m) { return m.start.load(); }, 0.0f },
        { "End", [] (const KivMapping& m) { return m.end.load(); }, 1.0f },
        { "VelocityStart", [] (const KivMapping& m) { return (float) m.velocitystart.load(); }, 0.0f },
        { "VelocityEnd", [] (const KivMapping& m) { return (float) m.velocityend.load(); }, 127.0f },
        { "Bpm", [] (const KivMapping& m) { return m.bpm.load(); }, 120.0f },
        { "StretchEnabled", [] (const KivMapping& m) { return m.stretchenabled.load(); }, 0.0f },
        { "StretchMode", [] (const KivMapping& m) { return (float) m.stretchmode.load(); }, 0.0f },
        { "StretchGrainSize", [] (const KivMapping& m) { return m.stretchgrainsize.load(); }, 400.0f },
        { "PreserveFormant", [] (const KivMapping& m) { return m.preserveformant.load(); }, 0.0f },
        { "OfflinePitch", [] (const KivMapping& m) { return m.offlinepitch.load(); }, 0.0f },
        { "StretchFixEnabled", [] (const KivMapping& m) { return m.stretchfixenabled.load(); }, 0.0f },
        { "StretchFixFactor", [] (const KivMapping& m) { return m.stretchfixfactor.load(); }, 1.0f },
        { "Reverse", [] (const KivMapping& m) { return m.reversenabled.load(); }, 0.0f },
        { "LoopEnabled", [] (const KivMapping& m) { return m.loopenabled.load(); }, 0.0f },
        { "LoopMode", [] (const KivMapping& m) { return m.loopmode.load(); }, 0.0f },
        { "LoopFade", [] (const KivMapping& m) { return m.loopfade.load(); }, 0.0f },
        { "Solo", [] (const KivMapping& m) { return m.solo.load(); }, 0.0f },
        { "Mute", [] (const KivMapping& m) { return m.mute.load(); }, 0.0f },
        { "FilterType", [] (const KivMapping& m) { return (float) m.filtertype.load(); }, 0.0f },
        { "FilterCutoff", [] (const KivMapping& m) { return m.filtercutoff.load(); }, 1.0f },
        { "FilterResonance", [] (const KivMapping& m) { return m.filterresonance.load(); }, 0.0f },
        { "FilterDrive", [] (const KivMapping& m) { return m.filterdrive.load(); }, 0.5f },
        { "HighpassCutoff", [] (const KivMapping& m) { return m.highpasscutoff.load(); }, 0.0f },
        { "LfoWaveform", [] (const KivMapping& m) { return (float) m.lfowaveform.load(); }, 0.0f },
        { "LfoSum", [] (const KivMapping& m) { return m.lforate + m.lfophase + m.lfodelay + m.lfosync + m.lfotrigger; }, 0.0f },
        { "AmpSustain", [] (const KivMapping& m) { return m.ampsustain.load(); }, 1.0f },
        { "Env1Sustain", [] (const KivMapping& m) { return m.env1sustain.load(); }, 1.0f },
        { "Env2Sustain", [] (const KivMapping& m) { return m.env2sustain.load(); }, 1.0f },
        { "EnvelopeStagesSum", [] (const KivMapping& m) {
              // Sustain stages are left out of this sum because their rows above expect 1, not 0.
              return m.ampshape + m.ampattack + m.amphold + m.ampdecay + m.amprelease
                   + m.env1shape + m.env1attack + m.env1hold + m.env1decay + m.env1release
                   + m.env2shape + m.env2attack + m.env2hold + m.env2decay + m.env2release; }, 0.0f },
        { "Phase", [] (const KivMapping& m) { return m._phase.load(); }, 0.0f },
        { "ChannelSwitch", [] (const KivMapping& m) { return m.channelswitch.load(); }, 0.0f },
        { "Mono", [] (const KivMapping& m) { return m.mono.load(); }, 1.0f },
        { "OutputMode", [] (const KivMapping& m) { return (float) m.outputmode.load(); }, 0.0f },
        { "NormalizeSample", [] (const KivMapping& m) { return m.normalizesample.load(); }, 0.0f },
        { "SlicePoints", [] (const KivMapping& m) { return (float) m.slicePoints.size(); }, 0.0f },
        { "EnvelopePoints", [] (const KivMapping& m) { return (float) m.envelope.getPublishedCount(); }, 2.0f },
        { "AuditionStart", [] (const KivMapping& m) { return m.auditionStart.load(); }, 0.0f },
        { "AuditionEnd", [] (const KivMapping& m) { return m.auditionEnd.load(); }, 1.0f },
        { "SampleChanged", [] (const KivMapping& m) { return m.sampleChanged.load() ? 1.0f : 0.0f; }, 0.0f },
        { "MatrixSlot5", [] (const KivMapping& m) {
              // Source, destination and the inverse flag weighted by 10 are folded into one number
              // that must be 0; a slot left as scribbled would read 5 + 3 + 10 = 18.
              return (float) m.matrixsource[5].load() + (float) m.matrixdestination[5].load()
                   + (m.matrixinverse[5].load() ? 10.0f : 0.0f); }, 0.0f },
        { "MatrixIntensity0", [] (const KivMapping& m) { return m.matrixintensity[0].load(); }, 0.5f },
        { "EqBandCount", [] (const KivMapping& m) { return (float) m.eqBands.size(); }, 5.0f },
        { "EqBandOff", [] (const KivMapping& m) { return m.eqBands.getReference (4).on ? 1.0f : 0.0f; }, 0.0f },
    };
}

// Parameterised over resetValues, so each row yields one test per TEST_P below.
class KivMappingResetValues : public ::testing::TestWithParam<FieldCase> {};

TEST_P (KivMappingResetValues, HoldAfterConstruction)
{
    // A const mapping checks the constructor's values with no write in between.
    const KivMapping mapping;
    EXPECT_FLOAT_EQ (GetParam().read (mapping), GetParam().expected);
}

TEST_P (KivMappingResetValues, HoldAgainAfterReset)
{
    KivMapping mapping;
    LoadedSample sample;
    // Scribbling first gives reset something to undo; without it this test would only repeat the
    // construction check.
    scribbleOverResetFields (mapping, sample);

    mapping.reset();

    EXPECT_FLOAT_EQ (GetParam().read (mapping), GetParam().expected);
}

// Produces names such as Fields/KivMappingResetValues.HoldAfterConstruction/Volume, one per row
// and test.
INSTANTIATE_TEST_SUITE_P (Fields, KivMappingResetValues, ::testing::ValuesIn (resetValues), caseName);

// Fields that reset does not own get their starting values here, in the constructor: unity
// normalizeGain, and zero velocity intensity and delay.
TEST (KivMapping, ConstructorSetsConstantsAndNeutralGain)
{
    const KivMapping mapping;

    EXPECT_FLOAT_EQ (mapping.normalizeGain.load(), 1.0f);
    EXPECT_FLOAT_EQ (mapping.velocityintensity.load(), 0.0f);
    EXPECT_FLOAT_EQ (mapping.delay.load(), 0.0f);

    // The per-destination tables are fixed. Destination 3 scales by 48 and every other destination
    // by 1, the display scale is 0.5 for destinations 2 and 3, and both bounds start at 0.
    // Streaming d names the failing destination.
    for (int d = 0; d < KivMapping::numModulationDestinations; ++d)
    {
        EXPECT_FLOAT_EQ (mapping.modulationScale[d], d == 3 ? 48.0f : 1.0f) << d;
        EXPECT_FLOAT_EQ (mapping.modulationDisplayScale[d], (d == 2 || d == 3) ? 0.5f : 1.0f) << d;
        EXPECT_FLOAT_EQ (mapping.modulationUpper[d].load(), 0.0f) << d;
        EXPECT_FLOAT_EQ (mapping.modulationLower[d].load(), 0.0f) << d;
    }
}

TEST (KivMapping, ResetLeavesWhatItDoesNotOwn)
{
    KivMapping mapping;
    // Every value set here lies outside what reset restores, so each one must read back unchanged
    // afterwards.
    mapping.velocityintensity = 0.7f;
    mapping.delay = 0.3f;
    mapping.normalizeGain = 4.0f;
    mapping.playingVoiceId = 12;
    mapping.matrixAmount[0] = 0.6f;
    mapping.modulationUpper[3] = 24.0f;
    mapping.liveModulation[1] = 0.25f;
    // Only displayRange is changed on band 0. Its q is left alone, so the later 0.707 check reads
    // the value the band holds after reset.
    mapping.eqBands.getReference (0).displayRange = 12.0f;

    mapping.reset();

    EXPECT_FLOAT_EQ (mapping.velocityintensity.load(), 0.7f);
    EXPECT_FLOAT_EQ (mapping.delay.load(), 0.3f);
    EXPECT_FLOAT_EQ (mapping.normalizeGain.load(), 4.0f);
    EXPECT_EQ (mapping.playingVoiceId, 12);
    EXPECT_FLOAT_EQ (mapping.matrixAmount[0].load(), 0.6f);
    EXPECT_FLOAT_EQ (mapping.modulationUpper[3].load(), 24.0f);
    EXPECT_FLOAT_EQ (mapping.liveModulation[1].load(), 0.25f);
    // Bands are reset in place, not replaced.
    EXPECT_EQ (mapping.eqBands.size(), 5);
    EXPECT_FLOAT_EQ (mapping.eqBands.getReference (0).displayRange, 12.0f);
    EXPECT_FLOAT_EQ (mapping.eqBands.getReference (0).q, 0.707f);
}

// Source and target each point at their own LoadedSample and differ in path, length, rate and
// gain, so every test can tell which side a value came from. The samples are declared before the
// mappings, so they are built first and destroyed last.
class KivMappingCopy : public ::testing::Test
{
protected:
    LoadedSample sourceSample, targetSample;
    KivMapping source, target;

    void SetUp() override
    {
        source.path = "/samples/snare.wav";
        source.loadedSample = &sourceSample;
        source.length = 1000;
        source.sampleRate = 44100;
        source.normalizeGain = 2.0f;
        source.start = 0.1f;
        source.stretchmode = 2;
        source.env2release = 0.6f;
        source.velocityend = 90;
        source.matrixsource[2] = 4;
        source.matrixdestination[2] = 3;
        source.matrixintensity[2] = 0.75f;
        source.matrixinverse[2] = true;
        source.visibleStart = 5;
        source.visibleEnd = 900;
        source.displayScale = 2.5f;
        source.missing = true;
        source.slicePoints.addArray ({ 0.25f, 0.5f, 0.75f });
        // These runtime values (0.02, true, 33, 0.5) must not reach the target;
        // LeavesRuntimeStateAlone checks that.
        source.loadProgress = 0.02f;
        source.auditionPending = true;
        source.playPosition = 33;
        source.liveModulation[0] = 0.5f;

        // Band 1 of the source gets settings, while the target's band 1 gets a displayRange of 18
        // that the copy is expected to keep.
        auto& band = source.eqBands.getReference (1);
        band.setEnabled (true);
        band.setOn (true);
        band.setType (3);
        band.setGain (6.0f);
        band.setFrequency (250.0f);

        SplinePoint point;
        // The point at (0.4, 0.9) joins the default points. sortPoints and publish make it visible
        // to getPublishedCount and getPublishedPoint, which the copy test reads as 3 points with
        // this one at index 1.
        point.setPosition (0.4f, 0.9f);
        source.envelope.addPoint (point);
        source.envelope.sortPoints();
        source.envelope.publish();

        target.path = "/samples/kick.wav";
        target.loadedSample = &targetSample;
        target.length = 2000;
        target.sampleRate = 48000;
        target.normalizeGain = 3.0f;
        target.eqBands.getReference (1).displayRange = 18.0f;
    }
};

// copyFrom carries parameters, the view window, the missing flag, slices, the envelope and the EQ
// settings. The kept displayRange of 18 and the band count of 5 show that the target's bands are
// updated, not swapped for the source's.
TEST_F (KivMappingCopy, TakesSettingsViewSlicesEnvelopeAndEq)
{
    target.copyFrom (source);

    EXPECT_FLOAT_EQ (target.start.load(), 0.1f);
    EXPECT_EQ (target.stretchmode.load(), 2);
    EXPECT_FLOAT_EQ (target.env2release.load(), 0.6f);
    EXPECT_EQ (target.velocityend.load(), 90);
    EXPECT_EQ (target.matrixsource[2].load(), 4);
    EXPECT_EQ (target.matrixdestination[2].load(), 3);
    EXPECT_FLOAT_EQ (target.matrixintensity[2].load(), 0.75f);
    EXPECT_TRUE (target.matrixinverse[2].load());
    EXPECT_EQ (target.visibleStart.load(), 5);
    EXPECT_EQ (target.visibleEnd.load(), 900);
    EXPECT_FLOAT_EQ (target.displayScale.load(), 2.5f);
    EXPECT_TRUE (target.missing.load());
    EXPECT_EQ (target.slicePoints, source.slicePoints);
    EXPECT_EQ (target.envelope.getPublishedCount(), 3);
    EXPECT_FLOAT_EQ (target.envelope.getPublishedPoint (1).y.load(), 0.9f);

    const auto& band = target.eqBands.getReference (1);
    EXPECT_TRUE (band.on);
    EXPECT_EQ (band.type, 3);
    EXPECT_FLOAT_EQ (band.gain, 6.0f);
    EXPECT_FLOAT_EQ (band.frequency, 250.0f);
    EXPECT_FLOAT_EQ (band.displayRange, 18.0f);
    EXPECT_EQ (target.eqBands.size(), 5);
}

// A non-empty source path is copied as text only. The target keeps its own sample pointer, length
// 2000, rate 48000 and gain 3, and sampleChanged stays false because its audio did not change.
TEST_F (KivMappingCopy, WithAPathCopiesOnlyThePathAndKeepsTheOldAudio)
{
    target.copyFrom (source);

    EXPECT_EQ (target.path, source.path);
    EXPECT_EQ (target.loadedSample.load(), &targetSample);
    EXPECT_EQ (target.length.load(), 2000);
    EXPECT_EQ (target.sampleRate.load(), 48000);
    EXPECT_FLOAT_EQ (target.normalizeGain.load(), 3.0f);
    EXPECT_FALSE (target.sampleChanged.load());
}

TEST_F (KivMappingCopy, WithoutAPathDropsTheTargetsSample)
{
    // With an empty path, copyFrom detaches the target's audio. Pointer, length and rate go to
    // null and 0, missing is cleared even though the source's is true, and sampleChanged is
    // raised.
    source.path.clear();

    target.copyFrom (source);

    EXPECT_TRUE (target.path.isEmpty());
    EXPECT_EQ (target.loadedSample.load(), nullptr);
    EXPECT_EQ (target.length.load(), 0);
    EXPECT_EQ (target.sampleRate.load(), 0);
    EXPECT_FALSE (target.missing.load());
    EXPECT_TRUE (target.sampleChanged.load());
}

TEST_F (KivMappingCopy, LeavesRuntimeStateAlone)
{
    // The target still holds the constructor's runtime values; none of the source's runtime values
    // come across.
    target.copyFrom (source);

    EXPECT_FLOAT_EQ (target.loadProgress.load(), 0.0f);
    EXPECT_FALSE (target.auditionPending.load());
    EXPECT_EQ (target.playPosition.load(), 0);
    EXPECT_FLOAT_EQ (target.liveModulation[0].load(), 0.0f);
    EXPECT_FLOAT_EQ (target.modulationUpper[3].load(), 0.0f);
}

TEST_F (KivMappingCopy, CopyConstructorHasNoAudioAndNoGain)
{
    // Unlike copyFrom, the copy constructor attaches no audio: pointer null, length 0 and
    // normalizeGain 0 rather than the constructor's 1. Settings, all 5 EQ bands and the 3 envelope
    // points are still copied.
    const KivMapping copy (source);

    EXPECT_EQ (copy.path, source.path);
    EXPECT_EQ (copy.loadedSample.load(), nullptr);
    EXPECT_EQ (copy.length.load(), 0);
    EXPECT_FLOAT_EQ (copy.normalizeGain.load(), 0.0f);
    EXPECT_FLOAT_EQ (copy.start.load(), 0.1f);
    EXPECT_EQ (copy.eqBands.size(), 5);
    EXPECT_EQ (copy.envelope.getNumPoints(), 3);
}

TEST_F (KivMappingCopy, CopyFromItselfChangesNothing)
{
    // Copying from itself must change nothing: the path, the sample pointer and the 2 default
    // envelope points all stay.
    target.copyFrom (target);

    EXPECT_EQ (target.path, juce::String ("/samples/kick.wav"));
    EXPECT_EQ (target.loadedSample.load(), &targetSample);
    EXPECT_EQ (target.envelope.getNumPoints(), 2);
}

TEST (KivMapping, CopyEqBandsNeverWritesPastTheBands)
{
    KivMapping mapping;
    EqSetting bands[8];

    for (auto& band : bands)
        band.setGain (9.0f);

    // The first call offers 8 bands for 5 slots and sets gain 9 on all of them. The null and
    // negative-count calls must then change nothing, so every band still reads 9 and the count
    // stays 5.
    mapping.copyEqBands (bands, 8);
    mapping.copyEqBands (nullptr, 3);
    mapping.copyEqBands (bands, -2);

    EXPECT_EQ (mapping.eqBands.size(), 5);

    for (const auto& band : mapping.eqBands)
        EXPECT_FLOAT_EQ (band.gain, 9.0f);
}

// Setup for matrix slot 0, together with the amount and bounds that updateModulationRanges is
// expected to derive from it.
struct RangeCase
{
    const char* name;
    int source;
    int destination;
    float intensity;
    float expectedAmount;
    float expectedUpper;
    float expectedLower;
};

class KivMappingModulationRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P (KivMappingModulationRanges, FollowTheSlot)
{
    const auto& c = GetParam();
    KivMapping mapping;
    mapping.matrixsource[0] = c.source;
    mapping.matrixdestination[0] = c.destination;
    mapping.matrixintensity[0] = c.intensity;

    mapping.updateModulationRanges();

    EXPECT_FLOAT_EQ (mapping.matrixAmount[0].load(), c.expectedAmount);

    // Bounds are read only for destinations inside the tables, because indexing with 14 or -1
    // would leave the arrays. For those rows only the amount of 0 is checked.
    if (juce::isPositiveAndBelow (c.destination, KivMapping::numModulationDestinations))
    {
        EXPECT_FLOAT_EQ (mapping.modulationUpper[c.destination].load(), c.expectedUpper);
        EXPECT_FLOAT_EQ (mapping.modulationLower[c.destination].load(), c.expectedLower);
    }
}

INSTANTIATE_TEST_SUITE_P (Slots, KivMappingModulationRanges, ::testing::Values (
    RangeCase { "BipolarTune", 4, 3, 0.75f, 24.0f, 24.0f, -24.0f },
    RangeCase { "UnipolarTune", 3, 3, 0.75f, 24.0f, 24.0f, 0.0f },
    RangeCase { "UnipolarNegative", 1, 5, 0.25f, -0.5f, 0.0f, -0.5f },
    RangeCase { "BipolarNegative", 25, 5, 0.0f, -1.0f, 1.0f, -1.0f },
    RangeCase { "NeutralIntensity", 4, 3, 0.5f, 0.0f, 0.0f, 0.0f },
    RangeCase { "SourceAboveTableIsUnipolar", 26, 1, 1.0f, 1.0f, 1.0f, 0.0f },
    RangeCase { "NegativeSourceIsUnipolar", -3, 1, 0.0f, -1.0f, 0.0f, -1.0f },
    RangeCase { "DestinationAboveTableIgnored", 4, 14, 1.0f, 0.0f, 0.0f, 0.0f },
    RangeCase { "NegativeDestinationIgnored", 4, -1, 1.0f, 0.0f, 0.0f, 0.0f }),
    [] (const auto& info) { return std::string (info.param.name); });

// Every slot aims at destination 7 with intensity 1, which gives amount 1 each. Even slots use
// bipolar source 2 and odd slots unipolar source 1. Each bipolar slot adds 1 to upper and -1 to
// lower, and each unipolar slot adds 1 to upper only, so 6 and -3 match three slots of each kind.
TEST (KivMapping, ModulationRangesAddUpAcrossSlots)
{
    KivMapping mapping;

    for (int i = 0; i < KivKitShape::numMatrixSlots; ++i)
    {
        mapping.matrixsource[i] = i % 2 == 0 ? 2 : 1;
        mapping.matrixdestination[i] = 7;
        mapping.matrixintensity[i] = 1.0f;
    }

    mapping.updateModulationRanges();

    EXPECT_FLOAT_EQ (mapping.modulationUpper[7].load(), 6.0f);
    EXPECT_FLOAT_EQ (mapping.modulationLower[7].load(), -3.0f);
}

TEST (KivMapping, BipolarSourcesAreExactlyTheMaskedOnes)
{
    const int bipolar[] = { 2, 4, 6, 10, 11, 13, 20, 21, 22, 23, 24, 25 };

    // The sweep runs past both ends of the list, so negative and large sources must also report
    // false.
    for (int source = -2; source <= 40; ++source)
    {
        const auto expected = std::find (std::begin (bipolar), std::end (bipolar), source) != std::end (bipolar);
        EXPECT_EQ (KivMapping::isBipolarSource (source), expected) << source;
    }
}

//==============================================================================
namespace
{
    // Builds a silent stereo sample with the given frame count. peak is set directly rather than
    // measured from the zero data, so each test picks the peak that gain normalisation sees.
    LoadedSample makeSample (int frames, float rate, float peak, const juce::String& name)
    {
        LoadedSample sample;
        sample.left.insertMultiple (0, 0.0f, frames);
        sample.right.insertMultiple (0, 0.0f, frames);
        sample.sampleRate = rate;
        sample.peak = peak;
        sample.path = name;
        return sample;
    }

    // Frame counts before and after the swap, the view window set in between, and the window
    // expected afterwards.
    struct WindowCase
    {
        const char* name;
        int oldLength, newLength;
        int visibleStart, visibleEnd;
        int expectedStart, expectedEnd;
    };

    std::string windowCaseName (const ::testing::TestParamInfo<WindowCase>& info) { return info.param.name; }
}

TEST (KivMappingSetLoadedSample, TakesRateLengthNameGainAndScaleOfTheSample)
{
    KivMapping mapping;
    auto sample = makeSample (1000, 44100.0f, 0.5f, "recording.wav");
    // sampleChanged is cleared first so the assertion sees setLoadedSample raise it. The expected
    // gain of 2 equals 1 / 0.5 for this peak, and displayScale is expected at 1.4.
    mapping.sampleChanged = false;

    mapping.setLoadedSample (&sample);

    EXPECT_EQ (mapping.loadedSample.load(), &sample);
    EXPECT_EQ (mapping.length.load(), 1000);
    EXPECT_EQ (mapping.sampleRate.load(), 44100);
    EXPECT_EQ (mapping.path, "recording.wav");
    EXPECT_FLOAT_EQ (mapping.normalizeGain.load(), 2.0f);
    EXPECT_FLOAT_EQ (mapping.displayScale.load(), 1.4f);
    EXPECT_TRUE (mapping.sampleChanged.load());
}

TEST (KivMappingSetLoadedSample, ASilentSampleKeepsUnityGainAndTheDefaultScale)
{
    KivMapping mapping;
    // A peak of 0 gives no gain to derive from, so the gain is expected to stay 1 and displayScale
    // to be 0.49.
    auto sample = makeSample (10, 48000.0f, 0.0f, "silence.wav");
    mapping.setLoadedSample (&sample);

    EXPECT_FLOAT_EQ (mapping.normalizeGain.load(), 1.0f);
    EXPECT_FLOAT_EQ (mapping.displayScale.load(), 0.49f);
}

TEST (KivMappingSetLoadedSample, NullLeavesNoSampleLengthOrRate)
{
    KivMapping mapping;
    auto sample = makeSample (100, 48000.0f, 1.0f, "kick.wav");
    mapping.setLoadedSample (&sample);
    // Cleared after the first load, so the later assertion sees the null call itself raise the
    // flag.
    mapping.sampleChanged = false;

    mapping.setLoadedSample (nullptr);

    EXPECT_EQ (mapping.loadedSample.load(), nullptr);
    EXPECT_EQ (mapping.length.load(), 0);
    EXPECT_EQ (mapping.sampleRate.load(), 0);
    EXPECT_TRUE (mapping.sampleChanged.load()) << "a sounding voice must stop reading the old data";
}

class KivMappingSetLoadedSampleWindow : public ::testing::TestWithParam<WindowCase> {};

// Loads one sample, sets a window, then loads a second. The window survives only when the lengths
// match and the window fits; otherwise it becomes 0 to length - 1.
TEST_P (KivMappingSetLoadedSampleWindow, KeepsTheViewOnlyForTheSameLength)
{
    const auto& c = GetParam();
    KivMapping mapping;
    auto before = makeSample (c.oldLength, 48000.0f, 1.0f, "a.wav");
    auto after = makeSample (c.newLength, 48000.0f, 1.0f, "b.wav");

    mapping.setLoadedSample (&before);
    mapping.visibleStart = c.visibleStart;
    mapping.visibleEnd = c.visibleEnd;
    mapping.setLoadedSample (&after);

    EXPECT_EQ (mapping.visibleStart.load(), c.expectedStart);
    EXPECT_EQ (mapping.visibleEnd.load(), c.expectedEnd);
}

// For a longer sample, 5000 frames gives 0 to 4999. Even at equal length, -5 and 4000 are limited
// to 0 and 999, and an empty 0..0 window reopens as 0..999. A zero-length sample gets 0..0 rather
// than 0..-1.
INSTANTIATE_TEST_SUITE_P (Cases, KivMappingSetLoadedSampleWindow, ::testing::Values (
    WindowCase { "SameLengthKeepsTheWindow",         1000, 1000, 100, 600, 100, 600 },
    WindowCase { "LongerShowsTheWholeSample",        1000, 5000, 100, 600, 0, 4999 },
    WindowCase { "ShorterShowsTheWholeSample",       1000, 50,   100, 600, 0, 49 },
    WindowCase { "OutOfRangeWindowIsLimited",        1000, 1000, -5, 4000, 0, 999 },
    WindowCase { "EmptyWindowOpensOnTheWholeSample", 1000, 1000, 0, 0, 0, 999 },
    WindowCase { "EmptySampleHasAWindowAtZero",      1000, 0,    100, 600, 0, 0 }),
    windowCaseName);
