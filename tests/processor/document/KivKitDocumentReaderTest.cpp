/*
 * Tests how kit documents are read back into the kit: through state blocks, presets, single pad
 * files and the init preset. Each document is hand-built from small text helpers and wrapped by
 * frame() in a block of magic number, declared length, UTF-8 text and a zero byte. It is then
 * restored into one KivStateRig shared by the whole suite. SetUp resets that rig, and TearDown
 * waits until every pad and mapping slot has settled, so no loading job outlives the test's
 * scratch files. The cases cover byte-exact round trips, conversion of older versions, controller
 * and lock rules, missing-sample alerts, refused or hostile input, and presets whose pads arrive
 * over later message turns.
 */
#include "engine/dsp/EqSetting.h"
#include "model/KivEnvelope.h"
#include "model/KivKitShape.h"
#include "processor/document/KivInitPreset.h"
#include "support/KitModelFixture.h"
#include "support/KivAudioFixtures.h"
#include "support/KivStateRig.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cmath>
#include <functional>

namespace
{
    namespace PadStem = KivConstants::PadStem;
    namespace Message = KivConstants::Message;

    // Lays out a state block as a 32-bit magic number, a 32-bit declared length, the text's UTF-8
    // bytes and then a zero byte that the declared length leaves out. extraLength is added only to
    // the declared length, which lets a test make it disagree with the bytes present. For example,
    // minus the text's byte count declares a length of zero, and +100 claims a hundred bytes the
    // block does not hold.
    juce::MemoryBlock frame (const juce::String& text, juce::uint32 magic = KivStateBlock::magic, int extraLength = 0)
    {
        const auto* bytes = text.toRawUTF8();
        // strlen counts bytes, not characters, so "é" adds 2 to the declared length. The text must
        // not hold a zero byte, or it is cut at that point.
        const auto size = (int) std::strlen (bytes);

        juce::MemoryOutputStream out;
        // The cast keeps the unsigned magic's bit pattern. writeInt writes it little-endian, as it
        // does the length after it.
        out.writeInt ((int) magic);
        out.writeInt (size + extraLength);
        out.write (bytes, (size_t) size);
        // This terminator lies past the declared length, so a reader that honours the length never
        // counts it as text.
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    // The root attributes are pasted in as raw text, so callers bring their own quotes. An empty
    // string gives a root with no attributes, which reads as a document with no version.
    juce::String kitDocument (const juce::String& rootAttributes, const juce::String& children)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kivbeat " + rootAttributes + ">" + children + "</kivbeat>";
    }

    juce::String padsElement (const juce::String& pads) { return "<pads>" + pads + "</pads>"; }

    // Every pad element gets a mappings child, even an empty one, so a pad without mappings still
    // has the shape the reader walks.
    juce::String padElement (const juce::String& attributes, const juce::String& mappings = {})
    {
        return "<pad " + attributes + "><mappings>" + mappings + "</mappings></pad>";
    }

    juce::String mappingElement (const juce::String& attributes, const juce::String& children = {})
    {
        return "<mapping " + attributes + ">" + children + "</mapping>";
    }

    // Wraps in double quotes and escapes nothing, so only text free of quotes, ampersands and
    // angle brackets belongs inside. Sample paths here are plain scratch paths.
    juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

    // Only the decimal text of the index, appended to pad names so that each filled pad's name
    // differs.
    juce::String pad (int index) { return juce::String (index); }

    // Ids come from the project's own id builders, so they match the ids the reader parses,
    // whatever their format.
    juce::String padId (const juce::String& stem, int index) { return makePadParameterId (stem, index); }

    juce::String mappingId (const juce::String& stem, int padIndex, int mapping)
    {
        return makeMappingParameterId (stem, padIndex, mapping);
    }

    juce::String voiceGroupId (const juce::String& stem, int group) { return makeVoiceGroupParameterId (stem, group); }

    // Creates the parent folders first, then writes two channels of tones of numFrames frames at
    // 44100 Hz in 16 bits. The write result is not checked, so the file is returned either way.
    juce::File writeWav (const ScratchFolder& scratch, const juce::String& relativePath, int numFrames)
    {
        auto file = scratch.root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        juce::WavAudioFormat wav;
        KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeTones (2, numFrames, 44100.0), 44100.0, 16);
        return file;
    }

    // A step of the undo history that tells when the history lets go of it.
    struct HistoryMarker : public juce::UndoableAction
    {
        // Keeps only a reference, so the flag must outlive the marker. The fixture's markerDropped
        // does, because the history drops the marker no later than the reset in TearDown.
        explicit HistoryMarker (bool& droppedFlag) : dropped (droppedFlag) {}
        ~HistoryMarker() override { dropped = true; }
        // Both steps succeed and change nothing, so the undo manager keeps the marker in its
        // history until it clears it.
        bool perform() override { return true; }
        bool undo() override { return true; }

        bool& dropped;
    };

    //==============================================================================
    // Building the kit takes seconds, so the tests share one; every test starts from a restored
    // empty state with all options, locks and controller bindings off.
    class KitDocumentReader : public ::testing::Test
    {
    protected:
        // Built once before any test constructs the fixture, so the kit reference below always
        // finds it set.
        static void SetUpTestSuite() { sharedKit = std::make_unique<KivStateRig>(); }
        static void TearDownTestSuite() { sharedKit.reset(); }

        // Each test starts from the rig's reset state, never from what the previous test left.
        void SetUp() override { kit.reset(); }

        void TearDown() override
        {
            // Loading jobs of this test's samples finish before its files go.
            kit.reset();
            // Runs after the reset, so the wait covers the jobs still running and any the reset
            // itself started.
            KivStateRig::waitUntil ([this] { return allSamplesSettled(); });
        }

        // Walks all numPads × mappingsPerPad slots and stops at the first one still unsettled.
        // Every slot must settle, not only the ones a test filled.
        bool allSamplesSettled()
        {
            for (int p = 0; p < KivKitShape::numPads; ++p)
                for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
                    if (! kit.isSampleSettled (p, m))
                        return false;

            return true;
        }

        // Frames the document with the real magic and its exact length, then settles the rig so
        // the test checks the state after queued work has run.
        void restoreText (const juce::String& document)
        {
            kit.restore (frame (document));
            kit.settle();
        }

        // A kit that differs from the fresh one, so that a test sees whether a load reset it.
        void loadSomethingFirst()
        {
            // Pad 0 is named "before" with volume 0.9 and the kit volume is 0.3. isKept later
            // looks for that name to tell whether a refused block left this kit in place.
            restoreText (kitDocument ("version=\"13\" volume=\"0.3\"",
                                      padsElement (padElement ("version=\"13\" name=\"before\" volume=\"0.9\""))));
            // A fatal assertion here returns only from this helper, not from the calling test,
            // which goes on regardless.
            ASSERT_EQ (kit.sampler.getPad (0).name, "before");
            // Clearing alerts and messages means each bad-input case counts only what its own
            // restore produced.
            kit.alerts.clear();
            kit.messages.messages.clear();
        }

        void expectResetKit()
        {
            EXPECT_EQ (kit.sampler.getPad (0).name, "");
            EXPECT_FLOAT_EQ (kit.parameter ("volume").getValue(), kit.parameter ("volume").getDefaultValue());
            EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::volume, 0)), 0.5f);
        }

        // The kit still saves and restores itself after whatever it was given. The first save
        // may differ from the second: a mapping read without spline points gets handles outside
        // 0..1, which the next read holds inside.
        void expectWorkingKit()
        {
            // Each restore here goes through restoreText, so it also checks that the written text
            // is accepted again as a framed block.
            const auto saved = kit.writeStateText();
            ASSERT_TRUE (saved.startsWith ("<?xml"));
            restoreText (saved);

            const auto savedAgain = kit.writeStateText();
            restoreText (savedAgain);
            // The second and third writes are compared, not the first and second, because the
            // first reread may still move spline handles into 0..1.
            EXPECT_EQ (kit.writeStateText(), savedAgain);
            // After two restores no sample job may still be running; a stuck job would show up
            // here.
            EXPECT_FALSE (kit.sampler.isLoading());
        }

        static inline std::unique_ptr<KivStateRig> sharedKit;
        // Every test instance refers to the one suite-wide rig. The reset in SetUp is the only
        // thing that separates tests.
        KivStateRig& kit = *sharedKit;
        // A fresh folder for each test. It goes away after TearDown, which is why TearDown waits
        // for sample jobs first.
        ScratchFolder scratch;

        // Set by a HistoryMarker of this test when the history drops it, which may happen as
        // late as the reset after the test.
        bool markerDropped = false;
    };

    //==============================================================================
    TEST_F (KitDocumentReader, AFreshKitIsWrittenAgainToTheSameBytes)
    {
        // A block written from the reset kit must come back byte for byte after a restore. The
        // check covers the header as well as the text.
        const auto first = kit.writeState();
        kit.restore (first);
        kit.settle();

        EXPECT_EQ (kit.writeState(), first);
        EXPECT_TRUE (kit.alerts.empty());
        // One restore is expected to post presetChanged twice. The undo-history test below pins
        // the same count.
        EXPECT_EQ (kit.messages.countOf (Message::presetChanged), 2);
    }

    //==============================================================================
    // Sets the parameter to a value of its own that reads back unchanged from its text in a
    // document, and that differs from its default.
    void setStoredValue (juce::RangedAudioParameter& parameter, juce::Random& random)
    {
        // Each attempt sets the value, converts it to real units and back, and keeps it once the
        // reconversion matches exactly and differs from the default. A stepped parameter snaps on
        // the first set, so the second attempt usually uses the snapped value and succeeds. If
        // eight attempts pass without that, the last value set stays.
        auto normalised = random.nextFloat();

        for (int attempt = 0; attempt < 8; ++attempt)
        {
            parameter.setValueNotifyingHost (normalised);
            const auto units = parameter.convertFrom0to1 (parameter.getValue());
            normalised = parameter.convertTo0to1 ((float) (double) units);

            if (normalised == parameter.getValue() && normalised != parameter.getDefaultValue())
                return;

            // Only landing on the default draws a new random value. A value that failed to round
            // trip is retried as reconverted.
            if (normalised == parameter.getDefaultValue())
                normalised = random.nextFloat();
        }
    }

    // Neither stored (the learn, clear and lock switches, the preset steps) nor restored (a pad's
    // lock), or ordered by the sample window rules: all set on purpose elsewhere.
    bool isSetByHand (const juce::String& id)
    {
        // Matching is by prefix, so one entry catches every id that begins with that stem. For
        // example, "midilearn" also catches any id that starts with it and carries a number.
        for (auto excluded : { "midilearn", "midiclear", "midiclock", "presetup", "presetdown", "lockenabled",
                               "start", "end", "loopstart", "loopend", "truncatestart", "truncateend" })
            if (id.startsWith (excluded))
                return true;

        return false;
    }

    TEST_F (KitDocumentReader, AKitWithEverythingSetIsWrittenAgainToTheSameBytes)
    {
        const auto kick = writeWav (scratch, "Kit/kick.wav", 4410);
        const auto snare = writeWav (scratch, "Kit/Samples/snare & rim.wav", 2205);
        // Pads at the start, the end and in between, and mappings 0, 3 and 7. Mapping 7 is the
        // last of the eight a pad can hold, as the activemappings case below shows by capping 99
        // at 8.
        const int filledPads[] { 0, 17, 42, 63 };
        const int filledMappings[] { 0, 3, 7 };

        // A fixed seed gives the same values on every run, so a failure repeats.
        juce::Random random (20240613);

        for (auto* parameter : kit.params.createdParameters)
        {
            const auto id = parameter->getParameterID();
            int p = -1, m = -1;
            parsePadParameterId (id, p);
            // Mapping ids are parsed second, and that parse sets the pad index too. A global
            // parameter keeps both at -1, a pad parameter keeps m at -1.
            parseMappingParameterId (id, p, m);

            // Global parameters are always wanted, pad parameters only on filled pads, and mapping
            // parameters only for filled mappings of filled pads.
            const bool wanted = p < 0 || std::find (std::begin (filledPads), std::end (filledPads), p) != std::end (filledPads);
            const bool wantedMapping = m < 0 || std::find (std::begin (filledMappings), std::end (filledMappings), m) != std::end (filledMappings);

            if (wanted && wantedMapping && ! isSetByHand (id))
                setStoredValue (*parameter, random);
        }

        for (const auto p : filledPads)
        {
            auto& model = kit.sampler.getPad (p);
            // Five active mappings while mapping 7 is filled too, so the byte comparison also
            // covers data held past the active count.
            model.numMappings = 5;
            // As a signed 32-bit number this colour is -5365742, the form the hand-written
            // document below uses for the same colour.
            model.colour = 0xFFAE2012u;
            // The ampersand and angle brackets must be escaped when written and unescaped when
            // read for the bytes to match.
            model.name = "Kick & <Snare> " + pad (p);

            for (const auto m : filledMappings)
            {
                // The values rise from truncatestart to truncateend, so they keep the order the
                // sample window rules require. That is why isSetByHand keeps these stems away from
                // the random values.
                const std::pair<const char*, float> window[] { { "truncatestart", 0.05f }, { "start", 0.1f },
                                                               { "loopstart", 0.2f }, { "loopend", 0.8f },
                                                               { "end", 0.9f }, { "truncateend", 0.95f } };
                for (const auto& [stem, value] : window)
                    kit.setRealValue (mappingId (stem, p, m), value);

                kit.params.setSamplePath (p, m, (m == 3 ? snare : kick).getFullPathName(), false, true, false, false);

                auto& mapping = kit.sampler.getMapping (p, m);
                // The repeated 0.3333 makes the byte comparison cover however the reader treats
                // equal slice points.
                mapping.slicePoints.addArray ({ 0.125f, 0.3333f, 0.3333f, 0.9f });

                SplinePoint point;
                point.x = 0.4f;
                point.y = 0.7f;
                point.leftHandleX = 0.31f;
                point.leftHandleY = 0.2f;
                point.rightHandleX = 0.47f;
                point.rightHandleY = 0.99f;
                // The point lies between the envelope's ends, and its handles are inside 0..1, so
                // no reread moves them.
                mapping.envelope.addPoint (point);
                mapping.envelope.sortPoints();
                // Publishing makes the published count follow the points, which the 300-point case
                // below also checks after a read.
                mapping.envelope.publish();

                auto& bell = mapping.eqBands.getReference (0);
                bell.displayRange = 12.0f;
                bell.setType (EqSetting::bell);
                bell.setQ (2.25f);
                bell.setGain (-7.5f);
                bell.setFrequency (432.1f);
                bell.setSlope (2);
                bell.setChannelMode (EqSetting::side);
                bell.setEnabled (true);
                // Enabled but switched off, so the comparison shows the two flags are stored
                // apart.
                bell.setOn (false);

                // A band that stays disabled but holds a changed frequency must still come back
                // unchanged.
                auto& unused = mapping.eqBands.getReference (3);
                unused.setFrequency (9000.0f);
            }
        }

        // Controllers 0 and 127 are the ends of the map, since 128 is ignored below. The third
        // binding names an id no parameter has, and it must survive the round trip as well.
        kit.engine.midiMap.setControllerParameterId (0, "volume");
        kit.engine.midiMap.setControllerParameterId (64, mappingId ("filtercutoff", 42, 7));
        kit.engine.midiMap.setControllerParameterId (127, "aparameterofanotherversion");
        kit.params.presetName = "Rock";
        kit.params.presetPath = "/kits/Rock.kivbeat";

        // Each write comes after every loading job of the kit before it has ended: a job that
        // finishes later changes what the mapping holds.
        ASSERT_TRUE (KivStateRig::waitUntil ([this] { return allSamplesSettled(); }));
        // Waiting first matters: a job that ends after the write would change what the mapping
        // holds, and the texts would differ.
        const auto written = kit.writeStateText();
        ASSERT_TRUE (written.contains ("snare &amp; rim.wav"));

        restoreText (written);
        ASSERT_TRUE (KivStateRig::waitUntil ([this] { return allSamplesSettled(); }));
        EXPECT_EQ (kit.writeStateText(), written);
        // Both samples exist, so the restore raises no missing-sample alert.
        EXPECT_TRUE (kit.alerts.empty());

        // The block itself, not only its text.
        const auto block = kit.writeState();
        // The binary block is compared as well, which covers the header and the terminator around
        // the text.
        kit.restore (block);
        kit.settle();
        ASSERT_TRUE (KivStateRig::waitUntil ([this] { return allSamplesSettled(); }));
        EXPECT_EQ (kit.writeState(), block);

        EXPECT_NE (kit.sampler.getMapping (42, 3).loadedSample.load(), nullptr);
        EXPECT_EQ (kit.sampler.getMapping (42, 3).path, snare.getFullPathName());
    }

    //==============================================================================
    TEST_F (KitDocumentReader, AHandWrittenDocumentRestoresTheWholeKit)
    {
        const auto kick = writeWav (scratch, "Drums/kick.wav", 4410);
        const auto hat = writeWav (scratch, "Drums/hat.wav", 1000);
        kit.params.presetPathChosenByUser = true;
        // Controller 20 is not named in the document, so its binding must stay.
        kit.engine.midiMap.setControllerParameterId (20, "pan");

        // Version 13 stores values in real units. Pad 0 holds only an active count, pad 1 holds
        // everything, and pad 2 holds only a version. The slice points are out of order, the first
        // eq element sets every field, and the second sets none.
        const auto document = kitDocument (
            "version=\"13\" path=\"/home/someone/Kits/Live.kivbeat\" name=\"Live\" volume=\"0.5\" "
            "performance03=\"0.25\" performance07=\"0.9\" numberofpadsmode=\"2.0\" panelmode=\"1\" "
            "robinvoicegroupparam05=\"1.0\" voicesvoicegroupparam05=\"3.0\" voicesvoicegroupparam63=\"15.0\"",
            padsElement (padElement ("version=\"13\" activemappings=\"1\"")
                         + padElement ("version=\"13\" activemappings=\"2\" colour=\"-5365742\" name=\"Kick\" volume=\"0.25\" "
                                       "midikey=\"60.0\" output=\"3.0\" voicegroup=\"5.0\" voicegroupchoke=\"1.0\" fadeouttime=\"12.0\"",
                                       mappingElement ("path=" + quoted (kick.getFullPathName()) + " pathrelative=\"\" "
                                                       "volume=\"0.8\" bpm=\"98.5\" filtertype=\"2.0\"",
                                                       "<slicepoints><point value=\"0.75\"/><point value=\"0.25\"/></slicepoints>"
                                                       "<splinePoints>"
                                                       "<splinePoint isStartPoint=\"1\" isEndPoint=\"0\" centerPointX=\"0.0\" centerPointY=\"0.2\" "
                                                       "controlPointLeftX=\"0.0\" controlPointLeftY=\"0.2\" controlPointRightX=\"0.1\" controlPointRightY=\"0.2\"/>"
                                                       "<splinePoint isStartPoint=\"0\" isEndPoint=\"0\" centerPointX=\"0.5\" centerPointY=\"0.9\" "
                                                       "controlPointLeftX=\"0.4\" controlPointLeftY=\"0.9\" controlPointRightX=\"0.6\" controlPointRightY=\"0.9\"/>"
                                                       "<splinePoint isStartPoint=\"0\" isEndPoint=\"1\" centerPointX=\"1.0\" centerPointY=\"0.2\" "
                                                       "controlPointLeftX=\"0.9\" controlPointLeftY=\"0.2\" controlPointRightX=\"1.0\" controlPointRightY=\"0.2\"/>"
                                                       "</splinePoints>"
                                                       "<parametriceq visibledecibelrange=\"18.0\">"
                                                       "<eq type=\"3\" q=\"1.5\" gain=\"6.0\" frequency=\"2500.0\" dboctave=\"1\" mode=\"3\" on=\"1\" enabled=\"1\"/>"
                                                       "<eq/></parametriceq>")
                                       + mappingElement ("path=" + quoted (hat.getFullPathName()) + " tune=\"0.75\""))
                         + padElement ("version=\"13\""))
                + "<midimap><map param=\"volume\" controllernumber=\"7\"/><map param=\"" + mappingId ("tune", 1, 1)
                + "\" controllernumber=\"74\"/></midimap>");

        restoreText (document);

        EXPECT_EQ (kit.params.presetName, "Live");
        EXPECT_EQ (kit.params.presetPath, "/home/someone/Kits/Live.kivbeat");
        // A restored state clears the flag even though the document names a path. Only the
        // caller's own path keeps it set, as the preset-path test shows.
        EXPECT_FALSE (kit.params.presetPathChosenByUser);

        EXPECT_FLOAT_EQ (kit.realValue ("volume"), 0.5f);
        EXPECT_FLOAT_EQ (kit.realValue ("performance03"), 0.25f);
        EXPECT_FLOAT_EQ (kit.realValue ("performance07"), 0.9f);
        EXPECT_FLOAT_EQ (kit.realValue ("numberofpadsmode"), 2.0f);
        EXPECT_TRUE (kit.params.panelMidiMode.load());
        EXPECT_FLOAT_EQ (kit.realValue (voiceGroupId ("robin", 5)), 1.0f);
        EXPECT_FLOAT_EQ (kit.realValue (voiceGroupId ("voices", 5)), 3.0f);
        EXPECT_FLOAT_EQ (kit.realValue (voiceGroupId ("voices", 63)), 15.0f);
        // Group 4 is not named in the document and reads as 0.
        EXPECT_FLOAT_EQ (kit.realValue (voiceGroupId ("voices", 4)), 0.0f);

        ASSERT_NE (kit.engine.midiMap.getControllerParameterId (7), nullptr);
        EXPECT_EQ (*kit.engine.midiMap.getControllerParameterId (7), "volume");
        EXPECT_EQ (*kit.engine.midiMap.getControllerParameterId (74), mappingId ("tune", 1, 1));
        EXPECT_EQ (*kit.engine.midiMap.getControllerParameterId (20), "pan");   // not named: kept

        const auto& model = kit.sampler.getPad (1);
        EXPECT_EQ (model.name, "Kick");
        // The stored -5365742 comes back as the unsigned 0xFFAE2012.
        EXPECT_EQ (model.colour, 0xFFAE2012u);
        EXPECT_EQ (model.numMappings.load(), 2);
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::volume, 1)), 0.25f);
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::midiKey, 1)), 60.0f);
        EXPECT_EQ (model.midikey.load(), 60);
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::output, 1)), 3.0f);
        EXPECT_EQ (model.voicegroup.load(), 5);
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::voiceGroupChoke, 1)), 1.0f);
        EXPECT_FLOAT_EQ (kit.realValue (padId ("fadeouttime", 1)), 12.0f);
        // A pad with no note reads 36 plus its index: pad 0 gets 36, pad 2 gets 38, and pad 5 gets
        // 41 in the pad-file test.
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::midiKey, 2)), 38.0f);

        EXPECT_EQ (kit.storedSamplePath (1, 0), kick.getFullPathName());
        EXPECT_EQ (kit.storedSamplePath (1, 1), hat.getFullPathName());
        // The document has no third mapping for pad 1, so its path reads empty.
        EXPECT_EQ (kit.storedSamplePath (1, 2), "");
        EXPECT_FLOAT_EQ (kit.realValue (mappingId ("volume", 1, 0)), 0.8f);
        EXPECT_FLOAT_EQ (kit.realValue (mappingId ("bpm", 1, 0)), 98.5f);
        EXPECT_FLOAT_EQ (kit.realValue (mappingId ("filtertype", 1, 0)), 2.0f);
        EXPECT_FLOAT_EQ (kit.realValue (mappingId ("tune", 1, 1)), 0.75f);

        const auto& first = kit.sampler.getMapping (1, 0);
        // The slice points were stored as 0.75 then 0.25 and come back sorted.
        EXPECT_EQ (first.slicePoints, juce::Array<float> ({ 0.25f, 0.75f }));
        ASSERT_EQ (first.envelope.getNumPoints(), 3);
        EXPECT_FLOAT_EQ (first.envelope.getPoint (1)->y.load(), 0.9f);
        const auto& band = first.eqBands.getReference (0);
        EXPECT_EQ (band.type, 3);
        EXPECT_FLOAT_EQ (band.frequency, 2500.0f);
        EXPECT_FLOAT_EQ (band.gain, 6.0f);
        // The stored mode 3 reads as EqSetting::mid.
        EXPECT_EQ (band.channelMode, EqSetting::mid);
        EXPECT_TRUE (band.enabled && band.on);
        EXPECT_FLOAT_EQ (band.displayRange, 18.0f);
        // The empty second eq element leaves its band disabled.
        EXPECT_FALSE (first.eqBands.getReference (1).enabled);

        // Only once the jobs have settled does the hat's mapping hold a loaded sample.
        ASSERT_TRUE (KivStateRig::waitUntil ([this] { return allSamplesSettled(); }));
        EXPECT_NE (kit.sampler.getMapping (1, 1).loadedSample.load(), nullptr);
        EXPECT_TRUE (kit.alerts.empty());
    }

    TEST_F (KitDocumentReader, AKitLoadClearsTheUndoHistoryAndAnnouncesTheNewPreset)
    {
        kit.params.undoManager.beginNewTransaction();
        // A step in the undo history that the kit load must throw away.
        kit.params.undoManager.perform (new HistoryMarker (markerDropped));

        restoreText (kitDocument ("version=\"13\"", padsElement (padElement ("version=\"13\""))));

        // Dropping the marker runs its destructor, so a true flag shows the history let go of it.
        EXPECT_TRUE (markerDropped);
        EXPECT_EQ (kit.messages.countOf (Message::presetChanged), 2);
        EXPECT_FALSE (kit.sampler.isLoading());
    }

    //==============================================================================
    struct OldVersionCase
    {
        const char* rootVersion;    // attribute text, or null for none
        const char* padVersion;
        const char* voices;         // voice limit of group 2, as stored
        const char* voiceGroup;     // pad 0's voice group, as stored
        const char* bpm;
        const char* mono;
        float expectedVoices;
        float expectedVoiceGroup;
        float expectedBpm;
        float expectedMono;
    };

    // For example, a stored voice group of 0.2 reads as 3 with 16 groups, 6 with 32 and 13 with
    // 64, which is 0.2 times 15, 31 and 63, rounded. A stored tempo of 0.5 reads as 135 up to
    // version 6 and as 255 from 7 to 11. The stereo amount 0.25 reads as 0.75 up to version 8.
    // From version 12 on, stored values are read as they are.
    TEST_F (KitDocumentReader, DocumentsOfOlderVersionsAreConverted)
    {
        // Up to version 11 values are normalised; voice groups were 16 up to version 4 and 32 up
        // to 7; the tempo range changed after 6 and the stereo amount was inverted up to 8. A pad
        // element without a version is read with the document's.
        const OldVersionCase cases[] = {
            { nullptr, nullptr, "0.2", "0.2", "0.5", "0.25",   3.0f, 3.0f, 135.0f, 0.75f },
            { "1",     nullptr, "0.2", "0.2", "0.5", "0.25",   3.0f, 3.0f, 135.0f, 0.75f },
            { "2",     nullptr, "0.2", "0.2", "0.5", "0.25",   3.0f, 3.0f, 135.0f, 0.75f },
            { "3",     nullptr, "0.2", "0.2", "0.5", "0.25",   3.0f, 3.0f, 135.0f, 0.75f },
            { "4",     nullptr, "0.2", "0.2", "0.5", "0.25",   3.0f, 3.0f, 135.0f, 0.75f },
            { "5",     nullptr, "0.2", "0.2", "0.5", "0.25",   3.0f, 6.0f, 135.0f, 0.75f },
            { "6",     nullptr, "0.2", "0.2", "0.5", "0.25",   3.0f, 6.0f, 135.0f, 0.75f },
            { "7",     nullptr, "0.2", "0.2", "0.5", "0.25",   3.0f, 6.0f, 255.0f, 0.75f },
            { "8",     nullptr, "0.2", "0.2", "0.5", "0.25",   3.0f, 13.0f, 255.0f, 0.75f },
            { "9",     nullptr, "0.2", "0.2", "0.5", "0.25",   3.0f, 13.0f, 255.0f, 0.25f },
            { "10",    nullptr, "0.2", "0.2", "0.5", "0.25",   3.0f, 13.0f, 255.0f, 0.25f },
            { "11",    nullptr, "0.2", "0.2", "0.5", "0.25",   3.0f, 13.0f, 255.0f, 0.25f },
            { "12",    nullptr, "3.0", "5.0", "135.0", "0.25", 3.0f, 5.0f, 135.0f, 0.25f },
            { "13",    nullptr, "3.0", "5.0", "135.0", "0.25", 3.0f, 5.0f, 135.0f, 0.25f },
            // A pad's own version wins over the document's for the pad, not for the root.
            { "6",     "13",    "0.2", "5.0", "135.0", "0.25", 3.0f, 5.0f, 135.0f, 0.25f },
            { "13",    "6",     "3.0", "0.2", "0.5", "0.25",   3.0f, 6.0f, 135.0f, 0.75f },
        };

        for (const auto& c : cases)
        {
            // The trace names both versions, so a failing row can be found among the sixteen.
            SCOPED_TRACE (juce::String ("root ") + (c.rootVersion != nullptr ? c.rootVersion : "none")
                          + ", pad " + (c.padVersion != nullptr ? c.padVersion : "none"));

            // A null version leaves the attribute out entirely, not empty, so the reader's default
            // applies.
            const juce::String rootVersion = c.rootVersion != nullptr ? "version=" + quoted (c.rootVersion) : juce::String();
            const juce::String padVersion = c.padVersion != nullptr ? "version=" + quoted (c.padVersion) : juce::String();

            // Voices go on the root's group 2 and are converted by the root's version. The voice
            // group goes on pad 0, and bpm and mono on its first mapping; all three are converted
            // by the pad's version.
            restoreText (kitDocument (rootVersion + " voicesvoicegroupparam02=" + quoted (c.voices),
                                      padsElement (padElement (padVersion + " voicegroup=" + quoted (c.voiceGroup),
                                                               mappingElement ("bpm=" + quoted (c.bpm) + " mono=" + quoted (c.mono))))));

            EXPECT_FLOAT_EQ (kit.realValue (voiceGroupId ("voices", 2)), c.expectedVoices);
            EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::voiceGroup, 0)), c.expectedVoiceGroup);
            // Converting a normalised tempo need not land exactly on the whole number, so the
            // check allows 0.05.
            EXPECT_NEAR (kit.realValue (mappingId ("bpm", 0, 0)), c.expectedBpm, 0.05f);
            EXPECT_FLOAT_EQ (kit.realValue (mappingId ("mono", 0, 0)), c.expectedMono);
        }
    }

    //==============================================================================
    TEST_F (KitDocumentReader, ADocumentWithoutPadsRestoresVoiceGroupsAndControllersButNotVolume)
    {
        // There is no pads element: the root's volume of 0.2 must not be applied, while its voice
        // group value and the midimap entry are.
        restoreText (kitDocument ("version=\"13\" volume=\"0.2\" robinvoicegroupparam03=\"2.0\"",
                                  "<midimap><map param=\"performance01\" controllernumber=\"9\"/></midimap>"));

        EXPECT_FLOAT_EQ (kit.realValue (voiceGroupId ("robin", 3)), 2.0f);
        ASSERT_NE (kit.engine.midiMap.getControllerParameterId (9), nullptr);
        EXPECT_EQ (*kit.engine.midiMap.getControllerParameterId (9), "performance01");
        EXPECT_FLOAT_EQ (kit.parameter ("volume").getValue(), kit.parameter ("volume").getDefaultValue());

        // Absent name and path read as the init preset's.
        EXPECT_EQ (kit.params.presetName, "Default");
        EXPECT_EQ (kit.params.presetPath, "Default");
    }

    TEST_F (KitDocumentReader, ControllerNumbersOutsideTheMapAreIgnored)
    {
        // Controller 127 is bound beforehand, so a wrongly clamped 128 or a huge number landing
        // there would show as a changed binding.
        kit.engine.midiMap.setControllerParameterId (127, "performance03");

        // The entries are: one with no number, -1, 128, one number past the 32-bit range in each
        // direction, one with no parameter, and a valid 126.
        restoreText (kitDocument ("version=\"13\"",
                                  "<midimap>"
                                  "<map param=\"performance04\"/>"
                                  "<map param=\"volume\" controllernumber=\"-1\"/>"
                                  "<map param=\"performance05\" controllernumber=\"128\"/>"
                                  "<map param=\"performance06\" controllernumber=\"99999999999\"/>"
                                  "<map param=\"performance07\" controllernumber=\"-99999999999\"/>"
                                  "<map controllernumber=\"12\"/>"
                                  "<map param=\"performance08\" controllernumber=\"126\"/>"
                                  "</midimap>"));

        // Returns an empty string for a controller with nothing bound, so the checks can compare
        // text.
        const auto bound = [this] (int controller)
        {
            const auto* id = kit.engine.midiMap.getControllerParameterId (controller);
            return id != nullptr ? *id : juce::String();
        };

        EXPECT_EQ (bound (0), "performance04");     // no number reads as 0; -1 did not land there
        EXPECT_EQ (bound (127), "performance03");   // 128 and beyond did not land on the last one
        EXPECT_EQ (bound (126), "performance08");
        // An entry without a parameter binds nothing, even with a valid number.
        EXPECT_EQ (bound (12), "");

        const auto written = kit.writeStateText();
        // The ignored numbers are not carried into the written state either.
        EXPECT_FALSE (written.contains ("controllernumber=\"-1\""));
        EXPECT_FALSE (written.contains ("controllernumber=\"128\""));
    }

    TEST_F (KitDocumentReader, TheMidiLockKeepsTheControllerMap)
    {
        kit.engine.midiMap.setControllerParameterId (3, "pan");
        // With this lock on, the document's midimap is ignored entirely. Controller 3 keeps pan,
        // and 4 stays unbound.
        kit.parameter ("midiclock").setValueNotifyingHost (1.0f);

        restoreText (kitDocument ("version=\"13\"", "<midimap><map param=\"volume\" controllernumber=\"3\"/>"
                                                    "<map param=\"volume\" controllernumber=\"4\"/></midimap>"));

        EXPECT_EQ (*kit.engine.midiMap.getControllerParameterId (3), "pan");
        EXPECT_EQ (kit.engine.midiMap.getControllerParameterId (4), nullptr);
    }

    //==============================================================================
    TEST_F (KitDocumentReader, APresetPathFromAStateIsOnlyShownButAPresetFilesPathIsTheCallers)
    {
        // The flag is set before the restore so the check below shows a state restore clears it
        // while still showing the document's path.
        kit.params.presetPathChosenByUser = true;
        restoreText (kitDocument ("version=\"13\" path=\"/elsewhere/Other.kivbeat\" name=\"Other\"", {}));

        EXPECT_EQ (kit.params.presetPath, "/elsewhere/Other.kivbeat");
        EXPECT_FALSE (kit.params.presetPathChosenByUser);

        kit.params.presetPath = "/mine/Chosen.kivbeat";
        kit.params.presetPathChosenByUser = true;
        // Given a path by the caller, the reader keeps that path and the user's choice. Only the
        // name comes from the document.
        kit.reader().loadStateFromXml (juce::parseXML (kitDocument ("version=\"13\" path=\"/elsewhere/x.kivbeat\" name=\"X\"", {})),
                                       "/mine/Chosen.kivbeat", true);

        EXPECT_EQ (kit.params.presetPath, "/mine/Chosen.kivbeat");
        EXPECT_TRUE (kit.params.presetPathChosenByUser);
        EXPECT_EQ (kit.params.presetName, "X");
    }

    //==============================================================================
    // Keeps the engine from hearing sample paths, so that no loading job ever starts.
    struct EngineDeafToSamplePaths
    {
        // The engine stops listening to the kit state while this object lives and listens again
        // when it ends. The scope below ends before the next restore, so that restore starts jobs
        // as usual.
        explicit EngineDeafToSamplePaths (KivStateRig& rig) : kit (rig) { kit.params.kitState.removeListener (&kit.engine); }
        ~EngineDeafToSamplePaths() { kit.params.kitState.addListener (&kit.engine); }
        KivStateRig& kit;
    };

    TEST_F (KitDocumentReader, MissingSamplesAreKnownWhenTheDocumentIsReadNotWhenTheirJobsRun)
    {
        // The document holds one missing path, one present path, and on pad 1 a path written with
        // backslashes.
        const auto present = writeWav (scratch, "present.wav", 500);
        const auto gone = scratch.root.getChildFile ("gone.wav").getFullPathName();

        const auto document = kitDocument ("version=\"13\"",
                                           padsElement (padElement ("version=\"13\"", mappingElement ("path=" + quoted (gone))
                                                                                      + mappingElement ("path=" + quoted (present.getFullPathName())))
                                                        + padElement ("version=\"13\"", mappingElement ("path=\"C:\\Old\\Kit\\snare.wav\""))));
        {
            const EngineDeafToSamplePaths deaf (kit);
            restoreText (document);

            ASSERT_EQ (kit.alerts.size(), 1u);
            // One alert lists the missing paths in document order, with the backslashes turned
            // into slashes. The present sample is left out.
            EXPECT_EQ (kit.alerts[0], juce::StringArray (gone, "C:/Old/Kit/snare.wav"));
            EXPECT_FALSE (kit.sampler.getMapping (0, 0).missing.load());   // no job has looked yet
        }

        // The same document with every sample present raises nothing.
        kit.alerts.clear();
        // The engine listens again here, so this document's sample job may run; TearDown waits for
        // it.
        restoreText (kitDocument ("version=\"13\"", padsElement (padElement ("version=\"13\"", mappingElement ("path=" + quoted (present.getFullPathName()))))));
        EXPECT_TRUE (kit.alerts.empty());
    }

    TEST_F (KitDocumentReader, ALockedPadsMissingSampleIsStillReported)
    {
        const auto gone = scratch.root.getChildFile ("locked-and-gone.wav").getFullPathName();
        restoreText (kitDocument ("version=\"13\"", padsElement (padElement ("version=\"13\"") + padElement ("version=\"13\"", mappingElement ("path=" + quoted (gone))))));
        // Waiting for the first load's job to mark the sample missing before the pad is locked.
        ASSERT_TRUE (KivStateRig::waitUntil ([this] { return kit.sampler.getMapping (1, 0).missing.load(); }));

        kit.setRealValue (padId (PadStem::lockEnabled, 1), 1.0f);
        kit.alerts.clear();
        // This document fills only pad 0. Locked pad 1 keeps its sample path, and the reader still
        // reports that path as missing.
        restoreText (kitDocument ("version=\"13\"", padsElement (padElement ("version=\"13\""))));

        ASSERT_EQ (kit.alerts.size(), 1u);
        EXPECT_EQ (kit.alerts[0], juce::StringArray (gone));
        EXPECT_EQ (kit.storedSamplePath (1, 0), gone);
    }

    //==============================================================================
    struct BadInput
    {
        const char* name;
        std::function<juce::MemoryBlock (const ScratchFolder&)> block;
        std::function<void (KivStateRig&, const ScratchFolder&)> check;
        // Refused cases are not checked for presetChanged, since a refused block loads and
        // announces nothing.
        bool refused = false;   // the block is refused: nothing is loaded or announced
    };

    // The fixed seed makes these 4096 bytes the same on every run.
    juce::MemoryBlock randomBytes()
    {
        juce::Random random (77);
        juce::MemoryBlock block (4096);

        for (size_t i = 0; i < block.getSize(); ++i)
            block[i] = (char) random.nextInt (256);

        return block;
    }

    juce::String manyElements (int count, const std::function<juce::String (int)>& element)
    {
        juce::String text;

        for (int i = 0; i < count; ++i)
            text << element (i);

        return text;
    }

    // Spaces count points evenly from x 0 to 1, marking the first as the start and the last as the
    // end. The count must be at least 2, since count - 1 is the divisor.
    juce::String splinePoints (int count)
    {
        return "<splinePoints>" + manyElements (count, [count] (int i)
        {
            const auto x = juce::String ((double) i / (count - 1));
            return "<splinePoint isStartPoint=\"" + juce::String (i == 0 ? 1 : 0) + "\" isEndPoint=\""
                   + juce::String (i == count - 1 ? 1 : 0) + "\" centerPointX=\"" + x + "\" centerPointY=\"0.5\"/>";
        }) + "</splinePoints>";
    }

    juce::String onePad (const juce::String& padAttributes, const juce::String& mappings = {})
    {
        return kitDocument ("version=\"13\"", padsElement (padElement ("version=\"13\" " + padAttributes, mappings)));
    }

    void expectOnlyAlert (KivStateRig& kit, const juce::String& path)
    {
        ASSERT_EQ (kit.alerts.size(), 1u);
        EXPECT_EQ (kit.alerts[0], juce::StringArray (path));
    }

    // A refused state changes nothing: the kit loaded before is still there.
    bool isKept (KivStateRig& kit)
    {
        // Relies on loadSomethingFirst having named pad 0 "before". A restore that loaded anything
        // would rename or clear it.
        return kit.sampler.getPad (0).name == "before";
    }

    void expectKeptAndReported (KivStateRig& kit)
    {
        EXPECT_TRUE (isKept (kit));
        // A refused block must report exactly one problem, titled as refused and ending with the
        // sentence that the kit was kept.
        ASSERT_EQ (kit.problems.size(), 1u);
        EXPECT_EQ (kit.problems[0].first, KivKitDocumentReader::stateRefusedTitle);
        EXPECT_TRUE (kit.problems[0].second.endsWith ("The kit was left as it was."));
    }

    TEST_F (KitDocumentReader, BadInputLeavesAWorkingKit)
    {
        // validText is the document the framing cases damage. "eight bytes" keeps only the magic
        // and the length, which then claims more than is left.
        const auto validText = kitDocument ("version=\"13\" volume=\"0.4\"", padsElement (padElement ("version=\"13\" name=\"fine\"")));

        // An empty block is refused silently: the old kit stays and no problem is reported.
        const BadInput cases[] = {
            { "empty state", [] (auto&) { return juce::MemoryBlock(); },
              [] (auto& kit, auto&) { EXPECT_TRUE (isKept (kit)); EXPECT_TRUE (kit.problems.empty()); }, true },
            { "eight bytes", [&] (auto&) { auto b = frame (validText); b.setSize (8); return b; },
              [] (auto& kit, auto&) { expectKeptAndReported (kit); }, true },
            { "random bytes", [] (auto&) { return randomBytes(); },
              [] (auto& kit, auto&) { expectKeptAndReported (kit); }, true },
            { "wrong magic", [&] (auto&) { return frame (validText, 0x21334356); },
              [] (auto& kit, auto&) { expectKeptAndReported (kit); }, true },
            { "length of zero", [&] (auto&) { return frame (validText, KivStateBlock::magic, -(int) validText.getNumBytesAsUTF8()); },
              [] (auto& kit, auto&) { expectKeptAndReported (kit); }, true },
            { "length beyond the block", [&] (auto&) { return frame (validText, KivStateBlock::magic, 100); },
              [] (auto& kit, auto&) { expectKeptAndReported (kit); }, true },
            { "text that is not XML", [] (auto&) { return frame ("this is <not xml at all"); },
              [] (auto& kit, auto&) { expectKeptAndReported (kit); }, true },
            { "another root element", [] (auto&) { return frame ("<kivbeet version=\"13\"><pads><pad name=\"x\"/></pads></kivbeet>"); },
              [] (auto& kit, auto&) { expectKeptAndReported (kit); }, true },
            { "a document cut short", [&] (auto&) { return frame (validText.dropLastCharacters (validText.length() / 3)); },
              [] (auto&, auto&) {}, true },   // refused, or whatever part of it the parser accepts
            { "70 pad elements",
              [] (auto&) { return frame (kitDocument ("version=\"13\"", padsElement (manyElements (70, [] (int i) { return padElement ("name=\"p" + juce::String (i) + "\""); })))); },
              [] (auto& kit, auto&)
              {
                  // Only the first 64 pad elements are read; elements past the last pad are
                  // dropped.
                  EXPECT_EQ (kit.sampler.getPad (0).name, "p0");
                  EXPECT_EQ (kit.sampler.getPad (63).name, "p63");
              } },
            { "12 mapping elements",
              [] (auto&) { return frame (onePad ("", manyElements (12, [] (int i) { return mappingElement ("volume=\"0.0" + juce::String (i + 1) + "\""); }))); },
              [] (auto& kit, auto&)
              {
                  // Mapping i stores 0.0 followed by i+1, so mapping 7 stores "0.08". Elements
                  // past the eighth mapping are ignored.
                  EXPECT_FLOAT_EQ (kit.realValue (mappingId ("volume", 0, 7)), 0.08f);
                  EXPECT_FLOAT_EQ (kit.realValue (mappingId ("volume", 0, 0)), 0.01f);
              } },
            { "activemappings 0 and 99",
              [] (auto&) { return frame (kitDocument ("version=\"13\"", padsElement (padElement ("activemappings=\"0\"") + padElement ("activemappings=\"99\"")))); },
              [] (auto& kit, auto&)
              {
                  // An active count of 0 reads as 1 and 99 as 8, the range a pad allows.
                  EXPECT_EQ (kit.sampler.getPad (0).numMappings.load(), 1);
                  EXPECT_EQ (kit.sampler.getPad (1).numMappings.load(), 8);
              } },
            { "300 spline points",
              [] (auto&) { return frame (onePad ("", mappingElement ("", splinePoints (300)))); },
              [] (auto& kit, auto&)
              {
                  auto& envelope = kit.sampler.getMapping (0, 0).envelope;
                  // The point count is capped at maxPoints, and what is kept still starts with a
                  // start point and ends with an end point.
                  EXPECT_LE (envelope.getNumPoints(), KivEnvelope::maxPoints);
                  EXPECT_EQ (envelope.getPublishedCount(), envelope.getNumPoints());
                  EXPECT_TRUE (envelope.getPoint (0)->isStartPoint.load());
                  EXPECT_TRUE (envelope.getPoint (envelope.getNumPoints() - 1)->isEndPoint.load());
              } },
            { "huge and negative numbers",
              [] (auto&)
              {
                  // Every value is out of range or not a number, including the root and pad
                  // versions and a nan in the handles. The checks below require every value the
                  // reader keeps to be finite and within its range.
                  return frame (kitDocument ("version=\"99999999999\" volume=\"1e300\" performance00=\"-1e300\" numberofpadsmode=\"-7\" "
                                             "voicesvoicegroupparam00=\"99999999999999999999\" robinvoicegroupparam00=\"nan\"",
                                             padsElement (padElement ("version=\"-5\" colour=\"-99999999999\" activemappings=\"-3\" midikey=\"-7\" "
                                                                      "volume=\"inf\" fadeouttime=\"-1e39\" output=\"1e20\"",
                                                                      mappingElement ("bpm=\"1e39\" tune=\"-1e39\" volume=\"nan\"",
                                                                                      "<slicepoints><point value=\"-5\"/><point value=\"1e30\"/></slicepoints>"
                                                                                      "<splinePoints><splinePoint centerPointX=\"1e30\" centerPointY=\"-1e30\" controlPointLeftX=\"nan\"/></splinePoints>"
                                                                                      "<parametriceq visibledecibelrange=\"1e30\"><eq type=\"-4\" q=\"-1\" gain=\"1e9\" frequency=\"1e30\" dboctave=\"99999\" mode=\"-2\" on=\"1\"/></parametriceq>")))));
              },
              [] (auto& kit, auto&)
              {
                  // Every parameter's normalised value must lie in 0..1 after such input.
                  for (auto* parameter : kit.params.createdParameters)
                  {
                      const auto value = parameter->getValue();
                      ASSERT_TRUE (value >= 0.0f && value <= 1.0f) << parameter->getParameterID();
                  }

                  EXPECT_EQ (kit.sampler.getPad (0).numMappings.load(), 1);
                  // A note of -7 is not clamped to 0; it reads as pad 0's default note of 36.
                  EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::midiKey, 0)), 36.0f);
                  // The slice points -5 and 1e30 come back as 0 and 1.
                  EXPECT_EQ (kit.sampler.getMapping (0, 0).slicePoints, juce::Array<float> ({ 0.0f, 1.0f }));
                  const auto& band = kit.sampler.getMapping (0, 0).eqBands.getReference (0);
                  EXPECT_TRUE (std::isfinite (band.frequency) && std::isfinite (band.q) && std::isfinite (band.gain));
                  EXPECT_TRUE (band.type >= 0 && band.slope >= 0 && band.channelMode >= 0);
              } },
            { "attributes and elements of other names",
              [] (auto&)
              {
                  return frame (kitDocument ("version=\"13\" volume=\"0.4\" foo=\"bar\" pathrelative=\"x\"",
                                             "<whatever a=\"1\"/>" + padsElement (padElement ("name=\"known\" unknown=\"3\" padstate=\"7\"",
                                                                                             mappingElement ("thing=\"1\" volume=\"0.3\" padstate=\"1\"", "<other/>")))));
              },
              [] (auto& kit, auto&)
              {
                  // Unknown attributes and elements are skipped without stopping the known ones
                  // around them.
                  EXPECT_EQ (kit.sampler.getPad (0).name, "known");
                  EXPECT_FLOAT_EQ (kit.realValue ("volume"), 0.4f);
                  EXPECT_FLOAT_EQ (kit.realValue (mappingId ("volume", 0, 0)), 0.3f);
              } },
            { "a sample path to a folder",
              [] (auto& folder) { return frame (onePad ("", mappingElement ("path=" + quoted (folder.root.getFullPathName())))); },
              [] (auto& kit, auto& folder)
              {
                  // A folder is alerted as missing when the document is read, and its job later
                  // marks the mapping missing too.
                  expectOnlyAlert (kit, folder.root.getFullPathName());
                  EXPECT_TRUE (KivStateRig::waitUntil ([&kit] { return kit.sampler.getMapping (0, 0).missing.load(); }));
              } },
            { "a sample path to a FIFO",
              [] (auto& folder)
              {
                  const auto fifo = folder.root.getChildFile ("pipe.wav").getFullPathName();
                  // The FIFO is made while the block is built, inside the scratch folder, so it
                  // goes with the folder. 0 is mkfifo's success result.
                  EXPECT_EQ (mkfifo (fifo.toRawUTF8(), 0600), 0);
                  return frame (onePad ("", mappingElement ("path=" + quoted (fifo))));
              },
              [] (auto& kit, auto& folder)
              {
                  // It exists, so it is not missing; it is refused when it loads, without blocking.
                  EXPECT_TRUE (kit.alerts.empty());
                  EXPECT_EQ (kit.storedSamplePath (0, 0), folder.root.getChildFile ("pipe.wav").getFullPathName());
                  ASSERT_TRUE (KivStateRig::waitUntil ([&kit] { return kit.sampler.getMapping (0, 0).loadedSample.load() != nullptr; }));
                  // The job gives the mapping a sample that holds only an error text and a length
                  // of 0.
                  EXPECT_EQ (kit.sampler.getMapping (0, 0).loadedSample.load()->errorText, "Failed to read file: " + kit.storedSamplePath (0, 0));
                  EXPECT_EQ (kit.sampler.getMapping (0, 0).length.load(), 0);
              } },
            { "a missing sample file",
              [] (auto& folder) { return frame (onePad ("", mappingElement ("path=" + quoted (folder.root.getChildFile ("nothing.wav").getFullPathName())))); },
              [] (auto& kit, auto& folder) { expectOnlyAlert (kit, folder.root.getChildFile ("nothing.wav").getFullPathName()); } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // Each case starts from the same loaded kit, so isKept can tell a refusal from a load.
            loadSomethingFirst();

            kit.restore (c.block (scratch));
            kit.settle();

            c.check (kit, scratch);
            EXPECT_FALSE (kit.sampler.isLoading());

            // Only cases that load anything must announce the new preset.
            if (! c.refused)
                EXPECT_GE (kit.messages.countOf (Message::presetChanged), 2);

            // Problems are cleared so that expectWorkingKit's own restores start from an empty
            // list.
            kit.problems.clear();
            expectWorkingKit();
        }
    }

    //==============================================================================
    juce::String namedPads (const juce::String& prefix, int count)
    {
        // The count may go past the number of pads, which the 70-pad case uses.
        return kitDocument ("version=\"13\"", padsElement (manyElements (count, [&] (int i)
        {
            return padElement ("version=\"13\" name=" + quoted (prefix + juce::String (i)));
        })));
    }

    TEST_F (KitDocumentReader, APresetReadsItsFirstPadAtOnceAndTheOthersOnLaterTurns)
    {
        // Loading as a preset reads pad 0 at once and leaves the rest to later message turns.
        kit.reader().loadStateFromXml (juce::parseXML (namedPads ("preset ", 64)), "/kits/p.kivbeat", true);

        EXPECT_EQ (kit.sampler.getPad (0).name, "preset 0");
        EXPECT_EQ (kit.sampler.getPad (1).name, "");
        EXPECT_TRUE (kit.loader.hasPadsToRead());
        // Pads still waiting to be read do not count as loading, so audio goes on meanwhile.
        EXPECT_FALSE (kit.sampler.isLoading());   // the audio plays while the pads arrive

        kit.settle();
        EXPECT_EQ (kit.sampler.getPad (1).name, "preset 1");
        EXPECT_EQ (kit.sampler.getPad (63).name, "preset 63");
    }

    TEST_F (KitDocumentReader, RestoringAStateDropsTheRestOfAPresetStillBeingRead)
    {
        kit.reader().loadStateFromXml (juce::parseXML (namedPads ("preset ", 64)), "/kits/p.kivbeat", true);
        ASSERT_TRUE (kit.loader.hasPadsToRead());

        // A state restore while preset pads are still waiting cancels them. Otherwise the waiting
        // pads 3 to 63 would later overwrite the restored kit with "preset" names.
        kit.restore (frame (namedPads ("state ", 3)));
        kit.settle();

        EXPECT_EQ (kit.sampler.getPad (0).name, "state 0");
        EXPECT_EQ (kit.sampler.getPad (2).name, "state 2");

        for (int p = 3; p < KivKitShape::numPads; ++p)
            EXPECT_EQ (kit.sampler.getPad (p).name, "") << p;
    }

    TEST_F (KitDocumentReader, ALoaderDestroyedWithStepsQueuedRunsNoneOfThem)
    {
        const auto document = juce::parseXML (namedPads ("queued ", 64));

        {
            // A loader of its own over the shared kit, destroyed at the end of this scope with
            // pads still queued.
            KivPresetLoader doomed (kit.params, kit.sampler, kit.stateLock);
            doomed.loadPads (*document->getChildByName ("pads"), {}, "/kits/q.kivbeat", &kit.engine, true);
            ASSERT_TRUE (doomed.hasPadsToRead());
        }

        // Whatever the doomed loader had posted is delivered before a message posted now.
        kit.settle();
        std::atomic<bool> markerDelivered { false };
        // Messages run in the order they were posted, so once this one has run, anything the
        // destroyed loader had posted has run too.
        juce::MessageManager::callAsync ([&markerDelivered] { markerDelivered = true; });
        ASSERT_TRUE (ActionMessageLog::runUntil ([&] { return markerDelivered.load(); }));

        // Pad 0 was read at once by loadPads; none of the queued later pads were.
        EXPECT_EQ (kit.sampler.getPad (0).name, "queued 0");

        for (int p = 1; p < KivKitShape::numPads; ++p)
            EXPECT_EQ (kit.sampler.getPad (p).name, "") << p;
    }

    //==============================================================================
    std::unique_ptr<juce::XmlElement> padFile (const juce::String& attributes, const juce::String& mappings = {})
    {
        // parseXML gives null when the text does not parse, which is how loadPad receives a broken
        // file.
        return juce::parseXML (padElement (attributes, mappings));
    }

    TEST_F (KitDocumentReader, APadFileBringsItsSoundButNotItsRouting)
    {
        kit.setRealValue (padId (PadStem::volume, 6), 0.1f);
        // Output 7 is set on pad 5 beforehand, so reading 0 afterwards shows the pad file resets
        // the routing, not that it is kept.
        kit.setRealValue (padId (PadStem::output, 5), 7.0f);
        kit.setRealValue ("volume", 0.2f);
        kit.params.undoManager.beginNewTransaction();
        kit.params.undoManager.perform (new HistoryMarker (markerDropped));

        kit.reader().loadPad (padFile ("version=\"13\" name=\"Snare\" volume=\"0.3\" midikey=\"80.0\" output=\"3.0\" "
                                       "voicegroup=\"9.0\" voicegroupchoke=\"1.0\"",
                                       mappingElement ("volume=\"0.6\"")),
                              5, "/pads/snare.kivbeatpad");

        EXPECT_EQ (kit.sampler.getPad (5).name, "Snare");
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::volume, 5)), 0.3f);
        EXPECT_FLOAT_EQ (kit.realValue (mappingId ("volume", 5, 0)), 0.6f);
        // The file's note 80 is ignored; the pad gets its default 36 + 5 = 41.
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::midiKey, 5)), 41.0f);
        // Routing fields come from neither the file nor the pad's earlier values: output reads 0,
        // voice group 5 and choke 0.
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::output, 5)), 0.0f);
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::voiceGroup, 5)), 5.0f);
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::voiceGroupChoke, 5)), 0.0f);

        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::volume, 6)), 0.1f);
        EXPECT_FLOAT_EQ (kit.realValue ("volume"), 0.2f);
        // Unlike a kit load, a pad file leaves the undo history alone.
        EXPECT_FALSE (markerDropped);
        EXPECT_FALSE (kit.sampler.isLoading());
    }

    TEST_F (KitDocumentReader, APadFileKeepsTheNoteAndOutputWhileTheirLocksAreSet)
    {
        kit.setRealValue (padId (PadStem::midiKey, 5), 60.0f);
        kit.setRealValue (padId (PadStem::output, 5), 2.0f);
        // With these locks set, the pad's own note and output stay in place of the file's.
        kit.params.lockMidiNoteMapping = true;
        kit.params.lockPadOutputs = true;

        kit.reader().loadPad (padFile ("version=\"13\" midikey=\"80.0\" output=\"3.0\""), 5, "/pads/a.kivbeatpad");

        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::midiKey, 5)), 60.0f);
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::output, 5)), 2.0f);
    }

    TEST_F (KitDocumentReader, APadFileChangesNothingInALockedPadOrWhenItDidNotParse)
    {
        kit.reader().loadPad (padFile ("version=\"13\" name=\"mine\" volume=\"0.7\""), 7, {});
        // Locked only after the first file is loaded, so "mine" is what the lock protects.
        kit.setRealValue (padId (PadStem::lockEnabled, 7), 1.0f);

        kit.reader().loadPad (padFile ("version=\"13\" name=\"theirs\" volume=\"0.2\""), 7, {});
        EXPECT_EQ (kit.sampler.getPad (7).name, "mine");
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::volume, 7)), 0.7f);

        kit.setRealValue (padId (PadStem::lockEnabled, 7), 0.0f);
        // A null element, as from a file that did not parse, changes nothing even on an unlocked
        // pad.
        kit.reader().loadPad (nullptr, 7, "/pads/broken.kivbeatpad");
        EXPECT_EQ (kit.sampler.getPad (7).name, "mine");
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::volume, 7)), 0.7f);
    }

    TEST_F (KitDocumentReader, APadFileForANegativePadResetsEveryPadAndFillsNone)
    {
        restoreText (namedPads ("kept ", 64));
        kit.setRealValue (padId (PadStem::volume, 30), 0.9f);

        // A negative pad index resets all pads and fills none of them with the file.
        kit.reader().loadPad (padFile ("version=\"13\" name=\"nowhere\""), -1, {});

        for (int p = 0; p < KivKitShape::numPads; ++p)
            EXPECT_EQ (kit.sampler.getPad (p).name, "") << p;

        // Pad volumes return to their default of 0.5.
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::volume, 30)), 0.5f);
    }

    //==============================================================================
    TEST_F (KitDocumentReader, TheInitPresetLeavesLockedPadsOnlyWhenAskedTo)
    {
        restoreText (namedPads ("pad ", 2));
        kit.setRealValue (padId (PadStem::volume, 1), 0.9f);
        kit.setRealValue (padId (PadStem::lockEnabled, 1), 1.0f);
        kit.params.presetName = "Something";

        // With true, locked pad 1 keeps its name and volume, while pad 0 and the preset name
        // reset.
        KivInitPreset::load (kit.params, kit.sampler, true);
        EXPECT_EQ (kit.sampler.getPad (0).name, "");
        EXPECT_EQ (kit.sampler.getPad (1).name, "pad 1");
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::volume, 1)), 0.9f);
        EXPECT_EQ (kit.params.presetName, "Default");

        // With false, the lock itself is cleared along with the pad.
        KivInitPreset::load (kit.params, kit.sampler, false);
        EXPECT_EQ (kit.sampler.getPad (1).name, "");
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::volume, 1)), 0.5f);
        EXPECT_FLOAT_EQ (kit.realValue (padId (PadStem::lockEnabled, 1)), 0.0f);
    }

    TEST_F (KitDocumentReader, AKitLoadKeepsALockedPadWithItsSamples)
    {
        const auto kick = writeWav (scratch, "kick.wav", 800);
        restoreText (kitDocument ("version=\"13\"", padsElement (padElement ("version=\"13\" name=\"locked\"",
                                                                             mappingElement ("path=" + quoted (kick.getFullPathName()))))));
        // The lock is set after the sample's load has settled, so pad 0 keeps a loaded sample.
        kit.setRealValue (padId (PadStem::lockEnabled, 0), 1.0f);

        // Pad 0's own element in this document is skipped because the pad is locked, while pad 1
        // is filled as usual.
        restoreText (namedPads ("new ", 2));

        EXPECT_EQ (kit.sampler.getPad (0).name, "locked");
        EXPECT_EQ (kit.storedSamplePath (0, 0), kick.getFullPathName());
        EXPECT_EQ (kit.sampler.getPad (1).name, "new 1");
    }
}
