/*
 * Checks EqSetting, one EQ band's settings, through its defaults, reset, per-type clearing in
 * setType, setter clamping, the dirty/changed/dynamicChanged flags each setter raises, and
 * copying. The tests keep two groups of fields apart: the band's settings, which copies and reset
 * carry, and a per-instance editor state (cutBypass, displayRange, lastGain, gainOffset and the
 * flags), which copySettingsFrom leaves alone and copy construction or assignment starts afresh.
 * Parameterised suites drive setType, the clamping setters and the flag-raising setters from case
 * tables. A final test checks that juce::Array stores independent copies of an inserted band.
 */
#include "engine/dsp/EqSetting.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// Moves every field away from both its defaults, so that a copy or reset shows what it took.
void editBand (EqSetting& band)
{
    band.setEnabled (true);
    band.setOn (true);
    band.setType (EqSetting::highShelf);
    band.setGain (7.5f);
    band.setSlope (3);
    band.setChannelMode (EqSetting::side);
    band.setFrequency (4321.0f);
    band.setQ (2.5f);
    band.setDynamicEnabled (true);
    band.setDynamicAutoThreshold (false);
    band.setDynamicRange (9.0f);
    band.setDynamicSideChain (true);
    band.setDynamicThreshold (-30.0f);
    band.setDynamicAttack (0.3f);
    band.setDynamicRelease (0.4f);
    // These fields have no setters and are written directly, so no flag is raised for them.
    band.gainScale = 0.5f;
    band.linkwitzRiley = true;
    band.cutBypass = true;
    band.displayRange = 18.0f;
    band.lastGain = 3.0f;
    band.gainOffset = 1.5f;
}

// Compares only the band's settings; cutBypass, displayRange, lastGain, gainOffset and the three
// flags are left out because copies treat them as editor state.
void expectSameSettings (const EqSetting& a, const EqSetting& b)
{
    EXPECT_EQ (a.enabled, b.enabled);
    EXPECT_EQ (a.on, b.on);
    EXPECT_EQ (a.gain, b.gain);
    EXPECT_EQ (a.slope, b.slope);
    EXPECT_EQ (a.channelMode, b.channelMode);
    EXPECT_EQ (a.frequency, b.frequency);
    EXPECT_EQ (a.q, b.q);
    EXPECT_EQ (a.type, b.type);
    EXPECT_EQ (a.dynamicEnabled, b.dynamicEnabled);
    EXPECT_EQ (a.dynamicAutoThreshold, b.dynamicAutoThreshold);
    EXPECT_EQ (a.dynamicRange, b.dynamicRange);
    EXPECT_EQ (a.dynamicSideChain, b.dynamicSideChain);
    EXPECT_EQ (a.dynamicThreshold, b.dynamicThreshold);
    EXPECT_EQ (a.dynamicAttack, b.dynamicAttack);
    EXPECT_EQ (a.dynamicRelease, b.dynamicRelease);
    EXPECT_EQ (a.gainScale, b.gainScale);
    EXPECT_EQ (a.linkwitzRiley, b.linkwitzRiley);
}

TEST (EqSetting, NewBandHasTheNewBandDefaults)
{
    // A freshly constructed band differs from a reset one: here q is 0.5, dynamicRange -12 and
    // dynamicThreshold -12, while reset gives 0.707, -3 and -20.
    const EqSetting band;
    EXPECT_FALSE (band.dirty.load());
    EXPECT_FALSE (band.changed);
    EXPECT_FALSE (band.enabled);
    EXPECT_FALSE (band.on);
    EXPECT_EQ (band.gain, 0.0f);
    EXPECT_EQ (band.slope, 0);
    EXPECT_EQ (band.channelMode, EqSetting::stereo);
    EXPECT_EQ (band.frequency, 1000.0f);
    EXPECT_EQ (band.q, 0.5f);
    EXPECT_FALSE (band.cutBypass);
    EXPECT_FALSE (band.dynamicEnabled);
    EXPECT_TRUE (band.dynamicAutoThreshold);
    EXPECT_EQ (band.dynamicRange, -12.0f);
    EXPECT_FALSE (band.dynamicChanged);
    EXPECT_FALSE (band.dynamicSideChain);
    EXPECT_EQ (band.dynamicThreshold, -12.0f);
    EXPECT_EQ (band.dynamicAttack, 0.1f);
    EXPECT_EQ (band.dynamicRelease, 0.1f);
    EXPECT_EQ (band.gainScale, 1.0f);
    EXPECT_EQ (band.displayRange, 34.0f);
    EXPECT_FALSE (band.linkwitzRiley);
    EXPECT_EQ (band.type, EqSetting::bell);
    EXPECT_EQ (band.lastGain, 0.0f);
    EXPECT_EQ (band.gainOffset, 0.0f);
}

TEST (EqSetting, ResetRestoresTheResetDefaultsAndKeepsTheEditorState)
{
    EqSetting band;
    editBand (band);
    // The flags are cleared after editing so that the checks below can only pass if reset itself
    // raises all three.
    band.dirty = false;
    band.changed = false;
    band.dynamicChanged = false;

    band.reset();

    EXPECT_TRUE (band.dirty.load());
    EXPECT_TRUE (band.changed);
    EXPECT_TRUE (band.dynamicChanged);
    EXPECT_FALSE (band.enabled);
    EXPECT_FALSE (band.on);
    EXPECT_EQ (band.gain, 0.0f);
    EXPECT_EQ (band.slope, 0);
    EXPECT_EQ (band.channelMode, EqSetting::stereo);
    EXPECT_EQ (band.frequency, 1000.0f);
    // reset sets q to 0.707, not the constructor's 0.5; the two sets of defaults are deliberately
    // checked apart.
    EXPECT_EQ (band.q, 0.707f);
    EXPECT_FALSE (band.dynamicEnabled);
    EXPECT_TRUE (band.dynamicAutoThreshold);
    EXPECT_EQ (band.dynamicRange, -3.0f);
    EXPECT_FALSE (band.dynamicSideChain);
    EXPECT_EQ (band.dynamicThreshold, -20.0f);
    EXPECT_EQ (band.dynamicAttack, 0.025f);
    EXPECT_EQ (band.dynamicRelease, 0.1f);
    EXPECT_EQ (band.gainScale, 1.0f);
    EXPECT_FALSE (band.linkwitzRiley);
    EXPECT_EQ (band.type, EqSetting::bell);
    EXPECT_EQ (band.gainOffset, 0.0f);

    // cutBypass, displayRange and lastGain keep the values editBand gave them, so reset leaves
    // this editor state alone, while gainOffset is cleared.
    EXPECT_TRUE (band.cutBypass);
    EXPECT_EQ (band.displayRange, 18.0f);
    EXPECT_EQ (band.lastGain, 3.0f);
}

//==============================================================================
struct SetTypeCase
{
    // Holds the type passed to setType and which of slope, gain and the dynamic part the band must
    // still hold afterwards.
    int type;
    bool keepsSlope;
    bool keepsGain;
    bool keepsDynamic;
};

class EqSettingSetType : public ::testing::TestWithParam<SetTypeCase> {};

TEST_P (EqSettingSetType, ClearsWhatTheTypeDoesNotUse)
{
    const auto p = GetParam();
    EqSetting band;
    band.setSlope (3);
    band.setGain (6.0f);
    band.setDynamicEnabled (true);
    // gainOffset is set directly so the test can see it cleared together with the dynamic part.
    band.gainOffset = 2.0f;
    band.dirty = false;
    band.changed = false;
    band.dynamicChanged = false;

    band.setType (p.type);

    EXPECT_EQ (band.type, p.type);
    EXPECT_EQ (band.slope, p.keepsSlope ? 3 : 0);
    EXPECT_EQ (band.gain, p.keepsGain ? 6.0f : 0.0f);
    EXPECT_EQ (band.dynamicEnabled, p.keepsDynamic);
    // gainOffset survives exactly when the dynamic part does, and dynamicChanged is raised only
    // when setType turns the dynamic part off.
    EXPECT_EQ (band.gainOffset, p.keepsDynamic ? 2.0f : 0.0f);
    EXPECT_EQ (band.dynamicChanged, ! p.keepsDynamic);
    EXPECT_TRUE (band.dirty.load());
    EXPECT_TRUE (band.changed);
}

// Per the table, notch clears slope, gain and dynamics; tilt keeps only gain; the pass types keep
// only slope; out-of-range 9 clears everything; and -1 clears slope and gain but keeps the dynamic
// part.
INSTANTIATE_TEST_SUITE_P (Types, EqSettingSetType,
                          ::testing::Values (SetTypeCase { EqSetting::bell, true, true, true },
                                             SetTypeCase { EqSetting::lowShelf, true, true, true },
                                             SetTypeCase { EqSetting::lowPass, true, false, false },
                                             SetTypeCase { EqSetting::highShelf, true, true, true },
                                             SetTypeCase { EqSetting::highPass, true, false, false },
                                             SetTypeCase { EqSetting::notch, false, false, false },
                                             SetTypeCase { EqSetting::bandPass, true, false, false },
                                             SetTypeCase { EqSetting::tilt, false, true, false },
                                             SetTypeCase { EqSetting::allPass, true, false, false },
                                             SetTypeCase { 9, false, false, false },
                                             SetTypeCase { -1, false, false, true }));

//==============================================================================
struct ClampCase
{
    const char* name;
    // set and get are paired per field, so one test body can check any clamping setter.
    std::function<void (EqSetting&, float)> set;
    std::function<float (const EqSetting&)> get;
    float input;
    float expected;
};

class EqSettingClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P (EqSettingClamp, StoresTheValueWithinItsLimits)
{
    const auto& p = GetParam();
    EqSetting band;
    p.set (band, p.input);
    EXPECT_EQ (p.get (band), p.expected);
}

const auto setGain = [] (EqSetting& b, float v) { b.setGain (v); };
const auto getGain = [] (const EqSetting& b) { return b.gain; };
const auto setFrequency = [] (EqSetting& b, float v) { b.setFrequency (v); };
const auto getFrequency = [] (const EqSetting& b) { return b.frequency; };
const auto setQ = [] (EqSetting& b, float v) { b.setQ (v); };
const auto getQ = [] (const EqSetting& b) { return b.q; };
const auto setRange = [] (EqSetting& b, float v) { b.setDynamicRange (v); };
const auto getRange = [] (const EqSetting& b) { return b.dynamicRange; };
// NaN must still end up inside the range; the table expects the lower limit for both gain (-36)
// and frequency (10).
const float notANumber = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P (
    Setters, EqSettingClamp,
    ::testing::Values (ClampCase { "gainInside", setGain, getGain, -12.5f, -12.5f },
                       ClampCase { "gainAbove", setGain, getGain, 50.0f, 36.0f },
                       ClampCase { "gainBelow", setGain, getGain, -50.0f, -36.0f },
                       ClampCase { "gainNaN", setGain, getGain, notANumber, -36.0f },
                       ClampCase { "frequencyInside", setFrequency, getFrequency, 250.0f, 250.0f },
                       ClampCase { "frequencyAbove", setFrequency, getFrequency, 40000.0f, 30000.0f },
                       ClampCase { "frequencyBelow", setFrequency, getFrequency, 1.0f, 10.0f },
                       ClampCase { "frequencyNaN", setFrequency, getFrequency, notANumber, 10.0f },
                       ClampCase { "qInside", setQ, getQ, 12.0f, 12.0f },
                       ClampCase { "qAbove", setQ, getQ, 100.0f, 40.0f },
                       ClampCase { "qBelow", setQ, getQ, 0.0f, 0.025f },
                       ClampCase { "rangeAbove", setRange, getRange, 40.0f, 36.0f },
                       ClampCase { "rangeBelow", setRange, getRange, -40.0f, -36.0f }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct FlagCase
{
    const char* name;
    std::function<void (EqSetting&)> set;
    // Each case starts from a fresh band, where all three flags are false, so each expected value
    // shows exactly what that one setter raises.
    bool raisesDirty;
    bool raisesChanged;
    bool raisesDynamicChanged;
};

class EqSettingFlags : public ::testing::TestWithParam<FlagCase> {};

TEST_P (EqSettingFlags, SetterRaisesItsFlags)
{
    const auto& p = GetParam();
    EqSetting band;
    p.set (band);
    EXPECT_EQ (band.dirty.load(), p.raisesDirty);
    EXPECT_EQ (band.changed, p.raisesChanged);
    EXPECT_EQ (band.dynamicChanged, p.raisesDynamicChanged);
}

INSTANTIATE_TEST_SUITE_P (
    Setters, EqSettingFlags,
    ::testing::Values (FlagCase { "enabled", [] (EqSetting& b) { b.setEnabled (true); }, true, false, false },
                       FlagCase { "on", [] (EqSetting& b) { b.setOn (true); }, true, false, false },
                       FlagCase { "gain", [] (EqSetting& b) { b.setGain (3.0f); }, true, true, false },
                       FlagCase { "frequency", [] (EqSetting& b) { b.setFrequency (300.0f); }, true, true, false },
                       FlagCase { "q", [] (EqSetting& b) { b.setQ (3.0f); }, true, true, false },
                       FlagCase { "slope", [] (EqSetting& b) { b.setSlope (2); }, true, true, false },
                       FlagCase { "channelMode", [] (EqSetting& b) { b.setChannelMode (EqSetting::mid); }, true, false, false },
                       FlagCase { "typeWithGain", [] (EqSetting& b) { b.setType (EqSetting::lowShelf); }, true, true, false },
                       FlagCase { "dynamicEnabled", [] (EqSetting& b) { b.setDynamicEnabled (true); }, true, true, true },
                       FlagCase { "dynamicAutoThreshold", [] (EqSetting& b) { b.setDynamicAutoThreshold (false); }, false, true, true },
                       FlagCase { "dynamicSideChain", [] (EqSetting& b) { b.setDynamicSideChain (true); }, false, false, true },
                       FlagCase { "dynamicRange", [] (EqSetting& b) { b.setDynamicRange (6.0f); }, false, false, true },
                       FlagCase { "dynamicThreshold", [] (EqSetting& b) { b.setDynamicThreshold (-6.0f); }, false, false, true },
                       FlagCase { "dynamicAttack", [] (EqSetting& b) { b.setDynamicAttack (0.2f); }, false, false, true },
                       FlagCase { "dynamicRelease", [] (EqSetting& b) { b.setDynamicRelease (0.2f); }, false, false, true }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (EqSetting, DynamicSettersThatResetTheOffsetDoSo)
{
    EqSetting band;
    // gainOffset is set by hand before each call because only these two dynamic setters are
    // expected to zero it.
    band.gainOffset = 4.0f;
    band.setDynamicEnabled (true);
    EXPECT_EQ (band.gainOffset, 0.0f);

    band.gainOffset = 4.0f;
    band.setDynamicAutoThreshold (false);
    EXPECT_EQ (band.gainOffset, 0.0f);
}

//==============================================================================
TEST (EqSetting, CopySettingsTakesTheSettingsAndKeepsOwnFlagsAndEditorState)
{
    EqSetting source;
    editBand (source);
    EqSetting target;
    // Starting the target from reset values with its flags cleared shows that copySettingsFrom
    // raises no flag of its own.
    target.reset();
    target.dirty = false;
    target.changed = false;
    target.dynamicChanged = false;
    target.displayRange = 22.0f;
    target.lastGain = -4.0f;
    target.gainOffset = -2.0f;

    target.copySettingsFrom (source);

    expectSameSettings (target, source);
    EXPECT_FALSE (target.dirty.load());
    EXPECT_FALSE (target.changed);
    EXPECT_FALSE (target.dynamicChanged);
    // The source's cutBypass is true, yet the target keeps its own false value, as it also keeps
    // displayRange, lastGain and gainOffset.
    EXPECT_FALSE (target.cutBypass);
    EXPECT_EQ (target.displayRange, 22.0f);
    EXPECT_EQ (target.lastGain, -4.0f);
    EXPECT_EQ (target.gainOffset, -2.0f);
}

TEST (EqSetting, CopyIntoNewStorageStartsTheEditorStateAfresh)
{
    EqSetting source;
    editBand (source);
    // The source has both dirty and changed raised by editBand; the copies below still show
    // changed false, so that flag is not carried over.
    ASSERT_TRUE (source.dirty.load());

    const EqSetting constructed (source);
    EqSetting assigned;
    assigned = source;

    // Copy construction and copy assignment must give the same result, so both copies are run
    // through the same checks.
    for (const EqSetting* copy : std::initializer_list<const EqSetting*> { &constructed, &assigned })
    {
        expectSameSettings (*copy, source);
        // A copy always comes out dirty, with every other piece of editor state back at its
        // constructor value.
        EXPECT_TRUE (copy->dirty.load());
        EXPECT_FALSE (copy->changed);
        EXPECT_FALSE (copy->cutBypass);
        EXPECT_FALSE (copy->dynamicChanged);
        EXPECT_EQ (copy->displayRange, 34.0f);
        EXPECT_EQ (copy->lastGain, 0.0f);
        EXPECT_EQ (copy->gainOffset, 0.0f);
    }
}

TEST (EqSetting, BandListHoldsCopiesOfTheInsertedBand)
{
    juce::Array<EqSetting> bands;
    // Each of the five elements is its own copy of the temporary band.
    bands.insertMultiple (0, EqSetting(), 5);
    ASSERT_EQ (bands.size(), 5);

    bands.getReference (2).setGain (5.0f);
    // Inserting at index 0 shifts the edited band from index 2 to index 3, which shows the element
    // moved intact with its gain.
    bands.insertMultiple (0, EqSetting(), 1);

    EXPECT_EQ (bands.size(), 6);
    EXPECT_EQ (bands[3].gain, 5.0f);
    EXPECT_EQ (bands[0].gain, 0.0f);
    // The new front band has the constructor's q of 0.5, not reset's 0.707.
    EXPECT_EQ (bands[0].q, 0.5f);
}
} // namespace
