/*
 * Checks KivPad's defaults, reset, copyFrom, copy constructor, reference counting and mapping
 * lookup. Pad fields are described once as read and write lambdas built from member pointers,
 * split into identity fields that copyFrom keeps and sound fields that it takes over. The copy
 * fixture fills source and target with different values through fill, so each parameterised test
 * can tell which pad a field came from. Colour, name, runtime members and the mapping array are
 * checked separately.
 */
#include "model/KivPad.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    // A pad field seen as a float: read converts the member to a float, and write converts a float
    // back to the member's type.
    struct PadField
    {
        const char* name;
        std::function<float (const KivPad&)> read;
        std::function<void (KivPad&, float)> write;
    };

    // Three overloads, chosen by the atomic's type, let one table mix float, int and bool members
    // through pointers to members.
    PadField field (const char* name, std::atomic<float> KivPad::*member)
    {
        return { name,
                 [member] (const KivPad& p) { return (p.*member).load(); },
                 [member] (KivPad& p, float v) { (p.*member).store (v); } };
    }

    // Stores a truncated value, so writing 0.7 gives 0 and writing 1.0 gives 1.
    PadField field (const char* name, std::atomic<int> KivPad::*member)
    {
        return { name,
                 [member] (const KivPad& p) { return (float) (p.*member).load(); },
                 [member] (KivPad& p, float v) { (p.*member).store ((int) v); } };
    }

    // Stores v > 0.5, so 0.7 and 1.0 become true while 0.0 becomes false.
    PadField field (const char* name, std::atomic<bool> KivPad::*member)
    {
        return { name,
                 [member] (const KivPad& p) { return (p.*member).load() ? 1.0f : 0.0f; },
                 [member] (KivPad& p, float v) { (p.*member).store (v > 0.5f); } };
    }

    std::string fieldName (const ::testing::TestParamInfo<PadField>& info)
    {
        return info.param.name;
    }

    // Identity and routing: what a pad keeps when another pad's sound is copied onto it.
    const std::vector<PadField> identityFields {
        field ("Index", &KivPad::index),
        field ("VoiceGroup", &KivPad::voicegroup),
        field ("MidiKey", &KivPad::midikey),
        field ("Output", &KivPad::output),
        field ("PadMute", &KivPad::padmute),
        field ("PadSolo", &KivPad::padsolo),
        field ("LockEnabled", &KivPad::lockenabled),
    };

    // The pad's sound: what copyFrom takes over.
    const std::vector<PadField> soundFields {
        field ("OneShot", &KivPad::oneshot),
        field ("VelocityCurve", &KivPad::velocitycurve),
        field ("SampleRateEnabled", &KivPad::samplerateenabled),
        field ("SampleRate", &KivPad::samplerate),
        field ("BitEnabled", &KivPad::bitenabled),
        field ("Bit", &KivPad::bit),
        field ("Companding", &KivPad::companding),
        field ("HardClip", &KivPad::hardclip),
        field ("Saturation", &KivPad::saturation),
        field ("Jitter", &KivPad::jitter),
        field ("Hiss", &KivPad::hiss),
        field ("Timing", &KivPad::timing),
        field ("Analog", &KivPad::analog),
        field ("Volume", &KivPad::volume),
        field ("Phase", &KivPad::phase),
        field ("Pan", &KivPad::pan),
        field ("Pitch", &KivPad::pitch),
        field ("FadeOutTime", &KivPad::fadeouttime),
        field ("VoiceGroupChoke", &KivPad::voicegroupchoke),
        field ("Robin", &KivPad::robin),
        field ("CompressorThreshold", &KivPad::compressorthreshold),
        field ("CompressorEnabled", &KivPad::compressorenabled),
        field ("CompressorAttack", &KivPad::compressorattack),
        field ("CompressorRelease", &KivPad::compressorrelease),
        field ("CompressorRatio", &KivPad::compressorratio),
        field ("CompressorKnee", &KivPad::compressorknee),
        field ("NumMappings", &KivPad::numMappings),
    };

    // Values that no default holds, different for source and target.
    constexpr float sourceValue = 1.0f;
    // Through the writers, the source gets 1 or true in every field and the target gets 0 or
    // false, so after copyFrom a field reads 1 only if it came from the source.
    constexpr float targetValue = 0.0f;

    // NumMappings gets 3 on the source (value above 0.5) and 5 on the target instead of 1 or 0.
    // That keeps it off the default of 1 and makes the copied count recognisable; the copy test
    // expects 3.
    void fill (KivPad& pad, const std::vector<PadField>& fields, float value)
    {
        for (const auto& f : fields)
            f.write (pad, f.name == std::string ("NumMappings") ? (value > 0.5f ? 3.0f : 5.0f)
                                                                  : value);
    }
}

// One pad member read as a float, with the value both construction and reset must leave.
struct ResetCase
{
    const char* name;
    std::function<float (const KivPad&)> read;
    float expected;
};

class KivPadDefaults : public ::testing::TestWithParam<ResetCase> {};

TEST_P (KivPadDefaults, HoldAfterConstructionAndAfterReset)
{
    KivPad pad;
    EXPECT_FLOAT_EQ (GetParam().read (pad), GetParam().expected) << "after construction";

    // Identity fields get 1 and sound fields 0.7. Through the writers, 0.7 becomes 0 in int fields
    // and true in bool fields, while float fields hold 0.7 for the reset to undo.
    for (const auto& f : identityFields)
        f.write (pad, 1.0f);
    for (const auto& f : soundFields)
        f.write (pad, 0.7f);
    // Non-atomic runtime members and the name are scribbled too, so the rows that read them test
    // reset rather than the constructor.
    pad.currentMapping = 4;
    pad.changed = true;
    pad.name = "Snare";
    pad.robinCounter = 3;
    pad.noteOnFlag = true;
    pad.noteOnFlagList = true;
    pad.mutedNoteOnFlag = true;
    pad.alternatingSign = -1.0f;

    pad.reset();

    EXPECT_FLOAT_EQ (GetParam().read (pad), GetParam().expected) << "after reset";
}

INSTANTIATE_TEST_SUITE_P (Fields, KivPadDefaults, ::testing::Values (
    ResetCase { "VoiceGroup", [] (const KivPad& p) { return (float) p.voicegroup.load(); }, 0.0f },
    ResetCase { "NumMappings", [] (const KivPad& p) { return (float) p.numMappings.load(); }, 1.0f },
    ResetCase { "MidiKey", [] (const KivPad& p) { return (float) p.midikey.load(); }, 60.0f },
    ResetCase { "Volume", [] (const KivPad& p) { return p.volume.load(); }, 0.5f },
    ResetCase { "Pan", [] (const KivPad& p) { return p.pan.load(); }, 0.5f },
    ResetCase { "Pitch", [] (const KivPad& p) { return p.pitch.load(); }, 0.5f },
    ResetCase { "CurrentMapping", [] (const KivPad& p) { return (float) p.currentMapping; }, 0.0f },
    ResetCase { "Index", [] (const KivPad& p) { return (float) p.index.load(); }, 0.0f },
    ResetCase { "Output", [] (const KivPad& p) { return (float) p.output.load(); }, 0.0f },
    ResetCase { "MuteSoloPhase", [] (const KivPad& p) { return (float) (p.padmute + p.padsolo + p.phase); }, 0.0f },
    ResetCase { "FadeOutTime", [] (const KivPad& p) { return (float) p.fadeouttime.load(); }, 0.0f },
    ResetCase { "VoiceGroupChoke", [] (const KivPad& p) { return p.voicegroupchoke.load(); }, 0.0f },
    ResetCase { "Changed", [] (const KivPad& p) { return p.changed ? 1.0f : 0.0f; }, 0.0f },
    ResetCase { "JitterHissLockSaturation", [] (const KivPad& p) { return p.jitter + p.hiss + p.lockenabled + p.saturation; }, 0.0f },
    ResetCase { "CompressorTimesAndSwitch", [] (const KivPad& p) {
                    // These summed rows expect 0. Each field in them was scribbled to a positive
                    // value, so a single field that reset skipped leaves the sum above 0.
                    return p.compressorattack + p.compressorrelease + p.compressorratio + p.compressorknee + p.compressorenabled; }, 0.0f },
    ResetCase { "CompressorThreshold", [] (const KivPad& p) { return p.compressorthreshold.load(); }, 1.0f },
    ResetCase { "NameEmpty", [] (const KivPad& p) { return p.name.isEmpty() ? 1.0f : 0.0f; }, 1.0f },
    ResetCase { "RobinCounter", [] (const KivPad& p) { return (float) p.robinCounter; }, 0.0f },
    ResetCase { "NoteOnFlags", [] (const KivPad& p) { return (float) (p.noteOnFlag + p.noteOnFlagList + p.mutedNoteOnFlag); }, 0.0f },
    ResetCase { "AlternatingSign", [] (const KivPad& p) { return p.alternatingSign; }, 1.0f }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (KivPad, DefaultPadHasOneDefaultMappingInUse)
{
    const KivPad pad;

    // Only one mapping is in use, yet the loop checks that all slots of the array hold KivMapping
    // defaults. A pad built on the stack has reference count 0.
    EXPECT_EQ (pad.numMappings.load(), 1);
    EXPECT_EQ (pad.getReferenceCount(), 0);

    for (const auto& mapping : pad.mappings)
    {
        EXPECT_FLOAT_EQ (mapping.end.load(), 1.0f);
        EXPECT_EQ (mapping.velocityend.load(), 127);
        EXPECT_FLOAT_EQ (mapping.bpm.load(), 120.0f);
    }
}

TEST (KivPad, ResetLeavesSoundShapingColourAndMappings)
{
    KivPad pad;
    // reset keeps colour, the sound-shaping fields and mapping contents. The sum check covers four
    // fields at once: 1 + 0.4 + 1 + 0.6 = 3.
    pad.colour = 0xff123456u;
    pad.oneshot = true;
    pad.velocitycurve = 0.3f;
    pad.robin = 2;
    pad.samplerateenabled = 1.0f;
    pad.samplerate = 0.4f;
    pad.bitenabled = 1.0f;
    pad.bit = 0.6f;
    pad.companding = 0.7f;
    pad.hardclip = 0.8f;
    pad.timing = 0.2f;
    pad.analog = 0.1f;
    pad.mappings[2].path = "/samples/hat.wav";

    pad.reset();

    EXPECT_EQ (pad.colour, 0xff123456u);
    EXPECT_TRUE (pad.oneshot.load());
    EXPECT_FLOAT_EQ (pad.velocitycurve.load(), 0.3f);
    EXPECT_EQ (pad.robin.load(), 2);
    EXPECT_FLOAT_EQ (pad.samplerateenabled + pad.samplerate + pad.bitenabled + pad.bit, 3.0f);
    EXPECT_FLOAT_EQ (pad.companding.load(), 0.7f);
    EXPECT_FLOAT_EQ (pad.hardclip.load(), 0.8f);
    EXPECT_FLOAT_EQ (pad.timing.load(), 0.2f);
    EXPECT_FLOAT_EQ (pad.analog.load(), 0.1f);
    EXPECT_EQ (pad.mappings[2].path, juce::String ("/samples/hat.wav"));
}

class KivPadCopy : public ::testing::Test
{
protected:
    // The source holds index 9, key 45, group 12 and output 7. The target holds 3, 39, 4 and 2,
    // plus runtime state and a loaded sample on mapping 1 that copyFrom is expected to keep.
    KivPad source, target;
    LoadedSample targetSample;

    void SetUp() override
    {
        fill (source, identityFields, sourceValue);
        fill (source, soundFields, sourceValue);
        source.index = 9;
        source.midikey = 45;
        source.voicegroup = 12;
        source.output = 7;
        source.colour = 0xffabcdefu;
        source.name = "Clap";
        source.currentMapping = 2;
        source.changed = true;
        source.mappings[1].path = "/samples/clap.wav";
        source.mappings[1].tune = 0.9f;

        fill (target, identityFields, targetValue);
        fill (target, soundFields, targetValue);
        target.index = 3;
        target.midikey = 39;
        target.voicegroup = 4;
        target.output = 2;
        target.currentMapping = 4;
        target.robinCounter = 5;
        target.alternatingSign = -1.0f;
        target.noteOnFlag = true;
        target.mappings[1].path = "/samples/kick.wav";
        target.mappings[1].loadedSample = &targetSample;
        target.mappings[1].length = 100;
    }
};

// Adds a PadField parameter to the shared fixture so each sound field becomes its own test.
class KivPadCopySound : public KivPadCopy, public ::testing::WithParamInterface<PadField> {};

TEST_P (KivPadCopySound, CopyFromTakesTheSourcesValue)
{
    target.copyFrom (source);
    // NumMappings was filled as 3 on the source rather than 1, so that is the value expected after
    // the copy.
    const auto expected = GetParam().name == std::string ("NumMappings") ? 3.0f : sourceValue;
    EXPECT_FLOAT_EQ (GetParam().read (target), expected);
}

INSTANTIATE_TEST_SUITE_P (Fields, KivPadCopySound, ::testing::ValuesIn (soundFields), fieldName);

class KivPadCopyIdentity : public KivPadCopy, public ::testing::WithParamInterface<PadField> {};

TEST_P (KivPadCopyIdentity, CopyFromKeepsTheTargetsValue)
{
    // The target's value is read before the copy, so whatever fill and SetUp left there is what
    // must survive.
    const auto before = GetParam().read (target);
    target.copyFrom (source);
    EXPECT_FLOAT_EQ (GetParam().read (target), before);
}

INSTANTIATE_TEST_SUITE_P (Fields, KivPadCopyIdentity, ::testing::ValuesIn (identityFields), fieldName);

TEST_F (KivPadCopy, CopyFromTakesColourNameAndMappingsAndSelectsTheFirstMapping)
{
    // copyFrom takes colour, name and mapping settings and selects mapping 0. Mapping 1 takes the
    // source's path and tune but keeps the target's sample pointer.
    target.copyFrom (source);

    EXPECT_EQ (target.colour, 0xffabcdefu);
    EXPECT_EQ (target.name, juce::String ("Clap"));
    EXPECT_EQ (target.currentMapping, 0);
    EXPECT_EQ (target.mappings[1].path, juce::String ("/samples/clap.wav"));
    EXPECT_FLOAT_EQ (target.mappings[1].tune.load(), 0.9f);
    // The old audio stays until the new path is loaded.
    EXPECT_EQ (target.mappings[1].loadedSample.load(), &targetSample);
}

TEST_F (KivPadCopy, CopyFromKeepsRuntimeState)
{
    // changed stays false on the target even though the source's is true. The robin counter,
    // alternating sign and note-on flag also keep the target's values.
    target.copyFrom (source);

    EXPECT_FALSE (target.changed);
    EXPECT_EQ (target.robinCounter, 5);
    EXPECT_FLOAT_EQ (target.alternatingSign, -1.0f);
    EXPECT_TRUE (target.noteOnFlag.load());
}

TEST_F (KivPadCopy, CopyConstructorTakesIdentityButNotLockOrRuntimeState)
{
    source.robinCounter = 7;
    source.alternatingSign = -1.0f;
    source.noteOnFlag = true;

    // The copy constructor takes identity, including index, key, group, output, mute and solo, but
    // lockenabled reads 0 although the source holds 1. Runtime members start fresh, mappings copy
    // their path without audio, and the new object's reference count is 0.
    const KivPad copy (source);

    EXPECT_EQ (copy.index.load(), 9);
    EXPECT_EQ (copy.midikey.load(), 45);
    EXPECT_EQ (copy.voicegroup.load(), 12);
    EXPECT_EQ (copy.output.load(), 7);
    EXPECT_TRUE (copy.padmute.load());
    EXPECT_TRUE (copy.padsolo.load());
    EXPECT_FLOAT_EQ (copy.lockenabled.load(), 0.0f);
    EXPECT_FALSE (copy.changed);
    EXPECT_EQ (copy.robinCounter, 0);
    EXPECT_FLOAT_EQ (copy.alternatingSign, 1.0f);
    EXPECT_FALSE (copy.noteOnFlag.load());
    EXPECT_EQ (copy.numMappings.load(), 3);
    EXPECT_EQ (copy.name, juce::String ("Clap"));
    EXPECT_EQ (copy.colour, 0xffabcdefu);
    EXPECT_EQ (copy.mappings[1].path, juce::String ("/samples/clap.wav"));
    EXPECT_EQ (copy.mappings[1].loadedSample.load(), nullptr);
    EXPECT_EQ (copy.getReferenceCount(), 0);
}

TEST_F (KivPadCopy, CopyFromItselfChangesNothing)
{
    // currentMapping stays 4, whereas copyFrom from another pad sets it to 0, so copying from
    // itself changes nothing.
    target.copyFrom (target);

    EXPECT_EQ (target.currentMapping, 4);
    EXPECT_EQ (target.mappings[1].loadedSample.load(), &targetSample);
}

TEST (KivPad, ReferenceCountedCopiesLiveAsLongAsTheirLastPointer)
{
    KivPad live;
    live.name = "Tom";

    // A heap copy held by two Ptr objects counts 2; releasing one leaves 1, and the survivor still
    // holds the name copied from live.
    KivPad::Ptr copy (new KivPad (live));
    KivPad::Ptr second = copy;
    EXPECT_EQ (copy->getReferenceCount(), 2);

    copy = nullptr;
    EXPECT_EQ (second->getReferenceCount(), 1);
    EXPECT_EQ (second->name, juce::String ("Tom"));
}

TEST (KivPad, MappingAccessOutsideTheEightMappingsGivesNothing)
{
    KivPad pad;
    const auto& constPad = pad;

    // Indices 0 to 7 return the matching array element. Index 8 and -1 return null on both the
    // non-const and const overloads.
    EXPECT_EQ (pad.getMapping (0), &pad.mappings[0]);
    EXPECT_EQ (pad.getMapping (7), &pad.mappings[7]);
    EXPECT_EQ (pad.getMapping (8), nullptr);
    EXPECT_EQ (pad.getMapping (-1), nullptr);
    EXPECT_EQ (constPad.getMapping (8), nullptr);
}
