/*
 * These tests cover KivPadParamListener, which maps one pad's parameter identifiers in Params to
 * converted values in that pad's KivPad inside a FakeKivSampler, and holds listeners for the pad's
 * mappings. The fixture creates a dummy processor, the Params built on it and the sampler, in that
 * order. Tests either call parameterChanged directly or register with addOwnParameterIds and then
 * change parameters through the host path. They check each conversion kind, that registration
 * writes current values, that pads and mappings stay separate, that foreign identifiers are
 * rejected, that the listener unregisters when destroyed, and that a tempo change rewrites
 * stretched sample paths outside undo history.
 */
#include "model/catalogue/KivFieldCatalogue.h"
#include "engine/params/KivPadParamListener.h"
#include "model/params/AudioProcessorDummy.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "model/samples/KivSamplePath.h"
#include "support/FakeKivSampler.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    class PadListener : public ::testing::Test
    {
    protected:
        AudioProcessorDummy host;
        Params params { host };
        FakeKivSampler sampler;

        // The pad index is cast to size_t to index sampler.pads.
        KivPad& pad (int index) { return sampler.pads[(size_t) index]; }

        // The change goes through the parameter instead of the listener, so only a registered
        // listener can see it; normalised is the 0..1 value.
        void setParameter (const juce::String& id, float normalised)
        {
            auto* parameter = params.getParameter (id);
            // An ASSERT inside a helper returns only from the helper, not from the calling test.
            ASSERT_NE (parameter, nullptr) << id;
            parameter->setValueNotifyingHost (normalised);
        }
    };

    // What a conversion row checks: the field, read as a double, after the stem got a value.
    struct PadCase
    {
        // This is the identifier stem passed to makePadParameterId together with the pad index.
        const char* stem;
        float value;
        // This reads the field under test as a double, so float, int and bool fields compare the
        // same way.
        std::function<double (const KivPad&)> field;
        double expected;
    };

    // This builds a reader from a pointer to an atomic KivPad member; it loads the value and
    // widens it to double.
    template <typename T>
    std::function<double (const KivPad&)> read (const std::atomic<T> KivPad::* member)
    {
        return [member] (const KivPad& p) { return (double) (p.*member).load(); };
    }

    // These are worked rows. midikey 59.5 gives int (60.0) = 60, while 59.49 gives int (59.99) =
    // 59; output 3.9 truncates to 3; phase at exactly 0.5 is on, but padmute at 0.5 is off.
    const PadCase padCases[] = {
        // as is
        { "volume",              0.37f,  read (&KivPad::volume),              0.37f },
        { "pan",                 0.1f,   read (&KivPad::pan),                 0.1f },
        { "lockenabled",         0.7f,   read (&KivPad::lockenabled),         0.7f },
        { "bit",                 0.42f,  read (&KivPad::bit),                 0.42f },
        { "voicegroupchoke",     0.3f,   read (&KivPad::voicegroupchoke),     0.3f },
        { "compressorthreshold", 0.61f,  read (&KivPad::compressorthreshold), 0.61f },
        // truncated
        { "output",              3.9f,   read (&KivPad::output),              3 },
        // rounded: int (v + 0.5)
        { "midikey",             59.5f,  read (&KivPad::midikey),             60 },
        { "midikey",             59.49f, read (&KivPad::midikey),             59 },
        { "voicegroup",          7.5f,   read (&KivPad::voicegroup),          8 },
        { "robin",               1.6f,   read (&KivPad::robin),               2 },
        { "fadeouttime",         24.4f,  read (&KivPad::fadeouttime),         24 },
        // flags from 0.5
        { "phase",               0.5f,   read (&KivPad::phase),               1 },
        { "phase",               0.49f,  read (&KivPad::phase),               0 },
        { "oneshot",             0.5f,   read (&KivPad::oneshot),             1 },
        // flags above 0.5
        { "padmute",             0.5f,   read (&KivPad::padmute),             0 },
        { "padmute",             0.51f,  read (&KivPad::padmute),             1 },
        { "padsolo",             0.5f,   read (&KivPad::padsolo),             0 },
        { "padsolo",             1.0f,   read (&KivPad::padsolo),             1 },
    };

    // A value that no row above expects, so a row that writes nothing is caught.
    void poison (KivPad& p)
    {
        // The flag fields are not poisoned here; the test instead writes their opposite value
        // first.
        for (auto* f : { &p.volume, &p.pan, &p.lockenabled, &p.bit, &p.voicegroupchoke, &p.compressorthreshold })
            *f = -99.0f;

        for (auto* i : { &p.output, &p.midikey, &p.voicegroup, &p.robin, &p.fadeouttime })
            *i = -99;
    }

    //==============================================================================
    TEST_F (PadListener, ConvertsEachKindOfPadParameterIntoItsField)
    {
        // The listener is built for pad 5 but never registered, so only the direct
        // parameterChanged calls below reach it.
        KivPadParamListener listener (5, sampler, pad (5), params);

        for (const auto& c : padCases)
        {
            SCOPED_TRACE (juce::String (c.stem) + " = " + juce::String (c.value));
            poison (pad (5));

            // Flip the flag so that a missing write shows.
            const auto id = makePadParameterId (c.stem, 5);
            // When the row expects nonzero, this first writes 0, and otherwise it writes 1. For
            // example, the padmute 0.5 row first turns the flag on, so only a real second write
            // brings it back to 0.
            listener.parameterChanged (id, c.expected != 0 ? 0.0f : 1.0f);
            listener.parameterChanged (id, c.value);

            // The double comparison is exact, because both sides come from the same float constant
            // widened the same way.
            EXPECT_DOUBLE_EQ (c.field (pad (5)), c.expected);
        }
    }

    TEST_F (PadListener, RegistrationTakesTheCurrentValuesAtOnce)
    {
        // The preset values differ from the parameters' values, so registration must overwrite
        // them.
        pad (63).volume = 0.2f;
        pad (63).midikey = 0;
        setParameter (makePadParameterId ("volume", 63), 0.5f);

        KivPadParamListener listener (63, sampler, pad (63), params);
        listener.addOwnParameterIds();

        EXPECT_FLOAT_EQ (pad (63).volume, 0.5f);
        // This is 99, the default midikey for pad 63.
        EXPECT_EQ (pad (63).midikey, 36 + 63);   // the parameter's default for the last pad
        EXPECT_EQ (listener.getParameterIds().size(), 32);
        // Each mapping listener registers one identifier per mapping row in the field catalogue.
        EXPECT_EQ (listener.getMappingListener (7).getParameterIds().size(), (int) KivFieldCatalogue::mappingRows().size());
    }

    // Every one of the 32 parameters must land somewhere: after registration no field may still
    // hold a value that no parameter can have.
    TEST_F (PadListener, RegistrationWritesEveryParameterIntoThePad)
    {
        auto& target = pad (40);
        // -99 is a value that no parameter can have, so any field still holding it was never
        // written.
        constexpr float poison = -99.0f;

        std::atomic<float>* floats[] = {
            &target.volume, &target.pitch, &target.pan, &target.velocitycurve, &target.voicegroupchoke,
            &target.samplerateenabled, &target.samplerate, &target.bitenabled, &target.bit, &target.companding,
            &target.hardclip, &target.saturation, &target.jitter, &target.hiss, &target.lockenabled, &target.timing,
            &target.analog, &target.compressorthreshold, &target.compressorenabled, &target.compressorattack,
            &target.compressorrelease, &target.compressorratio, &target.compressorknee
        };
        std::atomic<int>* ints[] = { &target.voicegroup, &target.midikey, &target.output, &target.robin,
                                     &target.fadeouttime };

        for (auto* f : floats) *f = poison;
        for (auto* i : ints)   *i = (int) poison;

        // The opposite of each switch's default.
        target.oneshot = false;
        target.phase = target.padmute = target.padsolo = true;

        KivPadParamListener listener (40, sampler, target, params);
        listener.addOwnParameterIds();

        for (size_t i = 0; i < std::size (floats); ++i)
            EXPECT_NE ((float) *floats[i], poison) << "float field " << i;

        for (size_t i = 0; i < std::size (ints); ++i)
            EXPECT_NE ((int) *ints[i], (int) poison) << "int field " << i;

        EXPECT_TRUE (target.oneshot);
        EXPECT_FALSE (target.phase);
        EXPECT_FALSE (target.padmute);
        EXPECT_FALSE (target.padsolo);
        // The voicegroup default equals the pad index, here 40.
        EXPECT_EQ (target.voicegroup, 40);
        EXPECT_FLOAT_EQ (target.compressorthreshold, 0.6f);
    }

    TEST_F (PadListener, ChangesOfTheLastPadReachOnlyItsFields)
    {
        // Both listeners share one Params, so loose identifier matching would let pad 63's changes
        // reach pad 62.
        KivPadParamListener last (63, sampler, pad (63), params);
        KivPadParamListener neighbour (62, sampler, pad (62), params);
        last.addOwnParameterIds();
        neighbour.addOwnParameterIds();
        const float neighbourVolume = pad (62).volume;

        setParameter (makePadParameterId ("volume", 63), 0.8f);
        // The plain value 11 is converted through the parameter's own range, so the test does not
        // depend on that range.
        setParameter (makePadParameterId ("output", 63), params.getParameter (makePadParameterId ("output", 63))
                                                              ->convertTo0to1 (11.0f));

        EXPECT_FLOAT_EQ (pad (63).volume, 0.8f);
        EXPECT_EQ (pad (63).output, 11);
        EXPECT_FLOAT_EQ (pad (62).volume, neighbourVolume);
        // 0 is the neighbour's value after registration, and it must stay unchanged.
        EXPECT_EQ (pad (62).output, 0);
    }

    TEST_F (PadListener, ParametersOfMappingSevenOfTheLastPadReachThatMapping)
    {
        KivPadParamListener listener (63, sampler, pad (63), params);
        listener.addOwnParameterIds();

        // Mapping identifiers carry both the pad index and the mapping index; "matrix5intensity"
        // must land in element 5 of matrixintensity.
        setParameter (makeMappingParameterId ("tune", 63, 7), 0.9f);
        setParameter (makeMappingParameterId ("matrix5intensity", 63, 7), 0.75f);

        EXPECT_FLOAT_EQ (pad (63).mappings[7].tune, 0.9f);
        EXPECT_FLOAT_EQ (pad (63).mappings[7].matrixintensity[5], 0.75f);
        // 0.5 is what untouched mappings hold, both on other mappings and on other pads.
        EXPECT_FLOAT_EQ (pad (63).mappings[6].tune, 0.5f);
        EXPECT_FLOAT_EQ (pad (62).mappings[7].tune, 0.5f);
    }

    TEST_F (PadListener, IgnoresIdentifiersThatAreNotItsOwn)
    {
        KivPadParamListener listener (63, sampler, pad (63), params);
        pad (63).volume = 0.25f;
        pad (63).midikey = 12;

        // These are near misses: no pad number, wrong digit counts, the neighbour pad, a negative
        // number, a prefix, different case, mapping form, a trailing space and no stem. None may
        // write a field.
        for (const char* id : { "", "volume", "volumepad", "volumepad6", "volumepad633", "volumepad62", "volumepad-1",
                                "xvolumepad63", "volumePad63", "volumemap6300", "midikeypad63 ", "pad63" })
        {
            SCOPED_TRACE (id);
            listener.parameterChanged (id, 0.9f);
            EXPECT_FLOAT_EQ (pad (63).volume, 0.25f);
            EXPECT_EQ (pad (63).midikey, 12);
        }

        // Registration also rejects another pad's identifier and an unknown stem, so nothing is
        // added or written.
        listener.addParameterId ("volumepad64");
        listener.addParameterId ("nonsense");
        EXPECT_TRUE (listener.getParameterIds().isEmpty());
        EXPECT_FLOAT_EQ (pad (63).volume, 0.25f);
    }

    TEST_F (PadListener, RegistersOnceAndStopsListeningWhenDestroyed)
    {
        const auto id = makePadParameterId ("pan", 9);

        {
            KivPadParamListener listener (9, sampler, pad (9), params);
            listener.addParameterId (id);
            // Adding the same identifier again leaves it registered once.
            listener.addParameterId (id);
            EXPECT_EQ (listener.getParameterIds().size(), 1);
        }

        pad (9).pan = 0.125f;
        setParameter (id, 0.9f);   // would reach a dead listener if it were still registered
        EXPECT_FLOAT_EQ (pad (9).pan, 0.125f);
    }

    // This records the names of changed tree properties that start with "path", showing which
    // mapping paths were rewritten and how often.
    struct PathWrites : juce::ValueTree::Listener
    {
        // It keeps its own ValueTree handle and removes its listener in the destructor, so no
        // callback outlives it.
        explicit PathWrites (juce::ValueTree& state) : tree (state) { tree.addListener (this); }
        ~PathWrites() override { tree.removeListener (this); }

        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
        {
            if (property.toString().startsWith ("path"))
                names.add (property.toString());
        }

        juce::ValueTree tree;
        juce::StringArray names;
    };

    TEST_F (PadListener, ATempoChangeReloadsEachStretchedMappingOfThePadOnce)
    {
        KivPadParamListener listener (63, sampler, pad (63), params);
        listener.addOwnParameterIds();

        // Stretch is on for mappings 0, 2 and 7, but paths are set only on 0, 1 and 7. Only 0 and
        // 7 have both, so exactly pathmap6300 and pathmap6307 are expected, each once.
        for (int m : { 0, 2, 7 })
            setParameter (makeMappingParameterId ("stretchenabled", 63, m), 1.0f);

        for (int m : { 0, 1, 7 })
            pad (63).mappings[m].path = "/samples/loop" + juce::String (m) + ".wav";

        // Undo history is cleared first, so canUndo being false afterwards shows the reload was
        // not recorded as undoable.
        params.undoManager.clearUndoHistory();
        PathWrites writes (params.kitState);

        listener.hostTempoChanged();

        EXPECT_EQ (writes.names, juce::StringArray ("pathmap6300", "pathmap6307"));
        EXPECT_FALSE (params.undoManager.canUndo());
    }
}
