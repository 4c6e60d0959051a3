/*
 * Checks KivPadElementReader::loadPadsFromXml, which reads one pad element into a KitModel's
 * parameters, sampler pad and mappings. A round trip fills a pad, writes it with
 * KivKitDocumentWriter, reads it into a fresh kit and writes it again, expecting identical text.
 * The other tests feed hand-built pad text. They cover the conversion of older document versions,
 * defaults for missing attributes, the routing and lock rules, and sample path lookup. They also
 * check that out-of-range, unreadable or surplus input is clamped or dropped.
 */
#include "engine/dsp/EqSetting.h"
#include "model/samples/KivSamplePath.h"
#include "processor/document/KivKitDocumentText.h"
#include "processor/document/KivKitDocumentWriter.h"
#include "processor/document/KivPadElementReader.h"
#include "support/KitModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Throws with the text, so a typo in a test's XML fails at once instead of being read as an
    // empty pad.
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
    {
        auto element = juce::parseXML (text);

        if (element == nullptr)
            throw std::runtime_error (("test XML does not parse: " + text).toStdString());

        return element;
    }

    // readRouting defaults to true, as when a whole kit is read; the pad-file cases pass false.
    // Both directories default to empty.
    void read (KitModel& kit, const juce::String& text, int pad, bool readRouting = true,
               const juce::String& sampleDirectory = {}, const juce::String& documentPath = {})
    {
        KivPadElementReader::loadPadsFromXml (*parse (text), kit.params, kit.sampler, sampleDirectory,
                                              documentPath, pad, nullptr, 9, readRouting);
    }

    juce::String mappingElement (const juce::String& attributes, const juce::String& children = {})
    {
        return "<mapping " + attributes + ">" + children + "</mapping>";
    }

    juce::String padElement (const juce::String& attributes, const juce::String& mappings = {})
    {
        // The mappings element is always present, even with no mapping inside.
        return "<pad " + attributes + "><mappings>" + mappings + "</mappings></pad>";
    }

    KivPad* snapshotOf (KitModel& kit, int pad)
    {
        // The reader leaves a KivPad object in kitState under the pad's padstate id. A missing
        // property or another object type gives null.
        return dynamic_cast<KivPad*> (kit.params.kitState.getProperty (makePadParameterId ("padstate", pad)).getObject());
    }

    //==============================================================================
    // A pad with non-default settings everywhere the document can hold them.
    void fillPad (KitModel& kit, int pad, const juce::File& kick, const juce::File& snare)
    {
        // Pad parameters set in units, each away from its default.
        for (const auto& [stem, value] : std::initializer_list<std::pair<const char*, float>> {
                 { "volume", 0.3f }, { "pan", 0.7f }, { "oneshot", 0.0f }, { "output", 3.0f }, { "midikey", 72.0f },
                 { "voicegroup", 9.0f }, { "voicegroupchoke", 1.0f }, { "samplerate", 0.4f }, { "bit", 0.6f },
                 { "hardclip", 0.2f }, { "compressorratio", 0.9f }, { "robin", 2.0f }, { "fadeouttime", 17.0f } })
            kit.setPadValue (stem, pad, value);

        for (const auto& [stem, value] : std::initializer_list<std::pair<const char*, float>> {
                 { "start", 0.1f }, { "end", 0.9f }, { "bpm", 98.5f }, { "offlinepitch", 3.5f }, { "tune", 0.6f },
                 { "delay", -0.3f }, { "filtertype", 2.0f }, { "matrix1source", 4.0f }, { "matrix1destination", 3.0f },
                 { "matrix1intensity", 0.8f }, { "matrix1inverse", 1.0f }, { "velocitystart", 10.0f },
                 { "stretchgrainsize", 1234.0f } })
            kit.setMappingValue (stem, pad, 0, value);

        // Mapping 2 gets values of its own, so a second active mapping is covered as well.
        kit.setMappingValue ("volume", pad, 2, 0.8f);
        kit.setMappingValue ("loopenabled", pad, 2, 1.0f);

        auto& model = kit.sampler.getPad (pad);
        // Three active mappings, so mappings 0 to 2 are written; the samples sit on mappings 0 and
        // 2.
        model.numMappings = 3;
        model.colour = 0xFF123456u;
        model.name = "Kick & Snare";

        kit.params.setSamplePath (pad, 0, kick.getFullPathName(), false, true, false, false);
        kit.params.setSamplePath (pad, 2, snare.getFullPathName(), false, true, false, false);

        auto& first = kit.sampler.getMapping (pad, 0);
        // The duplicate 0.35 checks that repeated slice points survive the round trip.
        first.slicePoints.addArray ({ 0.1f, 0.35f, 0.35f, 0.8f });

        // Two points on top of the default start and end make four.
        for (const auto& [x, y] : { std::pair { 0.3f, 0.9f }, std::pair { 0.6f, 0.1f } })
        {
            SplinePoint point;
            point.x = x;
            point.y = y;
            point.leftHandleX = x - 0.05f;
            point.leftHandleY = y;
            point.rightHandleX = x + 0.05f;
            point.rightHandleY = 0.5f;
            first.envelope.addPoint (point);
        }

        first.envelope.sortPoints();
        // Publishing brings the published count to four, a count the reader must reproduce.
        first.envelope.publish();

        // The bell band sets every stored field, including a display range of 24 for the reader to
        // restore.
        auto& bell = first.eqBands.getReference (0);
        bell.displayRange = 24.0f;
        bell.setType (EqSetting::bell);
        bell.setQ (1.5f);
        bell.setGain (4.5f);
        bell.setFrequency (800.0f);
        bell.setSlope (1);
        bell.setChannelMode (EqSetting::mid);
        bell.setEnabled (true);
        bell.setOn (true);

        auto& highPass = first.eqBands.getReference (2);
        highPass.setType (EqSetting::highPass);
        highPass.setSlope (3);
        highPass.setFrequency (120.0f);
        highPass.setEnabled (true);
        // The high-pass band is enabled, so it is written, but it is switched off.
        highPass.setOn (false);

        // This band gets settings but is never enabled, so the writer drops them; equal text after
        // the round trip requires the reader not to bring them back.
        auto& unused = kit.sampler.getMapping (pad, 2).eqBands.getReference (1);
        unused.setType (EqSetting::notch);
        unused.setFrequency (5000.0f);
    }

    TEST (PadElementRoundTrip, AReadPadIsWrittenAgainToTheSameText)
    {
        ScratchFolder scratch;
        // kick sits next to the target document and snare under the library. One path is therefore
        // written relative to the document and the other relative to the sample directory.
        const auto kick = scratch.file ("Kit/Samples/kick.wav");
        const auto snare = scratch.file ("Library/Drums/snare.wav");
        const auto target = scratch.root.getChildFile ("Kit/pad.kivbeatpad").getFullPathName();
        const auto library = scratch.root.getChildFile ("Library").getFullPathName();
        constexpr int pad = 5;

        KitModel source;
        fillPad (source, pad, kick, snare);
        // The writer gets the library as sample directory and the target as document path, the
        // same pair the reader gets below.
        const auto written = KivKitDocumentText::toText (*KivKitDocumentWriter::writePadXml (source.params, source.sampler,
                                                                                            library, target, pad));

        KitModel restored;
        KivPadElementReader::loadPadsFromXml (*parse (written), restored.params, restored.sampler, library, target,
                                              pad, nullptr, 9, true);
        const auto rewritten = KivKitDocumentText::toText (*KivKitDocumentWriter::writePadXml (restored.params, restored.sampler,
                                                                                              library, target, pad));

        // Equal text means every value the reader took in is written back unchanged.
        EXPECT_EQ (rewritten, written);
        EXPECT_TRUE (written.contains ("path=\"Samples/kick.wav\""));
        EXPECT_TRUE (written.contains ("pathrelative=\"Drums/snare.wav\""));

        const auto& mapping = restored.sampler.getMapping (pad, 0);
        // The relative forms are resolved back to the absolute sample files.
        EXPECT_EQ (mapping.path, kick.getFullPathName());
        EXPECT_EQ (restored.sampler.getMapping (pad, 2).path, snare.getFullPathName());
        EXPECT_EQ (mapping.slicePoints, juce::Array<float> ({ 0.1f, 0.35f, 0.35f, 0.8f }));
        EXPECT_EQ (mapping.envelope.getNumPoints(), 4);
        EXPECT_EQ (mapping.envelope.getPublishedCount(), 4);
        // bpm and fadeouttime are read in units, so the values set in fillPad come back as they
        // were.
        EXPECT_FLOAT_EQ (restored.mappingValue ("bpm", pad, 0), 98.5f);
        EXPECT_FLOAT_EQ (restored.padValue ("fadeouttime", pad), 17.0f);

        // The dynamic settings are not stored: a read band takes the reader's defaults.
        const auto& bell = mapping.eqBands.getReference (0);
        EXPECT_TRUE (bell.enabled);
        EXPECT_EQ (bell.channelMode, EqSetting::mid);
        EXPECT_FLOAT_EQ (bell.displayRange, 24.0f);
        EXPECT_FLOAT_EQ (bell.dynamicRange, 0.0f);
        EXPECT_FLOAT_EQ (bell.dynamicThreshold, 0.5f);
        EXPECT_FLOAT_EQ (bell.dynamicAttack, 0.05f);
        EXPECT_FLOAT_EQ (bell.dynamicRelease, 0.3f);
        EXPECT_TRUE (bell.dynamicAutoThreshold);

        // Reading also stores a snapshot of the pad's colour, name and mapping count.
        const auto* snapshot = snapshotOf (restored, pad);
        ASSERT_NE (snapshot, nullptr);
        EXPECT_EQ (snapshot->colour, 0xFF123456u);
        EXPECT_EQ (snapshot->name, "Kick & Snare");
        EXPECT_EQ (snapshot->numMappings.load(), 3);
    }

    //==============================================================================
    struct PadConversionCase
    {
        int version;
        int pad;
        const char* attributes;
        const char* stem;
        float expectedNormalised;
    };

    TEST (OlderPadElements, AreConvertedToTodaysValues)
    {
        // Worked hardclip case: 20 x 0.25^2 + 1 = 2.25, whose root 1.5 divided by sqrt 21 (about
        // 4.5826) gives 0.32733. Version 3 saturation 0.5 follows the same formula, sqrt 6 / sqrt
        // 21 = 0.53452. 0.00005, which the formula would take to about 0.218, reads as zero
        // instead. Version 3 jitter is doubled; from version 4 on, jitter and hardclip pass
        // through unchanged.
        const PadConversionCase cases[] = {
            { 1,  0, "hardclip=\"0.25\"",         "hardclip",   0.32732683f },  // sqrt (20 x^2 + 1) / sqrt (21)
            { 2,  0, "hardclip=\"0.25\"",         "hardclip",   0.32732683f },
            { 3,  0, "saturation=\"0.5\"",        "saturation", 0.53452247f },
            { 3,  0, "saturation=\"0.00005\"",    "saturation", 0.0f },
            { 4,  0, "hardclip=\"0.5\"",          "hardclip",   0.5f },
            { 3,  0, "jitter=\"0.25\"",           "jitter",     0.5f },
            { 4,  0, "jitter=\"0.25\"",           "jitter",     0.25f },
            { 12, 0, "hardclip=\"0.5\"",          "hardclip",   0.5f },
            // 16 voice groups up to version 4, 32 up to version 7, 64 since.
            { 4,  3, "voicegroup=\"0.2\"",        "voicegroup", 3.0f / 63.0f },
            { 4, 20, "voicegroup=\"0.5\"",        "voicegroup", 20.0f / 63.0f },
            { 7, 40, "voicegroup=\"0.1\"",        "voicegroup", 40.0f / 63.0f },
            { 7, 10, "voicegroup=\"0.32258065\"", "voicegroup", 10.0f / 63.0f },
            { 8, 10, "voicegroup=\"0.15873016\"", "voicegroup", 10.0f / 63.0f },
            { 12, 10, "voicegroup=\"12\"",        "voicegroup", 12.0f / 63.0f },
            // Versions before 12 store normalised values, later ones the parameter's units.
            { 11, 6, "midikey=\"0.5\"",           "midikey",    64.0f / 127.0f },
            { 12, 6, "midikey=\"64\"",            "midikey",    64.0f / 127.0f },
        };

        // 0.32258065 is 10/31, group 10 on the 32-group scale, and 0.15873016 is 10/63 on the
        // 64-group scale; both read as group 10. Version 11's midikey 0.5 is 63.5 on the 0 to 127
        // scale and lands on note 64.
        KitModel kit;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String ("version ") + juce::String (c.version) + " " + c.attributes);
            read (kit, padElement ("version=\"" + juce::String (c.version) + "\" " + c.attributes), c.pad);
            // Normalised values are compared with a small tolerance because the conversions go
            // through float arithmetic.
            EXPECT_NEAR (kit.padParameter (c.stem, c.pad).getValue(), c.expectedNormalised, 1.0e-6f);
        }
    }

    TEST (OlderPadElements, APadFileKeepsTheTargetsVoiceGroup)
    {
        KitModel kit;
        kit.setPadValue ("voicegroup", 12, 5.0f);

        // With readRouting false, as for a pad file, the old voicegroup value is not applied and
        // the target keeps group 5.
        read (kit, padElement ("version=\"4\" voicegroup=\"0.2\""), 12, false);

        EXPECT_FLOAT_EQ (kit.padValue ("voicegroup", 12), 5.0f);
    }

    struct MappingConversionCase
    {
        int version;
        const char* attributes;
        const char* stem;
        float expectedNormalised;
    };

    TEST (OlderMappingElements, AreConvertedToTodaysValues)
    {
        // Version 1's matrix0destination of 2/7 becomes 2/13, keeping destination 2, and version
        // 10's 5/11 becomes 5/13. Before version 9, mono is inverted, so 0.3 reads as 0.7.
        // tuneIncDecComponent is read as tune. Version 11's intensity of 1.0 converts according to
        // the destination: to 0.75 with destination 3 (3/13) and to 1.0 with destination 2 (2/13).
        const MappingConversionCase cases[] = {
            { 1,  "matrix0destination=\"0.28571429\"",                       "matrix0destination", 2.0f / 13.0f },
            { 5,  "matrix1source=\"0.25\"",                                  "matrix1source",      3.0f / 25.0f },
            { 6,  "bpm=\"0.5\"",                                             "bpm",                (135.0f - 30.0f) / 450.0f },
            { 7,  "bpm=\"0.5\"",                                             "bpm",                0.5f },
            { 7,  "filtertype=\"0.6666667\"",                                "filtertype",         0.5f },
            { 8,  "mono=\"0.3\"",                                            "mono",               0.7f },
            { 9,  "mono=\"0.3\"",                                            "mono",               0.3f },
            { 9,  "stretchfixfactor=\"1.0\"",                                "stretchfixfactor",   99.0f / 199.0f },
            { 10, "matrix2destination=\"0.45454547\"",                       "matrix2destination", 5.0f / 13.0f },
            { 11, "delay=\"0.4\"",                                           "delay",              0.7f },
            { 11, "tune=\"1.0\"",                                            "tune",               0.75f },
            { 11, "tuneIncDecComponent=\"1.0\"",                             "tune",               0.75f },
            { 11, "matrix3destination=\"0.23076923\" matrix3intensity=\"1.0\"", "matrix3intensity", 0.75f },
            { 11, "matrix4destination=\"0.15384616\" matrix4intensity=\"1.0\"", "matrix4intensity", 1.0f },
            { 12, "delay=\"0.4\"",                                           "delay",              0.7f },
            { 12, "tune=\"1.0\"",                                            "tune",               1.0f },
            { 13, "bpm=\"135\"",                                             "bpm",                (135.0f - 30.0f) / 450.0f },
        };

        KitModel kit;
        int pad = 0;

        // A pad per case, so that no case sees what an earlier one set.
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String ("version ") + juce::String (c.version) + " " + c.attributes);
            // The version goes on the pad element, and the attributes under test go on its only
            // mapping.
            read (kit, padElement ("version=\"" + juce::String (c.version) + "\"", mappingElement (c.attributes)), pad);
            EXPECT_NEAR (kit.mappingParameter (c.stem, pad, 0).getValue(), c.expectedNormalised, 1.0e-6f);
            ++pad;
        }
    }

    TEST (OlderMappingElements, AVersionSixTempoOfHalfReadsAs135Bpm)
    {
        KitModel kit;
        read (kit, padElement ("version=\"6\"", mappingElement ("bpm=\"0.5\"")), 0);
        // In the case table the same input reads as (135 - 30) / 450 normalised, which puts
        // today's bpm range at 30 to 480.
        EXPECT_FLOAT_EQ (kit.mappingValue ("bpm", 0, 0), 135.0f);
    }

    //==============================================================================
    class PadElementReader : public ::testing::Test
    {
    protected:
        // A new KitModel for each test.
        KitModel kit;
    };

    TEST_F (PadElementReader, MissingPadAttributesTakeTheirDefaults)
    {
        kit.sampler.getPad (9).name = "old";
        kit.sampler.getPad (9).colour = 0xff000000u;
        kit.setPadValue ("volume", 9, 0.1f);

        // A bare pad element resets every pad value it does not name to the default rather than
        // keeping the old one.
        read (kit, "<pad version=\"13\"/>", 9);

        const auto& pad = kit.sampler.getPad (9);
        EXPECT_EQ (pad.numMappings.load(), 1);
        EXPECT_EQ (pad.colour, kit.sampler.getPadColour (9));
        EXPECT_EQ (pad.name, "");
        // The default note is 36 + pad, so 45 for pad 9.
        EXPECT_FLOAT_EQ (kit.padValue ("midikey", 9), 45.0f);
        EXPECT_FLOAT_EQ (kit.padParameter ("volume", 9).getValue(), kit.padParameter ("volume", 9).getDefaultValue());
        EXPECT_NE (snapshotOf (kit, 9), nullptr);
    }

    struct RoutingCase
    {
        const char* what;
        bool readRouting;
        bool lockNotes;
        bool lockOutputs;
        const char* attributes;
        float expectedKey;
        float expectedOutput;
        float expectedGroup;
    };

    TEST_F (PadElementReader, RoutingIsReadOnlyWhenAskedAndNotLocked)
    {
        // In the negative-note case the key falls back to pad 2's default of 36 + 2 = 38. Output
        // and voice group are absent from the text, so they return to their defaults 0 and 2. With
        // readRouting false, all three keep 90, 9 and 20. A lock keeps only its own value, while
        // the rest is still read.
        const RoutingCase cases[] = {
            { "kit",             true,  false, false, "midikey=\"50\" output=\"4\" voicegroup=\"7\"", 50.0f, 4.0f, 7.0f },
            { "negative note",   true,  false, false, "midikey=\"-1\"",                                38.0f, 0.0f, 2.0f },
            { "pad file",        false, false, false, "midikey=\"50\" output=\"4\" voicegroup=\"7\"", 90.0f, 9.0f, 20.0f },
            { "notes locked",    true,  true,  false, "midikey=\"50\" output=\"4\"",                   90.0f, 4.0f, 2.0f },
            { "outputs locked",  true,  false, true,  "midikey=\"50\" output=\"4\"",                   50.0f, 9.0f, 2.0f },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // The routing is set again before each case because the previous case overwrote it.
            kit.setPadValue ("midikey", 2, 90.0f);
            kit.setPadValue ("output", 2, 9.0f);
            kit.setPadValue ("voicegroup", 2, 20.0f);
            kit.params.lockMidiNoteMapping = c.lockNotes;
            kit.params.lockPadOutputs = c.lockOutputs;

            read (kit, padElement ("version=\"13\" " + juce::String (c.attributes)), 2, c.readRouting);

            EXPECT_FLOAT_EQ (kit.padValue ("midikey", 2), c.expectedKey);
            EXPECT_FLOAT_EQ (kit.padValue ("output", 2), c.expectedOutput);
            EXPECT_FLOAT_EQ (kit.padValue ("voicegroup", 2), c.expectedGroup);
        }
    }

    TEST_F (PadElementReader, LockedPadKeepsEverythingAndUnlockedPadArrivesUnlocked)
    {
        auto& locked = kit.sampler.getPad (4);
        locked.lockenabled = 1.0f;
        locked.name = "mine";
        const auto* snapshotBefore = snapshotOf (kit, 4);

        // A pad with lockenabled set ignores the element: its name, its volume and even the
        // snapshot object stay as they were.
        read (kit, padElement ("version=\"13\" name=\"theirs\" volume=\"0.9\""), 4);

        EXPECT_EQ (locked.name, "mine");
        EXPECT_EQ (snapshotOf (kit, 4), snapshotBefore);
        EXPECT_NE (kit.padValue ("volume", 4), 0.9f);

        kit.params.lockPadNames = true;
        kit.sampler.getPad (5).name = "kept";
        // lockPadNames keeps only the name while the rest is read. lockenabled from the text is
        // not applied, so the pad arrives unlocked.
        read (kit, padElement ("version=\"13\" name=\"theirs\" lockenabled=\"1.0\""), 5);

        EXPECT_EQ (kit.sampler.getPad (5).name, "kept");
        EXPECT_FLOAT_EQ (kit.padValue ("lockenabled", 5), 0.0f);
    }

    TEST_F (PadElementReader, SampleFoundNextToTheDocumentGoesThroughTheHostState)
    {
        ScratchFolder scratch;
        const auto sample = scratch.file ("Kit/samples/x.wav");
        const auto document = scratch.root.getChildFile ("Kit/kit.kivbeat").getFullPathName();

        // The Windows path does not exist here. The reader finds x.wav in the samples folder next
        // to the document, although the stored folder name differs in case, and puts it into
        // kitState under pathmap0300. A path that is found nowhere is kept, with its backslashes
        // turned into forward slashes.
        read (kit, padElement ("version=\"13\"", mappingElement ("path=\"C:\\Old\\Kit\\Samples\\x.wav\"")
                                                     + mappingElement ("path=\"C:\\Nowhere\\y.wav\"")),
              3, true, {}, document);

        const auto* stored = dynamic_cast<KivSamplePath*> (kit.params.kitState.getProperty ("pathmap0300").getObject());
        ASSERT_NE (stored, nullptr);
        EXPECT_EQ (stored->path, sample.getFullPathName());
        EXPECT_TRUE (stored->notify);
        EXPECT_FALSE (stored->readMetaData);
        EXPECT_FALSE (stored->purgeUnused);
        EXPECT_EQ (kit.sampler.getMapping (3, 0).path, sample.getFullPathName());
        EXPECT_EQ (kit.sampler.getMapping (3, 1).path, "C:/Nowhere/y.wav");
    }

    //==============================================================================
    TEST_F (PadElementReader, MappingCountIsHeldBetweenOneAndEight)
    {
        // Non-numbers and missing values give 1, as do zero and negatives; anything above 8, even
        // past the int range, gives 8.
        const std::pair<const char*, int> cases[] = {
            { "activemappings=\"3\"", 3 }, { "activemappings=\"0\"", 1 }, { "activemappings=\"99\"", 8 },
            { "activemappings=\"-5\"", 1 }, { "activemappings=\"abc\"", 1 }, { "activemappings=\"99999999999\"", 8 },
            { "", 1 },
        };

        for (const auto& [attribute, expected] : cases)
        {
            read (kit, padElement ("version=\"13\" " + juce::String (attribute)), 1);
            EXPECT_EQ (kit.sampler.getPad (1).numMappings.load(), expected) << attribute;
        }
    }

    TEST_F (PadElementReader, ReadsAtMostEightMappingsWhateverTheirNames)
    {
        juce::String mappings;

        // Ten children of an unknown tag: names are ignored and only the first eight positions are
        // read, child k giving start k/10.
        for (int k = 0; k < 10; ++k)
            mappings << "<any start=\"" << juce::String (k / 10.0) << "\"/>";

        read (kit, padElement ("version=\"13\"", mappings), 0);

        EXPECT_NEAR (kit.mappingValue ("start", 0, 0), 0.0f, 1.0e-6f);
        EXPECT_NEAR (kit.mappingValue ("start", 0, 7), 0.7f, 1.0e-6f);
    }

    TEST_F (PadElementReader, LongSplineListsKeepTheirStartAndEndPoints)
    {
        // Every point gets handles on the wrong side, left at 0.9 and right at 0.0.
        const auto point = [] (float x, const char* flags)
        {
            return "<splinePoint " + juce::String (flags) + " centerPointX=\"" + juce::String (x)
                   + "\" centerPointY=\"0.5\" controlPointLeftX=\"0.9\" controlPointRightX=\"0.0\"/>";
        };

        // Both lists hold 300 points; the second spells its flags as true and yes instead of 1.
        juce::String first, last;
        first << point (0.0f, "isStartPoint=\"1\"");
        last << point (0.0f, "isStartPoint=\"true\"");

        for (int i = 0; i < 298; ++i)
        {
            first << point ((float) (i + 1) / 300.0f, "");
            last << point ((float) (i + 1) / 300.0f, "");
        }

        first << point (1.0f, "isEndPoint=\"1\"");
        last << point (1.0f, "isEndPoint=\"yes\"");

        read (kit, padElement ("version=\"13\"", mappingElement ("", "<splinePoints>" + first + "</splinePoints>")
                                                     + mappingElement ("", "<splinePoints>" + last + "</splinePoints>")), 0);

        for (int mapping = 0; mapping < 2; ++mapping)
        {
            const auto& envelope = kit.sampler.getMapping (0, mapping).envelope;
            // Longer lists are cut to maxPoints while the first point stays the start and the last
            // stays the end.
            ASSERT_EQ (envelope.getNumPoints(), KivEnvelope::maxPoints);
            EXPECT_TRUE (envelope.getPoint (0)->isStartPoint.load());
            EXPECT_TRUE (envelope.getPoint (KivEnvelope::maxPoints - 1)->isEndPoint.load());

            // A handle never lies on the wrong side of its point.
            const auto* middle = envelope.getPoint (100);
            EXPECT_LE (middle->leftHandleX.load(), middle->x.load());
            EXPECT_GE (middle->rightHandleX.load(), middle->x.load());
        }
    }

    TEST_F (PadElementReader, OutOfRangeAndUnreadableNumbersNeverReachTheModelUnbounded)
    {
        // Every value is out of range or unreadable. The first band's values clamp to the top of
        // each range, the second band's to the bottom, and the nan visible range still yields a
        // finite displayRange.
        const auto bands = "<parametriceq visibledecibelrange=\"nan\">"
                           "<eq type=\"99\" dboctave=\"17\" mode=\"9\" q=\"1e30\" frequency=\"-5\" gain=\"nan\" on=\"1\""
                           "    DynamicRange=\"1e9\" DynamicSideChain=\"99999999999\"/>"
                           "<eq type=\"-3\" dboctave=\"-1\" mode=\"-8\"/>"
                           "</parametriceq>";
        // nan and the missing value read as 0, 5 as 1 and -3 as 0; the list is then sorted, giving
        // 0, 0, 0, 0.5, 1.
        const auto slices = "<slicepoints><point value=\"nan\"/><point value=\"5\"/><point value=\"-3\"/>"
                            "<point/><point value=\"0.5\"/></slicepoints>";

        // The unknown attribute foo and the unknown child element are ignored, and the oversized
        // version number does not stop the read.
        read (kit,
              padElement ("version=\"99999999999\" colour=\"4294967295\" volume=\"1e39\" pan=\"-1e39\" name=\"n\" foo=\"bar\"",
                          mappingElement ("volume=\"1e300\" pan=\"-1e300\" tune=\"nan\" finetune=\"abc\" foo=\"1\""
                                          " volumepad00=\"0.3\" pathrelative=\"../../x.wav\"",
                                          juce::String (slices) + bands + "<unknown a=\"b\"/>")),
              0);

        // 4294967295 has all 32 bits set and is taken as the colour unchanged.
        EXPECT_EQ (kit.sampler.getPad (0).colour, 0xffffffffu);
        // 1e39 lies past the float range, yet it clamps to volume's maximum, and pan's -1e39
        // clamps to normalised 0.
        EXPECT_FLOAT_EQ (kit.padValue ("volume", 0), 1.0f);
        EXPECT_FLOAT_EQ (kit.padParameter ("pan", 0).getValue(), 0.0f);
        EXPECT_FLOAT_EQ (kit.mappingParameter ("volume", 0, 0).getValue(), 1.0f);
        EXPECT_FLOAT_EQ (kit.mappingParameter ("pan", 0, 0).getValue(), 0.0f);
        EXPECT_FALSE (std::isnan (kit.mappingParameter ("tune", 0, 0).getValue()));
        EXPECT_EQ (kit.sampler.getMapping (0, 0).slicePoints, juce::Array<float> ({ 0.0f, 0.0f, 0.0f, 0.5f, 1.0f }));

        const auto& mapping = kit.sampler.getMapping (0, 0);
        const auto& wild = mapping.eqBands.getReference (0);
        EXPECT_EQ (wild.type, EqSetting::allPass);
        EXPECT_EQ (wild.slope, 5);
        EXPECT_EQ (wild.channelMode, EqSetting::side);
        EXPECT_FLOAT_EQ (wild.q, EqSetting::maxQ);
        EXPECT_FLOAT_EQ (wild.frequency, EqSetting::minFrequency);
        EXPECT_FLOAT_EQ (wild.gain, 0.0f);
        // DynamicRange of 1e9 clamps to maxGainDb, and a nonzero DynamicSideChain, even one past
        // the int range, reads as true.
        EXPECT_FLOAT_EQ (wild.dynamicRange, EqSetting::maxGainDb);
        EXPECT_TRUE (wild.dynamicSideChain);
        EXPECT_TRUE (std::isfinite (wild.displayRange));

        const auto& low = mapping.eqBands.getReference (1);
        EXPECT_EQ (low.type, EqSetting::bell);
        EXPECT_EQ (low.slope, 0);
        EXPECT_EQ (low.channelMode, EqSetting::stereo);
        // The missing on attribute feeds the model's enabled flag, so the band is disabled; the
        // model's on flag has no attribute here and stays true.
        EXPECT_FALSE (low.enabled);
        EXPECT_TRUE (low.on);
    }

    TEST_F (PadElementReader, NegativeVersionsAndPadsOutsideTheKitDoNotCrash)
    {
        // A negative version and negative values still leave the parameters within 0 to 1.
        read (kit, padElement ("version=\"-7\" hardclip=\"-4\" jitter=\"-1\"", mappingElement ("bpm=\"-9\" matrix0intensity=\"2\"")), 0);
        EXPECT_GE (kit.padParameter ("hardclip", 0).getValue(), 0.0f);
        EXPECT_LE (kit.mappingParameter ("matrix0intensity", 0, 0).getValue(), 1.0f);

        const auto before = kit.params.stateVersion;
        // Pads 64 and -1 lie outside the 64 pads; the unchanged stateVersion shows that nothing
        // was written.
        read (kit, padElement ("version=\"13\" name=\"x\""), 64);
        read (kit, padElement ("version=\"13\" name=\"x\""), -1);
        EXPECT_EQ (kit.params.stateVersion, before);
    }

    TEST_F (PadElementReader, AnElementWithoutSplinePointsGetsAFlatLine)
    {
        auto& envelope = kit.sampler.getMapping (6, 0).envelope;
        SplinePoint extra;
        extra.x = 0.5f;
        // The extra point makes three, which shows that the reader replaces the envelope rather
        // than keeping it.
        envelope.addPoint (extra);

        read (kit, padElement ("version=\"13\"", mappingElement ("")), 6);

        // Without splinePoints the envelope becomes a flat two-point line at y 0.5, running from
        // the start point to x 1.0.
        ASSERT_EQ (envelope.getNumPoints(), 2);
        EXPECT_TRUE (envelope.getPoint (0)->isStartPoint.load());
        EXPECT_FLOAT_EQ (envelope.getPoint (0)->y.load(), 0.5f);
        EXPECT_TRUE (envelope.getPoint (1)->isEndPoint.load());
        EXPECT_FLOAT_EQ (envelope.getPoint (1)->x.load(), 1.0f);
    }
}
