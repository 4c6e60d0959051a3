/*
 * Checks that KivKitDocumentWriter turns a KitModel into the kivbeat element tree. That tree holds
 * the root attributes, 64 pads with eight mappings each, their slices, envelope points and EQ
 * bands, the MIDI controller map, and both forms of each sample path. Parameters are written in
 * their own units and only when they differ from the default, in the order of
 * KivKitDocumentFormat's stem lists, which the last test checks against the constants. Tests of an
 * untouched kit share one suite-wide kit, while tests that change the kit get a fresh KitModel
 * from their fixture. Each writer reads the sample directory from a Settings store made for that
 * call.
 */
#include "model/catalogue/KivFieldCatalogue.h"
#include "engine/dsp/EqSetting.h"
#include "model/KivConstants.h"
#include "model/samples/KivSamplePath.h"
#include "processor/KivPropertiesBase.h"
#include "processor/document/KivKitDocumentFormat.h"
#include "processor/document/KivKitDocumentWriter.h"
#include "support/KitModelFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    // Returns names in document order, so comparing with a StringArray checks the order as well as
    // the membership.
    juce::StringArray attributeNames (const juce::XmlElement& element)
    {
        juce::StringArray names;

        for (int i = 0; i < element.getNumAttributes(); ++i)
            names.add (element.getAttributeName (i));

        return names;
    }

    // Child tag names in order; as with attributeNames, an equality check pins down the sequence.
    juce::StringArray childNames (const juce::XmlElement& element)
    {
        juce::StringArray names;

        for (const auto* child : element.getChildIterator())
            names.add (child->getTagName());

        return names;
    }

    // Throws instead of returning null, so a missing element is reported by gtest as a failure
    // naming the child rather than being dereferenced.
    const juce::XmlElement& child (const juce::XmlElement& element, const juce::String& name)
    {
        const auto* found = element.getChildByName (name);

        if (found == nullptr)
            throw std::runtime_error (("no child " + name).toStdString());

        return *found;
    }

    // Picks a mapping by its position inside the pad's mappings element; the position, not a name,
    // identifies the mapping.
    const juce::XmlElement& mappingOf (const juce::XmlElement& padElement, int mapping)
    {
        return *child (padElement, "mappings").getChildElement (mapping);
    }

    // The settings file lives in the fresh HOME of each test, so the store is made per test.
    struct Settings
    {
        // An empty directory leaves the sampleDirectory key alone, so a default Settings writes
        // nothing into the store.
        explicit Settings (const juce::String& sampleDirectory = {})
        {
            if (sampleDirectory.isNotEmpty())
                store.setValue (KivConstants::SettingsKey::sampleDirectory, sampleDirectory);
        }

        // Members are initialised before the constructor body runs, so the store exists when the
        // body writes into it.
        KivPropertiesBase store { juce::File::getSpecialLocation (juce::File::tempDirectory) };
    };

    //==============================================================================
    // Nothing here changes the kit, so one kit serves every test of the suite.
    class FreshKitDocument : public ::testing::Test
    {
    protected:
        // The kit is built once before the first test of the suite and freed after the last one.
        static void SetUpTestSuite()    { kit = std::make_unique<KitModel>(); }
        static void TearDownTestSuite() { kit.reset(); }

        std::unique_ptr<juce::XmlElement> write()
        {
            Settings settings;
            // The controller list is empty, so the midimap element comes out without children.
            return KivKitDocumentWriter (kit->params, kit->sampler, settings.store).createStateXml ({}, {});
        }

        static inline std::unique_ptr<KitModel> kit;
    };

    TEST_F (FreshKitDocument, RootHoldsOnlyTheAlwaysWrittenAttributes)
    {
        const auto document = write();

        EXPECT_EQ (document->getTagName(), "kivbeat");
        // A fresh kit holds default globals, so they are left out, yet panelmode is written even
        // at its default.
        EXPECT_EQ (attributeNames (*document), juce::StringArray ({ "version", "path", "name", "volume", "panelmode" }));
        EXPECT_EQ (document->getStringAttribute ("version"), "13");
        EXPECT_EQ (document->getStringAttribute ("path"), "");
        EXPECT_EQ (document->getStringAttribute ("name"), "Default");
        EXPECT_EQ (document->getStringAttribute ("volume"), "0.75");
        EXPECT_EQ (document->getStringAttribute ("panelmode"), "0");
        EXPECT_EQ (childNames (*document), juce::StringArray ({ "pads", "midimap" }));
        EXPECT_EQ (child (*document, "midimap").getNumChildElements(), 0);
    }

    TEST_F (FreshKitDocument, EveryPadCarriesItsIdentityAndNote)
    {
        const auto document = write();
        const auto& pads = child (*document, "pads");

        // ASSERT rather than EXPECT, because the loop below indexes 64 children and must not run
        // on a shorter list.
        ASSERT_EQ (pads.getNumChildElements(), 64);

        for (int pad = 0; pad < 64; ++pad)
        {
            SCOPED_TRACE (pad);
            const auto& element = *pads.getChildElement (pad);

            EXPECT_EQ (element.getTagName(), "pad");
            EXPECT_EQ (attributeNames (element), juce::StringArray ({ "version", "activemappings", "colour", "name", "midikey" }));
            EXPECT_EQ (element.getStringAttribute ("version"), "13");
            EXPECT_EQ (element.getStringAttribute ("activemappings"), "1");
            // The colour is compared as a signed int, the form in which the writer stores the
            // 32-bit value.
            EXPECT_EQ (element.getStringAttribute ("colour"), juce::String ((int) kit->sampler.getPadColour (pad)));
            EXPECT_EQ (element.getStringAttribute ("name"), "");
            // Pad n defaults to note 36 + n and is written in units as a double, so pad 5 gives
            // "41.0".
            EXPECT_EQ (element.getStringAttribute ("midikey"), juce::String (36 + pad) + ".0");
            EXPECT_EQ (childNames (element), juce::StringArray ({ "mappings" }));
        }
    }

    TEST_F (FreshKitDocument, EveryPadHasEightEmptyMappingsWithDefaultEnvelopeAndFiveUnusedBands)
    {
        const auto document = write();

        for (const auto* pad : child (*document, "pads").getChildIterator())
        {
            const auto& mappings = child (*pad, "mappings");
            ASSERT_EQ (mappings.getNumChildElements(), 8);

            for (const auto* mapping : mappings.getChildIterator())
            {
                EXPECT_EQ (mapping->getTagName(), "mapping");
                // path and pathrelative appear even when empty; every other mapping parameter is
                // at its default and is left out.
                EXPECT_EQ (attributeNames (*mapping), juce::StringArray ({ "path", "pathrelative" }));
                EXPECT_EQ (mapping->getStringAttribute ("path"), "");
                EXPECT_EQ (mapping->getStringAttribute ("pathrelative"), "");
                EXPECT_EQ (childNames (*mapping), juce::StringArray ({ "slicepoints", "splinePoints", "parametriceq" }));
                EXPECT_EQ (child (*mapping, "slicepoints").getNumChildElements(), 0);

                const auto& eq = child (*mapping, "parametriceq");
                EXPECT_EQ (attributeNames (eq), juce::StringArray ({ "visibledecibelrange" }));
                // With no band in use the element still carries the visible range and five eq
                // children.
                EXPECT_EQ (eq.getStringAttribute ("visibledecibelrange"), "34.0");
                ASSERT_EQ (eq.getNumChildElements(), 5);

                for (const auto* band : eq.getChildIterator())
                {
                    EXPECT_EQ (band->getTagName(), "eq");
                    // An unused band still takes its place in the list, as an eq element without
                    // attributes.
                    EXPECT_EQ (band->getNumAttributes(), 0);
                }
            }
        }
    }

    TEST_F (FreshKitDocument, DefaultEnvelopeIsWrittenAsItsTwoPoints)
    {
        const auto document = write();
        const auto& spline = child (mappingOf (*child (*document, "pads").getChildElement (0), 0), "splinePoints");

        ASSERT_EQ (spline.getNumChildElements(), 2);

        const juce::StringArray order { "isStartPoint", "isEndPoint", "centerPointX", "centerPointY",
                                        "controlPointLeftX", "controlPointLeftY", "controlPointRightX", "controlPointRightY" };
        // Flags are written as integers and coordinates as doubles. 0.1000000014901161 and
        // 0.8999999761581421 are 0.1f and 0.9f widened to double: the default handles sit a tenth
        // in from each end.
        const juce::StringArray startValues { "1", "0", "0.0", "0.5", "0.0", "0.5", "0.1000000014901161", "0.5" };
        const juce::StringArray endValues { "0", "1", "1.0", "0.5", "0.8999999761581421", "0.5", "1.0", "0.5" };

        for (int point = 0; point < 2; ++point)
        {
            const auto& element = *spline.getChildElement (point);
            EXPECT_EQ (element.getTagName(), "splinePoint");
            // The attribute order is part of the format, hence ASSERT before the per-value checks.
            ASSERT_EQ (attributeNames (element), order);

            for (int i = 0; i < order.size(); ++i)
                EXPECT_EQ (element.getStringAttribute (order[i]), (point == 0 ? startValues : endValues)[i]) << order[i];
        }
    }

    //==============================================================================
    class KitDocumentWriter : public ::testing::Test
    {
    protected:
        // Each call builds a new writer over the fixture's kit, so it sees whatever the test body
        // changed.
        std::unique_ptr<juce::XmlElement> writeKit (const juce::StringArray& controllers = {})
        {
            return KivKitDocumentWriter (kit.params, kit.sampler, settings.store).createStateXml ({}, controllers);
        }

        std::unique_ptr<juce::XmlElement> writePad (int pad, const juce::String& target = {})
        {
            return KivKitDocumentWriter (kit.params, kit.sampler, settings.store).createPadXml (pad, target);
        }

        // A new KitModel for every test, because these tests change pad and mapping values.
        KitModel kit;
        Settings settings;
    };

    TEST_F (KitDocumentWriter, PadParametersOnlyWhenChangedInUnitsAndTableOrder)
    {
        kit.setPadValue ("compressorthreshold", 3, 0.25f);
        kit.setPadValue ("midikey", 3, 60.0f);
        kit.setPadValue ("output", 3, 5.0f);
        kit.setPadValue ("oneshot", 3, 0.0f);
        kit.setPadValue ("volume", 3, 0.2f);
        kit.setPadValue ("pan", 3, 0.5f); // its default: stays out

        const auto element = writePad (3);

        // Although set in another order, the changed values follow the four identity attributes in
        // table order. Volume's 0.2f shows as 0.2000000029802322 because the stored float is
        // widened to double.
        EXPECT_EQ (attributeNames (*element),
                   juce::StringArray ({ "version", "activemappings", "colour", "name",
                                        "volume", "oneshot", "output", "midikey", "compressorthreshold" }));
        EXPECT_EQ (element->getStringAttribute ("volume"), "0.2000000029802322");
        EXPECT_EQ (element->getStringAttribute ("oneshot"), "0.0");
        EXPECT_EQ (element->getStringAttribute ("output"), "5.0");
        EXPECT_EQ (element->getStringAttribute ("midikey"), "60.0");
        EXPECT_EQ (element->getStringAttribute ("compressorthreshold"), "0.25");
    }

    TEST_F (KitDocumentWriter, PadFieldsIncludingColourAsSignedInteger)
    {
        auto& pad = kit.sampler.getPad (7);
        // As a signed 32-bit integer, 0xFFAE2012 is 0xFFAE2012 - 2^32 = -5365742, the text
        // expected below.
        pad.colour = 0xFFAE2012u;
        pad.numMappings = 3;
        pad.name = "Kick & <Snare> \"1\"";

        const auto element = writePad (7);
        // Reparsing the element's own text shows that &, < and quotes in the name are escaped and
        // come back unchanged.
        const auto reparsed = juce::parseXML (element->toString());

        EXPECT_EQ (element->getStringAttribute ("colour"), "-5365742");
        EXPECT_EQ (element->getStringAttribute ("activemappings"), "3");
        ASSERT_NE (reparsed, nullptr);
        EXPECT_EQ (reparsed->getStringAttribute ("name"), "Kick & <Snare> \"1\"");
    }

    TEST_F (KitDocumentWriter, MappingParametersInUnitsAndTableOrder)
    {
        kit.setMappingValue ("matrix0intensity", 2, 4, 0.75f);
        kit.setMappingValue ("matrix0destination", 2, 4, 3.0f);
        kit.setMappingValue ("offlinepitch", 2, 4, -12.0f);
        kit.setMappingValue ("bpm", 2, 4, 135.0f);
        kit.setMappingValue ("start", 2, 4, 0.25f);
        kit.setMappingValue ("end", 2, 4, 1.0f); // default

        const auto element = writePad (2);
        const auto& mapping = mappingOf (*element, 4);

        // end is at its default and so left out; the others follow table order, not the order in
        // which they were set.
        EXPECT_EQ (attributeNames (mapping),
                   juce::StringArray ({ "path", "pathrelative", "start", "bpm", "offlinepitch",
                                        "matrix0destination", "matrix0intensity" }));
        EXPECT_EQ (mapping.getStringAttribute ("start"), "0.25");
        EXPECT_EQ (mapping.getStringAttribute ("bpm"), "135.0");
        EXPECT_EQ (mapping.getStringAttribute ("offlinepitch"), "-12.0");
        EXPECT_EQ (mapping.getStringAttribute ("matrix0destination"), "3.0");
        EXPECT_EQ (mapping.getStringAttribute ("matrix0intensity"), "0.75");
        // Mapping 3 of the same pad is untouched and carries only its two path attributes.
        EXPECT_EQ (mappingOf (*element, 3).getNumAttributes(), 2);
    }

    TEST_F (KitDocumentWriter, RootGlobalsVoiceGroupsAndControllerMap)
    {
        // setValueNotifyingHost takes normalised values, so numberofpadsmode at 1.0 is written in
        // units as "2.0". midilearn is changed too, yet it is not among the root attributes
        // expected below.
        kit.params.getParameter ("performance00")->setValueNotifyingHost (0.5f);
        kit.params.getParameter ("numberofpadsmode")->setValueNotifyingHost (1.0f);
        kit.params.getParameter ("midilearn")->setValueNotifyingHost (1.0f);
        kit.params.getParameter ("volume")->setValueNotifyingHost (0.5f);
        kit.params.panelMidiMode = true;
        kit.params.presetName = "My Kit";
        kit.params.presetPath = "/kits/My Kit.kivbeat";

        auto& robin = *kit.params.getParameter ("robinvoicegroupparam05");
        // convertTo0to1 turns the wanted units into the normalised value, so the document shows
        // 1.0 and 4.0.
        robin.setValueNotifyingHost (robin.convertTo0to1 (1.0f));
        auto& voices = *kit.params.getParameter ("voicesvoicegroupparam05");
        voices.setValueNotifyingHost (voices.convertTo0to1 (4.0f));

        juce::StringArray controllers;

        // One entry per controller number from 0 to 127; empty entries map nothing and produce no
        // midimap child.
        for (int controller = 0; controller < 128; ++controller)
            controllers.add ({});

        controllers.set (7, "volume");
        controllers.set (1, "filtercutoffmap0000");

        const auto document = writeKit (controllers);

        // panelmode sits after the changed globals and before the voice-group parameters.
        EXPECT_EQ (attributeNames (*document),
                   juce::StringArray ({ "version", "path", "name", "volume", "performance00", "numberofpadsmode",
                                        "panelmode", "robinvoicegroupparam05", "voicesvoicegroupparam05" }));
        EXPECT_EQ (document->getStringAttribute ("path"), "/kits/My Kit.kivbeat");
        EXPECT_EQ (document->getStringAttribute ("name"), "My Kit");
        EXPECT_EQ (document->getStringAttribute ("volume"), "0.5");
        EXPECT_EQ (document->getStringAttribute ("numberofpadsmode"), "2.0");
        EXPECT_EQ (document->getStringAttribute ("panelmode"), "1");
        EXPECT_EQ (document->getStringAttribute ("robinvoicegroupparam05"), "1.0");
        EXPECT_EQ (document->getStringAttribute ("voicesvoicegroupparam05"), "4.0");

        const auto& midiMap = child (*document, "midimap");
        // Entries come out by ascending controller number: controller 1 comes first although it
        // was set after 7.
        ASSERT_EQ (midiMap.getNumChildElements(), 2);
        EXPECT_EQ (midiMap.getChildElement (0)->getStringAttribute ("param"), "filtercutoffmap0000");
        EXPECT_EQ (midiMap.getChildElement (0)->getStringAttribute ("controllernumber"), "1");
        EXPECT_EQ (midiMap.getChildElement (1)->getStringAttribute ("param"), "volume");
        EXPECT_EQ (midiMap.getChildElement (1)->getStringAttribute ("controllernumber"), "7");
        EXPECT_EQ (attributeNames (*midiMap.getChildElement (0)), juce::StringArray ({ "param", "controllernumber" }));
    }

    TEST_F (KitDocumentWriter, EqBandsWithCrossedFlagsAndUnusedBandsEmpty)
    {
        // Band 0 is put in use with every field set; band 1 gets settings but is never enabled.
        auto& bands = kit.sampler.getMapping (1, 0).eqBands;
        auto& used = bands.getReference (0);
        used.displayRange = 12.0f;
        used.setType (EqSetting::highShelf);
        used.setQ (2.0f);
        used.setGain (-6.0f);
        used.setFrequency (250.0f);
        used.setSlope (2);
        used.setChannelMode (EqSetting::side);
        used.setEnabled (true);
        used.setOn (false);

        auto& unused = bands.getReference (1);
        unused.setType (EqSetting::notch);
        unused.setGain (12.0f);
        unused.setOn (true);

        const auto element = writePad (1);
        const auto& eq = child (mappingOf (*element, 0), "parametriceq");
        const auto& band = *eq.getChildElement (0);

        // The visible range is taken from band 0's displayRange.
        EXPECT_EQ (eq.getStringAttribute ("visibledecibelrange"), "12.0");
        // The model's enabled flag is written as "on" and its on flag as "enabled". highShelf and
        // side appear as the integers 3 and 4.
        EXPECT_EQ (attributeNames (band), juce::StringArray ({ "type", "q", "gain", "frequency", "dboctave", "mode", "on", "enabled" }));
        EXPECT_EQ (band.getStringAttribute ("type"), "3");
        EXPECT_EQ (band.getStringAttribute ("q"), "2.0");
        EXPECT_EQ (band.getStringAttribute ("gain"), "-6.0");
        EXPECT_EQ (band.getStringAttribute ("frequency"), "250.0");
        EXPECT_EQ (band.getStringAttribute ("dboctave"), "2");
        EXPECT_EQ (band.getStringAttribute ("mode"), "4");
        EXPECT_EQ (band.getStringAttribute ("on"), "1");      // the band is in use
        EXPECT_EQ (band.getStringAttribute ("enabled"), "0"); // the band is switched off
        // Band 1 had type, gain and on set but was never enabled, so it is written bare.
        EXPECT_EQ (eq.getChildElement (1)->getNumAttributes(), 0);
    }

    TEST_F (KitDocumentWriter, MappingWithoutBandsHasNoEqElement)
    {
        // With the band list emptied there is nothing to write, and the whole parametriceq child
        // is dropped.
        kit.sampler.getMapping (1, 2).eqBands.clear();

        EXPECT_EQ (mappingOf (*writePad (1), 2).getChildByName ("parametriceq"), nullptr);
    }

    TEST_F (KitDocumentWriter, SlicesAndSplinePointsInListOrder)
    {
        auto& mapping = kit.sampler.getMapping (0, 1);
        // The duplicate 0.5 is kept, so three points are written in list order.
        mapping.slicePoints.addArray ({ 0.25f, 0.5f, 0.5f });

        SplinePoint middle;
        middle.x = 0.4f;
        middle.y = 0.9f;
        middle.leftHandleX = 0.3f;
        middle.leftHandleY = 0.8f;
        middle.rightHandleX = 0.5f;
        middle.rightHandleY = 1.0f;
        mapping.envelope.addPoint (middle);
        // Sorting places the new point between the default start and end, so it is written at
        // index 1.
        mapping.envelope.sortPoints();

        const auto pad = writePad (0);
        const auto& element = mappingOf (*pad, 1);
        const auto& slices = child (element, "slicepoints");
        const auto& spline = child (element, "splinePoints");

        ASSERT_EQ (slices.getNumChildElements(), 3);
        EXPECT_EQ (slices.getChildElement (0)->getTagName(), "point");
        EXPECT_EQ (slices.getChildElement (0)->getStringAttribute ("value"), "0.25");
        EXPECT_EQ (slices.getChildElement (2)->getStringAttribute ("value"), "0.5");

        ASSERT_EQ (spline.getNumChildElements(), 3);
        EXPECT_EQ (spline.getChildElement (0)->getStringAttribute ("isStartPoint"), "1");
        // 0.4f widened to double is 0.4000000059604645.
        EXPECT_EQ (spline.getChildElement (1)->getStringAttribute ("centerPointX"), "0.4000000059604645");
        EXPECT_EQ (spline.getChildElement (1)->getStringAttribute ("controlPointRightY"), "1.0");
        EXPECT_EQ (spline.getChildElement (2)->getStringAttribute ("isEndPoint"), "1");
    }

    //==============================================================================
    struct SamplePathCase
    {
        const char* stored;
        const char* target;
        const char* sampleDirectory;
        const char* expectedPath;
        const char* expectedRelative;
    };

    TEST (KitDocumentSamplePaths, RelativeToTheDocumentAndToTheSampleDirectory)
    {
        // The columns are the stored path, the target document, the sample directory, then the
        // expected path and pathrelative. path is relative to the target's folder and pathrelative
        // to the sample directory. For example, /music/Drums/k.wav with target /kits/A.kivbeat
        // gives ../music/Drums/k.wav and Drums/k.wav.
        const SamplePathCase cases[] = {
            // The plug-in state has no file: the path stays absolute.
            { "/kits/Samples/x.wav", "", "/music", "/kits/Samples/x.wav", "../kits/Samples/x.wav" },
            { "/kits/Samples/x.wav", "/kits/A.kivbeat", "/music", "Samples/x.wav", "../kits/Samples/x.wav" },
            { "/other/x.wav", "/kits/A.kivbeat", "/music", "../other/x.wav", "../other/x.wav" },
            { "/music/Drums/k.wav", "/kits/A.kivbeat", "/music", "../music/Drums/k.wav", "Drums/k.wav" },
            // Folder names compare with case on this platform.
            { "/Kits/x.wav", "/kits/A.kivbeat", "/music", "../Kits/x.wav", "../Kits/x.wav" },
            // Relative paths and paths of another platform are kept as they stand.
            { "Samples/x.wav", "/kits/A.kivbeat", "/music", "Samples/x.wav", "Samples/x.wav" },
            { "C:\\Old\\x.wav", "/kits/A.kivbeat", "/music", "C:\\Old\\x.wav", "C:\\Old\\x.wav" },
            // A sample directory that names no folder leaves the relative form absolute.
            { "/kits/x.wav", "/kits/A.kivbeat", "not a folder", "x.wav", "/kits/x.wav" },
            { "", "/kits/A.kivbeat", "/music", "", "" },
        };

        // One kit serves every case because each case overwrites mapping 3 of pad 0 before
        // writing.
        KitModel kit;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.stored) + " -> " + c.target);
            // A new Settings per case, so the writer sees that case's sample directory.
            Settings settings (c.sampleDirectory);
            kit.params.setSamplePath (0, 3, c.stored, false, true, false, false);

            const auto element = KivKitDocumentWriter (kit.params, kit.sampler, settings.store).createPadXml (0, c.target);
            const auto& mapping = mappingOf (*element, 3);

            EXPECT_EQ (mapping.getStringAttribute ("path"), c.expectedPath);
            EXPECT_EQ (mapping.getStringAttribute ("pathrelative"), c.expectedRelative);
        }
    }

    TEST (KitDocumentSamplePaths, StoredPathIsReadFromTheHostState)
    {
        juce::ValueTree state ("KIV-Beat");

        // The property name joins the two-digit pad and mapping numbers: pathmap0205 for pad 2,
        // mapping 5. A missing property gives an empty string.
        EXPECT_EQ (KivKitDocumentWriter::getStoredSamplePath (state, 2, 5), "");

        state.setProperty ("pathmap0205", "not a sample path object", nullptr);
        // A property that holds something other than a KivSamplePath object is read as no path.
        EXPECT_EQ (KivKitDocumentWriter::getStoredSamplePath (state, 2, 5), "");

        state.setProperty ("pathmap0205", juce::var (new KivSamplePath ("/a/b.wav")), nullptr);
        EXPECT_EQ (KivKitDocumentWriter::getStoredSamplePath (state, 2, 5), "/a/b.wav");
    }

    TEST (KitDocumentFormatOrder, StemListsCoverEveryParameterOnce)
    {
        const auto& padStems = KivKitDocumentFormat::padParameterStems();
        const auto& mappingStems = KivKitDocumentFormat::mappingParameterStems();

        // The mapping list must be as long as the catalogue's mapping rows. In the check below,
        // path is skipped because a mapping's path is written through its path and pathrelative
        // attributes.
        EXPECT_EQ (padStems.size(), 32);
        EXPECT_EQ (mappingStems.size(), (int) KivFieldCatalogue::mappingRows().size());

        // Each list has exactly as many entries as there are parameters, and holds every one.
        for (const auto& stem : KivConstants::mappingStems())
            if (stem != "path")
                EXPECT_TRUE (mappingStems.contains (stem)) << stem;

        for (const auto& stem : KivConstants::padStems())
            EXPECT_TRUE (padStems.contains (stem)) << stem;

        // matrix5destination coming before matrix0intensity shows that the order does not group
        // the matrix entries slot by slot.
        EXPECT_LT (mappingStems.indexOf ("matrix5destination"), mappingStems.indexOf ("matrix0intensity"));
    }
}
