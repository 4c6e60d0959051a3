/*
 * Checks KivEqBand as an editor view over an engine EqSetting that it refers to rather than
 * copies. Each setter writes an engine field whose name often differs from the editor's, raises
 * the needsUpdate flag, and for the shape-changing fields also raises changed(). Getters read the
 * same fields back under the editor's names, and a gesture keeps the gain it started from as a
 * reference. Further tests run a band through a filter, through the kit state and into a rendered
 * note.
 */
#include "editor/eqmod/KivEqBand.h"

#include "engine/dsp/EqFilterSimple.h"
#include "engine/dsp/StateVariableFilter.h"
#include "support/KivCoreRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    // One setter row: an edit applied to a fresh band, a predicate on the EqSetting afterwards,
    // and whether changed() must be raised.
    struct SetterCase
    {
        const char* name;
        std::function<void (KivEqBand&)> edit;
        std::function<bool (const EqSetting&)> landed;
        bool raisesChanged;
    };

    // gtest builds the instantiated test names from name, so each name has to be a valid
    // identifier.
    std::string setterCaseName (const ::testing::TestParamInfo<SetterCase>& info) { return info.param.name; }

    // The response of the band as a voice's filter plays it, in dB at a frequency.
    float responseDb (EqSetting& band, float frequency)
    {
        // The filter wraps the band's setting at 96 kHz, and one sample of silence is processed
        // before the response is read at the given frequency.
        EqFilterSimple<StateVariableFilter> filter (band);
        filter.setSampleRate (96000.0f);
        float x = 0.0f;
        filter.processMono (x);
        return filter.getResponse (frequency);
    }
}

class KivEqBandSetters : public ::testing::TestWithParam<SetterCase> {};

TEST_P (KivEqBandSetters, WriteTheEnginesFieldAndRaiseItsUpdateFlag)
{
    const auto& c = GetParam();
    EqSetting setting;
    KivEqBand band (setting);

    c.edit (band);

    EXPECT_TRUE (c.landed (setting));
    EXPECT_TRUE (band.needsUpdate()) << "the voices' filters re-tune from this flag";
    EXPECT_EQ (band.changed(), c.raisesChanged) << "the graphic EQ repaints while it is set";
}

// The editor's names cross over: setOn writes enabled and setEnabled writes on, and neither of
// them, nor mode or listen, raises changed(). A frequency of 50000 clamps to 30000 and a Q of
// 0.001 clamps to 0.025. A high cut maps to the engine's lowPass and drops any gain to 0, and
// reset restores Q 0.707 and a dynamic range of -3.
INSTANTIATE_TEST_SUITE_P (Names, KivEqBandSetters, ::testing::Values (
    SetterCase { "OnIsTheBandInUse",          [] (KivEqBand& b) { b.setOn (true); },          [] (const EqSetting& s) { return s.enabled && ! s.on; }, false },
    SetterCase { "EnabledIsTheBandSwitch",    [] (KivEqBand& b) { b.setEnabled (true); },     [] (const EqSetting& s) { return s.on && ! s.enabled; }, false },
    SetterCase { "ModeIsTheChannelMode",      [] (KivEqBand& b) { b.setMode (EqSetting::side); }, [] (const EqSetting& s) { return s.channelMode == EqSetting::side; }, false },
    SetterCase { "DbOctaveIsTheSlope",        [] (KivEqBand& b) { b.setDbOctave (3); },       [] (const EqSetting& s) { return s.slope == 3; }, true },
    SetterCase { "Gain",                      [] (KivEqBand& b) { b.setGain (-7.5f); },       [] (const EqSetting& s) { return s.gain == -7.5f; }, true },
    SetterCase { "FrequencyIsLimited",        [] (KivEqBand& b) { b.setFrequency (50000.0f); }, [] (const EqSetting& s) { return s.frequency == 30000.0f; }, true },
    SetterCase { "QIsLimited",                [] (KivEqBand& b) { b.setQ (0.001f); },         [] (const EqSetting& s) { return s.q == 0.025f; }, true },
    SetterCase { "DynamicOnIsTheDynamicSwitch", [] (KivEqBand& b) { b.setDynamicOn (true); }, [] (const EqSetting& s) { return s.dynamicEnabled && s.dynamicChanged; }, true },
    SetterCase { "ListenIsTheCutBypass",      [] (KivEqBand& b) { b.setListen (true); },      [] (const EqSetting& s) { return s.cutBypass; }, false },
    SetterCase { "TypeDropsGainOfACut",       [] (KivEqBand& b) { b.setGain (6.0f); b.setType (KivEqBand::highCut); },
                                              [] (const EqSetting& s) { return s.type == EqSetting::lowPass && s.gain == 0.0f; }, true },
    SetterCase { "ResetGivesTheEnginesDefaults", [] (KivEqBand& b) { b.setOn (true); b.setQ (3.0f); b.reset(); },
                                              [] (const EqSetting& s) { return ! s.enabled && s.q == 0.707f && s.dynamicRange == -3.0f; }, true }),
    setterCaseName);

TEST (KivEqBand, ReadsTheEnginesFieldsUnderTheEditorsNames)
{
    EqSetting setting;
    setting.enabled = true;
    setting.on = false;
    setting.slope = 4;
    setting.channelMode = EqSetting::mid;
    setting.gain = 3.0f;
    setting.gainScale = -1.0f;
    setting.displayRange = 12.0f;
    setting.gainOffset = 1.5f;

    // The band is const, so every getter checked here works on a const view.
    const KivEqBand band (setting);
    EXPECT_TRUE (band.on());
    EXPECT_FALSE (band.enabled());
    EXPECT_EQ (band.dbOctave(), 4);
    EXPECT_EQ (band.mode(), EqSetting::mid);
    EXPECT_EQ (band.gainFactor(), -1.0f);
    // The effective gain is the gain times its scale: 3 x -1 = -3.
    EXPECT_EQ (band.effectiveGain(), -3.0f);
    EXPECT_EQ (band.visibleDecibelRange(), 12.0f);
    EXPECT_EQ (band.dynamicGainOffset(), 1.5f);
    EXPECT_EQ (&band.getSetting(), &setting) << "a view of the band, not a copy";
}

TEST (KivEqBand, StartEditKeepsTheGainTheGestureStartedFrom)
{
    EqSetting setting;
    KivEqBand band (setting);
    band.setGain (4.0f);

    // The drag and the edit overlap the way a mouse gesture does, with the edit started after the
    // drag.
    band.startDrag();
    band.startEdit();
    band.setGain (10.0f);
    band.endDrag();
    band.endEdit();

    // The reference stays at 4, the gain from before the edit, while the gain itself follows the
    // new value.
    EXPECT_EQ (band.referenceGain(), 4.0f);
    EXPECT_EQ (band.gain(), 10.0f);

    // changed() stays raised until clearChanged() is called.
    band.clearChanged();
    EXPECT_FALSE (band.changed());
}

TEST (KivEqBand, TheCutTypesFilterTheSideTheirNamesSay)
{
    EqSetting setting;
    KivEqBand band (setting);
    band.setOn (true);
    band.setEnabled (true);
    band.setFrequency (1000.0f);
    // A slope of 1 is enough for a 30 dB cut about a decade away from 1 kHz.
    band.setDbOctave (1);

    band.setType (KivEqBand::highCut);
    // A high cut leaves 100 Hz within 0.5 dB and cuts 10 kHz by more than 30 dB; a low cut does
    // the opposite.
    EXPECT_NEAR (responseDb (setting, 100.0f), 0.0f, 0.5f);
    EXPECT_LT (responseDb (setting, 10000.0f), -30.0f);

    band.setType (KivEqBand::lowCut);
    EXPECT_LT (responseDb (setting, 100.0f), -30.0f);
    EXPECT_NEAR (responseDb (setting, 10000.0f), 0.0f, 0.5f);
}

TEST (KivEqBand, BandsMadeInTheEditorSurviveTheKitStateWithTheirMeanings)
{
    KivCoreRig rig;
    // Pad 7, mapping 2 is used so the round trip is checked away from the first pad and mapping.
    auto& bands = rig.core->getSampler().getMapping (7, 2).eqBands;

    KivEqBand inUseButSwitchedOff (bands.getReference (0));
    inUseButSwitchedOff.setOn (true);
    inUseButSwitchedOff.setEnabled (false);
    // Band 0 is in use but switched off, and its type, frequency, slope and display range must
    // come back anyway.
    inUseButSwitchedOff.setType (KivEqBand::lowCut);
    inUseButSwitchedOff.setFrequency (250.0f);
    inUseButSwitchedOff.setDbOctave (2);
    inUseButSwitchedOff.setVisibleDecibelRange (18.0f);

    KivEqBand playing (bands.getReference (3));
    playing.setOn (true);
    playing.setEnabled (true);
    playing.setGain (-9.0f);
    playing.setQ (2.5f);
    playing.setMode (EqSetting::left);

    juce::MemoryBlock state;
    // The whole kit is saved as the processor's state and loaded into a second, fresh rig.
    rig.core->getStateInformation (state);

    KivCoreRig restored;
    restored.core->setStateInformation (state.getData(), (int) state.getSize());
    auto& restoredBands = restored.core->getSampler().getMapping (7, 2).eqBands;

    const KivEqBand first (restoredBands.getReference (0));
    EXPECT_TRUE (first.on());
    EXPECT_FALSE (first.enabled());
    EXPECT_EQ (first.type(), KivEqBand::lowCut);
    EXPECT_FLOAT_EQ (first.frequency(), 250.0f);
    EXPECT_EQ (first.dbOctave(), 2);
    EXPECT_FLOAT_EQ (first.visibleDecibelRange(), 18.0f);

    const KivEqBand fourth (restoredBands.getReference (3));
    EXPECT_TRUE (fourth.on());
    EXPECT_TRUE (fourth.enabled());
    EXPECT_FLOAT_EQ (fourth.gain(), -9.0f);
    EXPECT_FLOAT_EQ (fourth.q(), 2.5f);
    EXPECT_EQ (fourth.mode(), EqSetting::left);

    // Band 1 was never edited, so it comes back unused.
    EXPECT_FALSE (KivEqBand (restoredBands.getReference (1)).on()) << "untouched bands stay unused";
}

TEST (KivEqBand, AnEditReachesTheNextNoteThroughTheVoices)
{
    // A bright sample (alternating full-scale frames) played before and after the editor puts a
    // high cut on the mapping: the next note comes out far quieter.
    KivCoreRig rig;
    // Frames alternating between +0.5 and -0.5 put all the energy at the highest frequency the
    // sample can hold.
    std::vector<float> bright (4000);
    for (size_t i = 0; i < bright.size(); ++i)
        bright[i] = (i % 2 == 0) ? 0.5f : -0.5f;
    rig.loadSample (0, 0, rig.writeSample ("bright", bright));

    // The lambda renders 2048 samples of the note, then a note-off and 48000 more samples so the
    // release has died before the next note, and it returns the RMS of channel 0 over the first
    // block.
    const auto playNoteRms = [&rig]
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
        const auto out = rig.render (midi, 2048);
        juce::MidiBuffer off;
        off.addEvent (juce::MidiMessage::noteOff (1, 36), 0);
        rig.render (off, 48000);
        return out.getRMSLevel (0, 0, 2048);
    };

    const auto before = playNoteRms();
    ASSERT_GT (before, 0.01f);

    // The band is a view onto the live mapping's first band, so its edits reach the engine with no
    // other step.
    KivEqBand band (rig.core->getSampler().getMapping (0, 0).eqBands.getReference (0));
    band.setOn (true);
    band.setEnabled (true);
    band.setType (KivEqBand::highCut);
    band.setFrequency (200.0f);
    band.setDbOctave (3);

    // Below 5% of the first level is more than 26 dB down, since 20 log10 0.05 is about -26.
    EXPECT_LT (playNoteRms(), before * 0.05f);
}
