/*
 * Checks what SfzImporter builds from SFZ text, using one SfzKit shared by the whole suite and a
 * fresh scratch folder of WAV samples per test. Three parameterised tables drive most of it:
 * ImportCase compares the resulting normalised parameters and sample paths, UnusedCase compares
 * the single notice listing samples that could not be used, and HoldCase counts the sampler holds
 * an import takes and releases through HoldCountingSampler. importFile only reads the file and
 * posts its work, so every check first runs the message loop with ActionMessageLog::deliverPending
 * until the posted steps are done. Other tests cover non-SFZ inputs, random bytes, tune splitting,
 * step ordering, cancelling and a newer import taking over.
 */
#include "model/KivKitShape.h"
#include "processor/sfz/SfzImporter.h"
#include "processor/sfz/SfzRegionWriter.h"

#include "model/KivConstants.h"
#include "model/samples/KivSampleFileCheck.h"
#include "support/ActionMessageLog.h"
#include "support/HoldCountingSampler.h"
#include "support/KivUndecodableKit.h"
#include "support/SfzKit.h"
#include "support/SfzPausedCancel.h"
#include "support/StrayByteNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace
{
    using namespace KivConstants;

    // Every sample written has this many frames, so frame opcodes read back as fractions of 4000:
    // loop_start=1000 becomes 0.25 and loop_end=3000 becomes 0.75.
    constexpr int sampleFrames = 4000;

    // Checks of the kit after an import. Parameter values are normalised.
    struct Check
    {
        // Selects what verify compares: a mapping parameter, a pad parameter, the stored and live
        // sample path of one slot, or a pad's mapping count.
        enum class Kind { mapping, pad, path, count };

        Kind kind;
        juce::String stem;
        int pad = 0;
        int mapping = 0;
        // The expected normalised value; for Kind::count it carries the expected mapping count,
        // which verify casts back to int.
        float value = 0.0f;
        juce::String path;   // relative to the scratch folder; empty: no sample
    };

    Check mappingIs (const juce::String& stem, int pad, int mapping, float value) { return { Check::Kind::mapping, stem, pad, mapping, value, {} }; }
    Check padIs (const juce::String& stem, int pad, float value)                  { return { Check::Kind::pad, stem, pad, 0, value, {} }; }
    Check pathIs (int pad, int mapping, const juce::String& path)                  { return { Check::Kind::path, {}, pad, mapping, 0.0f, path }; }
    // The count travels as a float in value, since Check has no int field for it.
    Check countIs (int pad, int count)                                            { return { Check::Kind::count, {}, pad, 0, (float) count, {} }; }

    // Converts a MIDI velocity to a normalised value, so velocity (64) is 64 / 127, about 0.504.
    float velocity (int v) { return (float) v / 127.0f; }

    // Fixture for every SFZ import test: a suite-wide kit that is reset before each test, and a
    // scratch folder under a new Uuid per test that is deleted afterwards.
    class SfzImport : public ::testing::Test
    {
    protected:
        // The kit is built once per suite; tests start from kit->reset(), not from a new kit.
        static void SetUpTestSuite() { kit = std::make_unique<SfzKit>(); }
        static void TearDownTestSuite() { kit.reset(); }

        void SetUp() override
        {
            // Reset runs before each test, so pad keys, locks and paths set by a case's prepare do
            // not leak into the next case.
            kit->reset();
            root.createDirectory();

            // These are the names the tables use; shared/drums/kick.wav is what
            // default_path=../shared/ reaches from an SFZ stored in inst/.
            for (auto name : { "inst/kick.wav", "inst/snare.wav", "inst/hat.wav", "inst/My Kick.wav", "shared/drums/kick.wav" })
                writeSample (root.getChildFile (name));

            // A folder and a FIFO with sample names, so the tables can show that only regular
            // files are taken; mkfifo returns 0 on success.
            root.getChildFile ("inst/folder.wav").createDirectory();
            ASSERT_EQ (mkfifo (root.getChildFile ("inst/fifo.wav").getFullPathName().toRawUTF8(), 0600), 0);
        }

        void TearDown() override
        {
            // Runs any steps still posted before the folder goes, so none of them runs later
            // against deleted files or another test's kit.
            ActionMessageLog::deliverPending();
            root.deleteRecursively();
        }

        static void writeSample (const juce::File& file)
        {
            file.getParentDirectory().createDirectory();
            juce::WavAudioFormat wav;
            // One channel of tones, sampleFrames frames long, 44.1 kHz, 16-bit.
            ASSERT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeTones (1, sampleFrames, 44100.0), 44100.0, 16));
        }

        // The default name places the SFZ in inst/, so a bare sample=kick.wav resolves to
        // inst/kick.wav.
        juce::File writeSfz (const juce::String& text, const juce::String& name = "inst/kit.sfz") const
        {
            auto file = root.getChildFile (name);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (text);
            return file;
        }

        // Imports the text as an SFZ file and runs the message loop until the last step is done.
        void import (const juce::String& text)
        {
            // The importer is local and outlives deliverPending, so all its steps have run before
            // it is destroyed.
            SfzImporter importer (kit->params, kit->sampler);
            // wasOk only means the file was read and its steps were posted; it says nothing about
            // whether the samples were usable.
            ASSERT_TRUE (importer.importFile (writeSfz (text)).wasOk());
            ActionMessageLog::deliverPending();
        }

        juce::String fullPath (const juce::String& relative) const
        {
            // An empty relative path means "no sample" and must compare as an empty string, not as
            // the root folder's path.
            return relative.isEmpty() ? juce::String() : root.getChildFile (relative).getFullPathName();
        }

        void verify (const Check& check)
        {
            // Mapping and pad values are compared to within 1e-4 because they go through
            // normalised float parameters.
            switch (check.kind)
            {
                case Check::Kind::mapping:
                    EXPECT_NEAR (kit->mappingValue (check.stem, check.pad, check.mapping), check.value, 1.0e-4f)
                        << check.stem << " of pad " << check.pad << " mapping " << check.mapping;
                    break;
                case Check::Kind::pad:
                    EXPECT_NEAR (kit->padValue (check.stem, check.pad), check.value, 1.0e-4f) << check.stem << " of pad " << check.pad;
                    break;
                case Check::Kind::path:
                    // A path is checked twice, in the stored parameters and in the sampler's live
                    // mapping, so an import that updates only one fails.
                    EXPECT_EQ (kit->storedPath (check.pad, check.mapping), fullPath (check.path)) << "pad " << check.pad << " mapping " << check.mapping;
                    EXPECT_EQ (kit->livePath (check.pad, check.mapping), fullPath (check.path)) << "pad " << check.pad << " mapping " << check.mapping;
                    break;
                case Check::Kind::count:
                    // numMappings is atomic, so it is read with load.
                    EXPECT_EQ (kit->sampler.getPad (check.pad).numMappings.load(), (int) check.value) << "pad " << check.pad;
                    break;
            }
        }

        // Static, so it is shared by the fixture and every table derived from it.
        static std::unique_ptr<SfzKit> kit;
        // A new Uuid per fixture instance keeps concurrent or repeated runs out of one another's
        // folders.
        const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getChildFile ("kivbeat-sfz-" + juce::Uuid().toString());
    };

    std::unique_ptr<SfzKit> SfzImport::kit;

    //==============================================================================
    struct ImportCase
    {
        // Becomes the gtest test name through the naming lambda, so it must be a valid identifier.
        const char* name;
        juce::String sfz;
        std::vector<Check> checks;
        // Optional setup run on the kit before the import, such as moving a pad to another key,
        // locking it or filling its slots.
        std::function<void (SfzKit&)> prepare = {};
    };

    class SfzImportTable : public SfzImport,
                           public ::testing::WithParamInterface<ImportCase> {};

    TEST_P (SfzImportTable, BuildsTheKitTheInstrumentDescribes)
    {
        const auto& c = GetParam();

        // Runs after SetUp's reset, so only this case's preparation is in place when the import
        // starts.
        if (c.prepare)
            c.prepare (*kit);

        import (c.sfz);

        for (const auto& check : c.checks)
            verify (check);
    }

    // Repeats region once per index, replacing each '#' with the index: regions (2,
    // "sample=gone#.wav") produces gone0.wav and then gone1.wav, one per line.
    juce::String regions (int count, const juce::String& region)
    {
        juce::String text;
        for (int i = 0; i < count; ++i)
            text << region.replace ("#", juce::String (i)) << "\n";
        return text;
    }

    // Reading the table: key 36 (c1) lands on pad 0 and each key above it on the next pad, so C4
    // goes to pad 36; 0.5 is neutral volume, pan and tune; volume=-6 gives 0.5 * exp (-0.3) while
    // volume=3 stays at 0.5; pan=50 gives 0.75.
    INSTANTIATE_TEST_SUITE_P (Table, SfzImportTable, ::testing::Values (
        ImportCase { "KeyByNumber", "<region> sample=kick.wav key=36",
                     { pathIs (0, 0, "inst/kick.wav"), pathIs (0, 1, ""), countIs (0, 1),
                       mappingIs (MappingStem::velocityIntensity, 0, 0, 0.0f),
                       mappingIs (MappingStem::velocityStart, 0, 0, 0.0f), mappingIs (MappingStem::velocityEnd, 0, 0, 1.0f),
                       mappingIs (MappingStem::volume, 0, 0, 0.5f), mappingIs (MappingStem::pan, 0, 0, 0.5f),
                       mappingIs (MappingStem::tune, 0, 0, 0.5f), mappingIs (MappingStem::fineTune, 0, 0, 0.5f),
                       mappingIs (MappingStem::loopEnabled, 0, 0, 0.0f), padIs (PadStem::oneShot, 0, 1.0f) } },
        ImportCase { "KeyByName", "<region> sample=kick.wav key=c1\n<region> sample=snare.wav key=C4\n<region> sample=hat.wav pitch_keycenter=c#1",
                     { pathIs (0, 0, "inst/kick.wav"), pathIs (36, 0, "inst/snare.wav"), pathIs (1, 0, "inst/hat.wav") } },
        ImportCase { "KeyBeforePitchKeycenter", "<region> sample=kick.wav pitch_keycenter=40 key=36",
                     { pathIs (0, 0, "inst/kick.wav"), pathIs (4, 0, "") } },
        ImportCase { "SeveralRegionsOnOneKey", "<region> sample=kick.wav key=36\n<region> sample=snare.wav key=36\n<region> sample=hat.wav key=36",
                     { pathIs (0, 0, "inst/kick.wav"), pathIs (0, 1, "inst/snare.wav"), pathIs (0, 2, "inst/hat.wav"),
                       pathIs (0, 3, ""), countIs (0, 3) } },
        ImportCase { "VelocityRanges",
                     "<group> lovel=10 hivel=90\n<region> sample=kick.wav key=36\n<region> sample=snare.wav key=36 lovel=20\n"
                     "<group>\n<region> sample=hat.wav key=36 hivel=64",
                     { mappingIs (MappingStem::velocityStart, 0, 0, velocity (10)), mappingIs (MappingStem::velocityEnd, 0, 0, velocity (90)),
                       mappingIs (MappingStem::velocityStart, 0, 1, velocity (20)), mappingIs (MappingStem::velocityEnd, 0, 1, velocity (90)),
                       mappingIs (MappingStem::velocityStart, 0, 2, 0.0f), mappingIs (MappingStem::velocityEnd, 0, 2, velocity (64)) } },
        ImportCase { "VolumeAndPan", "<region> sample=kick.wav key=36 volume=-6 pan=-100\n<region> sample=snare.wav key=37 volume=3 pan=50",
                     { mappingIs (MappingStem::volume, 0, 0, 0.5f * std::exp (-0.3f)), mappingIs (MappingStem::pan, 0, 0, 0.0f),
                       mappingIs (MappingStem::volume, 1, 0, 0.5f), mappingIs (MappingStem::pan, 1, 0, 0.75f) } },
        ImportCase { "AbsurdLevels", "<region> sample=kick.wav key=36 volume=-1e300 pan=1e300",
                     { mappingIs (MappingStem::volume, 0, 0, 0.0f), mappingIs (MappingStem::pan, 0, 0, 1.0f) } },
        ImportCase { "LoopPoints", "<region> sample=kick.wav key=36 loop_start=1000 loop_end=3000",
                     { mappingIs (MappingStem::loopStart, 0, 0, 0.25f), mappingIs (MappingStem::loopEnd, 0, 0, 0.75f),
                       mappingIs (MappingStem::loopEnabled, 0, 0, 1.0f), padIs (PadStem::oneShot, 0, 0.0f) } },
        ImportCase { "LoopContinuous", "<region> sample=kick.wav key=36 loop_mode=loop_continuous loop_start=1000 loop_end=3000",
                     { mappingIs (MappingStem::loopStart, 0, 0, 0.25f), mappingIs (MappingStem::loopEnabled, 0, 0, 1.0f),
                       padIs (PadStem::oneShot, 0, 0.0f) } },
        ImportCase { "OneShot", "<region> sample=kick.wav key=36 loop_mode=one_shot loop_start=1000 loop_end=3000",
                     { padIs (PadStem::oneShot, 0, 1.0f), mappingIs (MappingStem::loopEnabled, 0, 0, 0.0f),
                       mappingIs (MappingStem::loopStart, 0, 0, 0.0f), mappingIs (MappingStem::loopEnd, 0, 0, 1.0f) },
                     [] (SfzKit& k) { k.params.getParameter (makePadParameterId (PadStem::oneShot, 0))->setValueNotifyingHost (0.0f); } },
        ImportCase { "NoLoopSetsNothing", "<region> sample=kick.wav key=36 loop_mode=no_loop loop_start=1000 loop_end=3000",
                     { padIs (PadStem::oneShot, 0, 0.0f), mappingIs (MappingStem::loopEnabled, 0, 0, 0.0f),
                       mappingIs (MappingStem::loopStart, 0, 0, 0.0f), mappingIs (MappingStem::loopEnd, 0, 0, 1.0f) },
                     [] (SfzKit& k) { k.params.getParameter (makePadParameterId (PadStem::oneShot, 0))->setValueNotifyingHost (0.0f); } },
        ImportCase { "NegativeLoopStartSetsNoLoop", "<region> sample=kick.wav key=36 loop_start=-5 loop_end=3000",
                     { mappingIs (MappingStem::loopEnabled, 0, 0, 0.0f), mappingIs (MappingStem::loopEnd, 0, 0, 1.0f) } },
        ImportCase { "LoopPointsAreHeldInsideTheSample", "<region> sample=kick.wav key=36 loop_start=0 loop_end=99999999999999999999",
                     { mappingIs (MappingStem::loopStart, 0, 0, 0.0f), mappingIs (MappingStem::loopEnd, 0, 0, 1.0f),
                       mappingIs (MappingStem::loopEnabled, 0, 0, 1.0f) } },
        ImportCase { "OffsetAndEnd", "<region> sample=kick.wav key=36 offset=1000 end=3000",
                     { mappingIs (MappingStem::start, 0, 0, 0.25f), mappingIs (MappingStem::end, 0, 0, 0.75f) } },
        ImportCase { "AbsurdOffsetAndEnd", "<region> sample=kick.wav key=36 offset=99999999999999999999999 end=-7",
                     { mappingIs (MappingStem::start, 0, 0, 1.0f), mappingIs (MappingStem::end, 0, 0, 0.0f) } },
        ImportCase { "DefaultPath", "<control> default_path=../shared/\n<region> sample=drums/kick.wav key=36",
                     { pathIs (0, 0, "shared/drums/kick.wav") } },
        ImportCase { "BackslashSeparators", "<control> default_path=..\\shared\\\n<region> sample=drums\\kick.wav key=36",
                     { pathIs (0, 0, "shared/drums/kick.wav") } },
        ImportCase { "SampleNameWithBlanks", "<region> sample=My Kick.wav key=36 lovel=5",
                     { pathIs (0, 0, "inst/My Kick.wav"), mappingIs (MappingStem::velocityStart, 0, 0, velocity (5)) } },
        ImportCase { "Comments", "// <region> sample=snare.wav key=36\n<region> sample=kick.wav key=36 // key=40 volume=-60\n",
                     { pathIs (0, 0, "inst/kick.wav"), pathIs (0, 1, ""), pathIs (4, 0, ""), mappingIs (MappingStem::volume, 0, 0, 0.5f) } },
        ImportCase { "UnknownOpcodesAndHeaders",
                     "<global> volume=-20\n<curve> key=36 sample=snare.wav\n"
                     "<region> sample=kick.wav key=36 amp_veltrack=50 cutoff=300 fil_type=lpf_2p\n<master> key=37",
                     { pathIs (0, 0, "inst/kick.wav"), pathIs (0, 1, ""), pathIs (1, 0, ""), countIs (0, 1),
                       mappingIs (MappingStem::volume, 0, 0, 0.5f) } },
        ImportCase { "HeaderWithCapitalLetterIsDropped", "<Region> sample=kick.wav key=36\n<region> sample=snare.wav key=37",
                     { pathIs (0, 0, ""), pathIs (1, 0, "inst/snare.wav") } },
        ImportCase { "LokeyAloneIsNoKey", "<region> sample=kick.wav lokey=36 hikey=40",
                     { pathIs (0, 0, ""), pathIs (4, 0, "") } },
        ImportCase { "KeyWithoutPad", "<region> sample=kick.wav key=20\n<region> sample=kick.wav key=200",
                     { pathIs (0, 0, ""), countIs (0, 1) } },
        ImportCase { "MissingSampleLeavesNoTrace", "<region> sample=gone.wav key=36 tune=1200 volume=-20 lovel=50\n<region> sample=kick.wav key=36",
                     { pathIs (0, 0, "inst/kick.wav"), pathIs (0, 1, ""), countIs (0, 1),
                       mappingIs (MappingStem::tune, 0, 0, 0.5f), mappingIs (MappingStem::volume, 0, 0, 0.5f),
                       mappingIs (MappingStem::velocityStart, 0, 0, 0.0f) } },
        ImportCase { "MissingSamplesNeverRaiseTheMappingCount", regions (10, "<region> sample=gone#.wav key=36") + "<region> sample=kick.wav key=36",
                     { pathIs (0, 0, "inst/kick.wav"), pathIs (0, 1, ""), countIs (0, 1) } },
        ImportCase { "NinthRegionOnAKeyIsDropped", regions (9, "<region> sample=kick.wav key=36 lovel=#"),
                     { countIs (0, 8), pathIs (0, 7, "inst/kick.wav"), mappingIs (MappingStem::velocityStart, 0, 7, velocity (7)),
                       pathIs (1, 0, "") } },
        ImportCase { "OnlyRegularFilesAreSamples",
                     "<region> sample=folder.wav key=36\n<region> sample=fifo.wav key=36\n<region> sample=. key=36\n"
                     "<region> sample= key=36\n<region> key=36\n<region> sample=kick.wav key=36",
                     { pathIs (0, 0, "inst/kick.wav"), pathIs (0, 1, ""), countIs (0, 1) } },
        ImportCase { "LastPadOfANoteWins", "<region> sample=kick.wav key=36\n<region> sample=snare.wav key=36",
                     { pathIs (0, 0, ""), pathIs (5, 0, "inst/kick.wav"), pathIs (5, 1, "inst/snare.wav"), countIs (5, 2) },
                     [] (SfzKit& k) { k.sampler.getPad (5).midikey = 36; } },
        ImportCase { "LockedPadsTakeNothing", "<region> sample=kick.wav key=36 tune=100\n<region> sample=snare.wav key=37",
                     { pathIs (0, 0, ""), mappingIs (MappingStem::tune, 0, 0, 0.5f), pathIs (5, 0, "inst/kick.wav"),
                       pathIs (1, 0, "inst/snare.wav") },
                     [] (SfzKit& k) { k.sampler.getPad (0).lockenabled = 1.0f; k.sampler.getPad (5).midikey = 36; } },
        ImportCase { "FullPadsPassTheRegionOn", "<region> sample=kick.wav key=36",
                     { pathIs (0, 0, "inst/kick.wav"), countIs (0, 1), countIs (5, 1) },
                     [] (SfzKit& k) {
                         // Pad 5 now shares key 36 with pad 0, and each of its slots holds a path,
                         // so it has no room; the region goes to pad 0 and pad 5 keeps a count of
                         // 1.
                         k.sampler.getPad (5).midikey = 36;
                         // Fills every slot up to mappingsPerPad, so no free slot is left on pad
                         // 5.
                         for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
                             k.sampler.getMapping (5, m).path = "taken";
                     } }),
        [] (const auto& info) { return std::string (info.param.name); });

    //==============================================================================
    // A region whose sample the import cannot use leaves its pad silent: the user is told of every
    // such sample as a kit load tells its samples, in one notice, each file once, in the SFZ's
    // order, and the rest of the instrument still loads. A region with no key or no pad for its key
    // is passed over without a word.
    struct Told
    {
        std::string file;   // UTF-8, relative to the scratch folder, as the notice shows it
        // The reason shown in brackets after the path, compared exactly.
        std::string why;
    };

    struct UnusedCase
    {
        const char* name;
        std::string sfz;                                     // the file's bytes
        // The files the single notice must name, in order; matched against the whole notice text.
        std::vector<Told> told;
        std::vector<Check> checks;
        // Receives the inst folder to create oddly named or undecodable files before the SFZ is
        // written.
        std::function<void (const juce::File& inst)> prepare = {};
    };

    // A playable sample under a name given as bytes.
    bool writeKickAs (const juce::File& inst, const std::string& name)
    {
        // Copies the playable kick under a raw byte name, such as a Latin-1 "é", which cannot be
        // written through a UTF-8 juce::String path.
        juce::MemoryBlock kick;
        return inst.getChildFile ("kick.wav").loadFileAsData (kick) && StrayByteNames::write (inst, name, kick);
    }

    // Both reasons are matched exactly, so changing the importer's wording breaks these cases.
    const std::string notUtf8 = "its name is not UTF-8 text and must be renamed to UTF-8 text";
    const std::string nothingThere = "nothing exists at this path";

    // Lets gtest print a failing case by its name instead of dumping the struct's bytes.
    void PrintTo (const UnusedCase& c, std::ostream* os) { *os << c.name; }

    class SfzUnusedSamples : public SfzImport,
                             public ::testing::WithParamInterface<UnusedCase> {};

    TEST_P (SfzUnusedSamples, AreToldInOneNoticeInTheInstrumentsOrder)
    {
        const auto& c = GetParam();
        // The SFZ is placed in inst/, so names in the table's text resolve against this folder.
        const auto inst = root.getChildFile ("inst");

        if (c.prepare)
            c.prepare (inst);

        const auto sfz = inst.getChildFile ("kit.sfz");
        // replaceWithData writes the case's bytes unchanged, so non-UTF-8 bytes such as \xe9 reach
        // the disk as written.
        ASSERT_TRUE (sfz.replaceWithData (c.sfz.data(), c.sfz.size()));

        // The kit and its problem list persist across tests, so only the growth after this import
        // is counted.
        const auto before = kit->processor.problemsSoFar().size();
        {
            // The scope destroys the importer only after its steps have been delivered, so the
            // notice has been posted.
            SfzImporter importer (kit->params, kit->sampler);
            ASSERT_TRUE (importer.importFile (sfz).wasOk());
            ActionMessageLog::deliverPending();
        }

        juce::StringArray lines;
        for (const auto& t : c.told)
            lines.add ("Failed to read file: " + root.getFullPathName() + "/" + juce::String::fromUTF8 (t.file.c_str())
                       + " (" + juce::String::fromUTF8 (t.why.c_str()) + ").");

        const auto problems = kit->processor.problemsSoFar();
        // However many files fail, exactly one notice is added.
        ASSERT_EQ (problems.size(), before + 1) << "one notice";
        EXPECT_EQ (problems.back().title, KivSampleFileCheck::refusedTitle);
        EXPECT_EQ (problems.back().text, lines.joinIntoString ("\n"));

        for (const auto& check : c.checks)
            verify (check);
    }

    // Notable cases: for a folder that is not UTF-8, the region before <control> still resolves in
    // inst/ and reaches pad 2; a Latin-1 "café" finds its UTF-8 twin on disk; gone.wav is named
    // once though used twice, regions with no key or no pad are not named, and a.wav is named even
    // though snare.wav then takes key 39.
    INSTANTIATE_TEST_SUITE_P (Table, SfzUnusedSamples, ::testing::Values (
        UnusedCase { "AMissingSample", "<region> sample=gone.wav key=36\n<region> sample=kick.wav key=36",
                     { { "inst/gone.wav", nothingThere } },
                     { pathIs (0, 0, "inst/kick.wav"), pathIs (0, 1, ""), countIs (0, 1) } },
        UnusedCase { "ANameThatIsNotUtf8NamedInLatin1Text", "<region> sample=caf\xe9 noir.wav key=36\n<region> sample=kick.wav key=37",
                     { { "inst/caf\xc3\xa9 noir.wav", notUtf8 } },
                     { pathIs (0, 0, ""), pathIs (1, 0, "inst/kick.wav") },
                     [] (const juce::File& inst) { ASSERT_TRUE (writeKickAs (inst, "caf\xe9 noir.wav")); } },
        UnusedCase { "ANameThatIsNotUtf8NamedInUtf8Text", "<region> sample=caf\xc3\xa9 noir.wav key=36\n<region> sample=kick.wav key=37",
                     { { "inst/caf\xc3\xa9 noir.wav", notUtf8 } },
                     { pathIs (0, 0, ""), pathIs (1, 0, "inst/kick.wav") },
                     [] (const juce::File& inst) { ASSERT_TRUE (writeKickAs (inst, "caf\xe9 noir.wav")); } },
        UnusedCase { "AFolderThatIsNotUtf8",
                     "<region> sample=kick.wav key=38\n<control> default_path=D\xe9mo/\n<region> sample=kick.wav key=36\n"
                     "<region> sample=snare.wav key=37",
                     { { "inst/D\xc3\xa9mo/kick.wav", "the name of its folder \"D\xc3\xa9mo\" is not UTF-8 text and must be renamed to UTF-8 text" },
                       { "inst/D\xc3\xa9mo/snare.wav", nothingThere } },
                     { pathIs (2, 0, "inst/kick.wav"), pathIs (0, 0, ""), pathIs (1, 0, "") },
                     [] (const juce::File& inst) {
                         // Creates the folder under its Latin-1 byte name, so no UTF-8 path can
                         // reach it.
                         ASSERT_TRUE (StrayByteNames::makeFolder (inst, "D\xe9mo"));
                         // Puts a real sample inside it, so the refusal is caused by the folder's
                         // name, not by a missing file.
                         ASSERT_TRUE (writeKickAs (inst, "D\xe9mo/kick.wav"));
                     } },
        UnusedCase { "ALatin1NameBesideItsUtf8TwinLoadsTheTwin",
                     "<region> sample=caf\xe9.wav key=36\n<region> sample=\xe0 la carte.wav key=37",
                     { { "inst/\xc3\xa0 la carte.wav", notUtf8 } },
                     { pathIs (0, 0, juce::String::fromUTF8 ("inst/caf\xc3\xa9.wav")), pathIs (1, 0, "") },
                     [] (const juce::File& inst) {
                         // The UTF-8 twin: the Latin-1 name in the text must resolve to this file.
                         ASSERT_TRUE (inst.getChildFile ("kick.wav").copyFileTo (inst.getChildFile (juce::String::fromUTF8 ("caf\xc3\xa9.wav"))));
                         // This name exists on disk only as Latin-1 bytes, so it has no twin and
                         // is named with notUtf8.
                         ASSERT_TRUE (writeKickAs (inst, "\xe0 la carte.wav"));
                     } },
        UnusedCase { "FilesThatAreNoSamples",
                     "<region> sample=empty.wav key=36\n<region> sample=folder.wav key=36\n<region> sample=fifo.wav key=36\n"
                     "<region> sample=noise.wav key=36\n<region> sample=loop.m4a key=36\n<region> sample=garbled.kivwav key=36\n"
                     "<region> sample=silence.wav key=36\n<region> sample=kick.wav key=36",
                     { { "inst/empty.wav", "the file is empty" }, { "inst/folder.wav", "it is a folder" },
                       { "inst/fifo.wav", "it is not a regular file but a FIFO, a device or a socket" },
                       { "inst/noise.wav", KivUndecodableKit::samples()[0].why }, { "inst/loop.m4a", KivUndecodableKit::samples()[1].why },
                       { "inst/garbled.kivwav", KivUndecodableKit::samples()[2].why }, { "inst/silence.wav", KivUndecodableKit::samples()[3].why } },
                     { pathIs (0, 0, "inst/kick.wav"), pathIs (0, 1, ""), countIs (0, 1) },
                     [] (const juce::File& inst) {
                         // A zero-byte file, which is reported as "the file is empty".
                         ASSERT_TRUE (inst.getChildFile ("empty.wav").create());
                         // Writes each undecodable sample under its fileName; the table refers to
                         // them by index 0 to 3, so this order matters.
                         for (const auto& sample : KivUndecodableKit::samples())
                             ASSERT_TRUE (KivUndecodableKit::write (inst.getChildFile (sample.fileName), sample.kind));
                     } },
        UnusedCase { "EachOnceAndOnlyThoseThatHadAPlace",
                     "<region> sample=gone.wav key=36\n<region> sample=kick.wav key=36\n<region> sample=b.wav key=37\n"
                     "<region> sample=gone.wav key=38\n<region> sample=nokey.wav lokey=40\n<region> sample=nopad.wav key=20\n"
                     "<region> sample=a.wav key=39\n<region> sample=snare.wav key=39",
                     { { "inst/gone.wav", nothingThere }, { "inst/b.wav", nothingThere }, { "inst/a.wav", nothingThere } },
                     { pathIs (0, 0, "inst/kick.wav"), pathIs (3, 0, "inst/snare.wav"), pathIs (1, 0, ""), pathIs (2, 0, "") } }),
        [] (const auto& info) { return std::string (info.param.name); });

    //==============================================================================
    // The cents of a region, as the voice sounds "tune" (whole semitones) and "finetune" together.
    float soundedCents (SfzKit& k, int pad, int mapping)
    {
        // Maps tune 0..1 to -48..+48 semitones, rounded to a whole step, and fineTune 0..1 to
        // -50..+50 cents around 0.5; tune 1.0 with fineTune 1.0 gives 4800 + 50 = 4850 cents.
        const auto tune = k.mappingValue (MappingStem::tune, pad, mapping);
        const auto fineTune = k.mappingValue (MappingStem::fineTune, pad, mapping);
        return 100.0f * (std::nearbyint (96.0f * tune - 48.0f) + fineTune - 0.5f);
    }

    TEST_F (SfzImport, TuneInCentsSoundsAsWritten)
    {
        // ±4850 is the reachable range, so 99999 and -99999 are expected to clamp to its ends.
        const std::vector<std::pair<const char*, float>> cases {
            { "50", 50.0f }, { "-50", -50.0f }, { "1", 1.0f }, { "99", 99.0f }, { "100", 100.0f }, { "150", 150.0f },
            { "-1234", -1234.0f }, { "4850", 4850.0f }, { "99999", 4850.0f }, { "-99999", -4850.0f }, { "0", 0.0f } };

        juce::String sfz;
        // Case i goes on key 36 + i, so pad i holds it; up to 11 keys.
        for (size_t i = 0; i < cases.size(); ++i)
            sfz << "<region> sample=kick.wav key=" << (int) (36 + i) << " tune=" << cases[i].first << "\n";

        import (sfz);

        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_NEAR (soundedCents (*kit, (int) i, 0), cases[i].second, 0.05f) << "tune=" << cases[i].first;
    }

    TEST (SfzTune, SemitonesAndRestStayInsideTheirParameters)
    {
        // The sweep runs beyond ±4850 to check that out-of-range cents clamp and never push either
        // value outside 0..1.
        for (double cents = -6000.0; cents <= 6000.0; cents += 12.5)
        {
            const auto [tune, fineTune] = SfzRegionWriter::tuneValuesFor (cents);
            EXPECT_GE (tune, 0.0f);
            EXPECT_LE (tune, 1.0f);
            EXPECT_GE (fineTune, 0.0f);
            EXPECT_LE (fineTune, 1.0f);
            // The same combination soundedCents uses, so the writer and the voice agree on how
            // cents split into semitones and the rest.
            EXPECT_NEAR (std::nearbyint (96.0f * tune - 48.0f) * 100.0f + (fineTune - 0.5f) * 100.0f,
                         juce::jlimit (-4850.0, 4850.0, cents), 0.01) << cents;
        }
    }

    //==============================================================================
    bool kitIsUntouched (SfzKit& k)
    {
        // A kit is untouched when every slot's stored path and live path are both empty.
        for (int p = 0; p < KivKitShape::numPads; ++p)
            for (int m = 0; m < KivKitShape::mappingsPerPad; ++m)
                if (k.storedPath (p, m).isNotEmpty() || k.livePath (p, m).isNotEmpty())
                    return false;

        return true;
    }

    TEST_F (SfzImport, FilesThatAreNoSfzTextFailClearlyAndPostNothing)
    {
        SfzImporter importer (kit->params, kit->sampler);

        // Four inputs that cannot be SFZ text: a folder, a FIFO, a missing file, and a file one
        // byte over maxFileBytes.
        const auto folder = root.getChildFile ("inst/folder.wav");
        const auto fifo = root.getChildFile ("inst/fifo.wav");
        const auto missing = root.getChildFile ("inst/none.sfz");
        const auto large = writeSfz ("<region> sample=kick.wav key=36", "inst/large.sfz");
        // resize_file extends the valid text with zero bytes, so only its size rules it out.
        std::filesystem::resize_file (large.getFullPathName().toStdString(), (std::uintmax_t) SfzImporter::maxFileBytes + 1);

        for (const auto& file : { folder, fifo, missing, large })
        {
            const auto result = importer.importFile (file);
            EXPECT_TRUE (result.failed()) << file.getFullPathName();
            // The message must include the file's full path, so the user can tell which file
            // failed.
            EXPECT_TRUE (result.getErrorMessage().contains (file.getFullPathName())) << result.getErrorMessage();
        }

        // Runs the queue to show that a failed import posted no steps.
        ActionMessageLog::deliverPending();
        EXPECT_TRUE (kitIsUntouched (*kit));
    }

    TEST_F (SfzImport, DamagedTextImportsWhatItCanAndNeverMore)
    {
        // A fixed seed makes the same twenty inputs on every run.
        juce::Random random (20240611);

        for (int round = 0; round < 20; ++round)
        {
            // nextInt ({ 1, 4000 }) yields 1 to 3999 bytes.
            juce::MemoryBlock bytes ((size_t) random.nextInt ({ 1, 4000 }));
            random.fillBitsRandomly (bytes.getData(), bytes.getSize());

            // Random bytes spiced with pieces of SFZ, so that some headers and opcodes parse.
            juce::MemoryOutputStream text;
            text.write (bytes.getData(), bytes.getSize());
            // key is 0..127, and nextInt() can be any int, so tune ranges from huge negative to
            // huge positive cents.
            text << "\n<region> sample=kick.wav key=" << random.nextInt (128) << " tune=" << random.nextInt() << "\n<group> lovel=";
            // After "lovel=", half the random bytes again, so the value opcode reads noise.
            text.write (bytes.getData(), bytes.getSize() / 2);

            const auto file = root.getChildFile ("inst/random.sfz");
            file.replaceWithData (text.getData(), text.getDataSize());

            SfzImporter importer (kit->params, kit->sampler);
            ASSERT_TRUE (importer.importFile (file).wasOk());
            ActionMessageLog::deliverPending();
        }

        // The content is random, so only the count's bounds are checked: each pad keeps between
        // one and mappingsPerPad mappings.
        for (int p = 0; p < KivKitShape::numPads; ++p)
        {
            EXPECT_GE (kit->sampler.getPad (p).numMappings.load(), 1);
            EXPECT_LE (kit->sampler.getPad (p).numMappings.load(), KivKitShape::mappingsPerPad);
        }
    }

    // Without the closing '>' neither header is read, so no region forms.
    TEST_F (SfzImport, AnUnterminatedHeaderImportsNothing)
    {
        import ("<region sample=kick.wav key=36\n<group lovel=3");
        EXPECT_TRUE (kitIsUntouched (*kit));
    }

    TEST_F (SfzImport, EachSegmentIsAStepOfItsOwn)
    {
        SfzImporter importer (kit->params, kit->sampler);
        ASSERT_TRUE (importer.importFile (writeSfz ("<region> sample=kick.wav key=36\n<region> sample=snare.wav key=37")).wasOk());
        // importFile posts its steps and returns; nothing is written until the message loop runs.
        EXPECT_TRUE (kitIsUntouched (*kit));

        // Posted after the first step, so it runs before the second, which the first step posts.
        juce::StringArray seenBetweenSteps;
        juce::MessageManager::callAsync ([&] { seenBetweenSteps.add (kit->storedPath (0, 0));
                                               seenBetweenSteps.add (kit->storedPath (1, 0)); });
        ActionMessageLog::deliverPending();

        // Between the steps only the first region is in place; the second arrives with the second
        // step.
        EXPECT_EQ (seenBetweenSteps, juce::StringArray (fullPath ("inst/kick.wav"), ""));
        EXPECT_EQ (kit->storedPath (1, 0), fullPath ("inst/snare.wav"));
    }

    TEST_F (SfzImport, StepsPostedBeforeTheImporterWentDoNothing)
    {
        {
            // Destroyed before any posted step runs, so those steps must do nothing on arrival.
            SfzImporter importer (kit->params, kit->sampler);
            ASSERT_TRUE (importer.importFile (writeSfz ("<region> sample=kick.wav key=36")).wasOk());
        }

        ActionMessageLog::deliverPending();
        EXPECT_TRUE (kitIsUntouched (*kit));
    }

    TEST_F (SfzImport, ANewImportAbandonsTheOneStillRunning)
    {
        SfzImporter importer (kit->params, kit->sampler);
        // The first SFZ has two regions and so two steps; the key 38 region on pad 2 would only
        // come with its second step.
        const auto first = writeSfz ("<region> sample=kick.wav key=36\n<region> sample=kick.wav key=38", "inst/a.sfz");
        const auto second = writeSfz ("<region> sample=snare.wav key=37", "inst/b.sfz");

        ASSERT_TRUE (importer.importFile (first).wasOk());

        // Runs between the first and the second step of the first import.
        juce::MessageManager::callAsync ([&] { EXPECT_TRUE (importer.importFile (second).wasOk()); });
        // The first step puts kick on pad 0, the newer import adds snare on pad 1, and the old
        // second step never writes pad 2.
        ActionMessageLog::deliverPending();

        EXPECT_EQ (kit->storedPath (0, 0), fullPath ("inst/kick.wav"));
        EXPECT_EQ (kit->storedPath (1, 0), fullPath ("inst/snare.wav"));
        EXPECT_EQ (kit->storedPath (2, 0), juce::String());
    }

    TEST_F (SfzImport, CancelStopsTheRemainingSteps)
    {
        SfzImporter importer (kit->params, kit->sampler);
        ASSERT_TRUE (importer.importFile (writeSfz ("<region> sample=kick.wav key=36")).wasOk());
        // Called before any step has run, so no region is written.
        importer.cancel();
        ActionMessageLog::deliverPending();

        EXPECT_TRUE (kitIsUntouched (*kit));
    }

    //==============================================================================
    // An import holds the sampler's run of loading work open from its start to its last step, so
    // that what it names is told with whatever its samples' loads find, in one notice. However it
    // ends - its last step, a cancel, a newer import taking over, its importer going - the hold
    // is let go once, never before it was taken, and never under an import still running; an
    // import that does not reach its last step tells nothing.
    enum class Crossing
    {
        // No interference: the import runs to its last step.
        none,
        cancel,
        // A second importFile on the same importer, with the newer SFZ.
        newerImport,
        // The importer is destroyed while its steps may still be posted.
        importerGone,
        // Newer import first, then the importer is destroyed.
        newerImportAndImporterGone,
        cancelOnAHostThreadWhileTheHoldIsTaken,       // the cancel comes after the import began
        cancelOnAHostThreadPausedWhileTheImportStarts // the cancel began before the import did
    };

    // atOnce acts right after importFile, before any step; betweenSteps acts from a callAsync that
    // runs after the first step; afterTheLastStep acts after the whole queue has run.
    enum class When { atOnce, betweenSteps, afterTheLastStep };

    struct HoldCase
    {
        const char* name;
        Crossing crossing;
        When when;
        std::vector<std::string> told;   // the missing files named, relative to inst/, in order
    };

    void PrintTo (const HoldCase& c, std::ostream* os) { *os << c.name; }

    class SfzImportHold : public SfzImport,
                          public ::testing::WithParamInterface<HoldCase>
    {
    protected:
        // Runs the cancel on a thread of its own, as a host restoring its state does, and
        // returns once it has ended.
        void cancelOnAnotherThread()
        {
            // Joined before returning, so the cancel has finished when the caller resumes, even
            // when the caller is the hold being taken.
            std::thread host ([this] { importer->cancel(); });
            host.join();
        }

        // Crossing::none and both host-thread crossings fall to default here; the host-thread ones
        // act through whileTakingHold or around importFile.
        void cross (Crossing crossing, const juce::File& newer)
        {
            switch (crossing)
            {
                case Crossing::cancel:       importer->cancel(); break;
                case Crossing::newerImport:  EXPECT_TRUE (importer->importFile (newer).wasOk()); break;
                case Crossing::importerGone: importer.reset(); break;
                // Applies the two crossings in order, so the importer is destroyed while the newer
                // import is still running.
                case Crossing::newerImportAndImporterGone: cross (Crossing::newerImport, newer); cross (Crossing::importerGone, newer); break;
                default:                     break;
            }
        }

        // Declared before importer, so it is built first and destroyed after it; it wraps the
        // suite's sampler.
        HoldCountingSampler counting { kit->sampler };
        // Built over counting, so every hold the importer takes, releases or hands over is
        // recorded.
        std::unique_ptr<SfzImporter> importer = std::make_unique<SfzImporter> (kit->params, counting);
    };

    TEST_P (SfzImportHold, IsLetGoOnceAndTheImportThatEndsIsToldInOneNotice)
    {
        const auto& c = GetParam();
        // gone.wav on key 36 is missing and kick.wav on key 37 loads; newer names only the missing
        // lost.wav on key 38.
        const auto first = writeSfz ("<region> sample=gone.wav key=36\n<region> sample=kick.wav key=37", "inst/a.sfz");
        const auto newer = writeSfz ("<region> sample=lost.wav key=38", "inst/b.sfz");
        // The problem list persists across tests, so only the growth is compared.
        const auto before = kit->processor.problemsSoFar().size();

        if (c.crossing == Crossing::cancelOnAHostThreadWhileTheHoldIsTaken)
            counting.whileTakingHold = [this, once = std::make_shared<std::atomic<bool>> (false)]
            {
                if (! once->exchange (true))
                    cancelOnAnotherThread();
            };

        if (c.crossing == Crossing::cancelOnAHostThreadPausedWhileTheImportStarts)
        {
            // The host's cancel is held once it has begun; the import starts meanwhile.
            SfzPausedCancel hostCancel;
            // start returns true once the cancel has begun and is paused; the import then starts
            // while that cancel is still in progress.
            const bool cancelPaused = hostCancel.start ([this] { importer->cancel(); });
            EXPECT_TRUE (cancelPaused);
            EXPECT_TRUE (importer->importFile (first).wasOk());
            // Releases the paused cancel before the ASSERT, so the host thread is never left
            // waiting when the check fails.
            hostCancel.finish();
            ASSERT_TRUE (cancelPaused);
        }
        else
        {
            ASSERT_TRUE (importer->importFile (first).wasOk());
        }

        if (c.when == When::atOnce)
            cross (c.crossing, newer);
        else if (c.when == When::betweenSteps)
            juce::MessageManager::callAsync ([&] { cross (c.crossing, newer); });   // after the first step

        ActionMessageLog::deliverPending();

        // By now every step has run, so this crossing meets an import that has already ended.
        if (c.when == When::afterTheLastStep)
            cross (c.crossing, newer);

        // Every import has ended or been abandoned: none holds the run any more, while the
        // importer may still be there; its going lets go of nothing more.
        EXPECT_EQ (counting.account().letGo, counting.account().taken) << "a hold kept after its import ended or was abandoned";
        // Destroying the importer here must release nothing more; it is a no-op where the crossing
        // already destroyed it.
        importer.reset();

        juce::StringArray lines;
        // Each missing file becomes the line the notice shows, with the "nothing exists" reason.
        for (const auto& file : c.told)
            lines.add ("Failed to read file: " + fullPath ("inst/" + juce::String (file)) + " (" + juce::String (nothingThere) + ").");

        const auto problems = kit->processor.problemsSoFar();
        // An import that is cancelled or abandoned before its last step posts no notice at all.
        ASSERT_EQ (problems.size(), before + (lines.isEmpty() ? 0 : 1)) << "one notice, or none";

        if (! lines.isEmpty())
            EXPECT_EQ (problems.back().text, lines.joinIntoString ("\n"));

        const auto account = counting.account();
        // The counts are checked again after the importer has been destroyed: at least one hold,
        // each released exactly once and never before it was taken.
        EXPECT_GE (account.taken, 1);
        EXPECT_EQ (account.letGo, account.taken) << "each hold let go once";
        EXPECT_FALSE (account.letGoBeforeTaken) << "a hold let go before it was taken";
        EXPECT_EQ (account.handedOverUnheld, 0) << "the import handed over what it names with its hold already let go";
        // The list of files is handed over while a hold is kept exactly once when a notice is
        // expected, and never otherwise.
        EXPECT_EQ (account.handedOverWhileHeld, lines.isEmpty() ? 0 : 1);
    }

    // Cancelling after the last step still names gone.wav, since the notice was already handed
    // over; a takeover names only lost.wav; an import started while a host cancel runs follows
    // that cancel and names gone.wav.
    INSTANTIATE_TEST_SUITE_P (Table, SfzImportHold, ::testing::Values (
        HoldCase { "Ended", Crossing::none, When::atOnce, { "gone.wav" } },
        HoldCase { "CancelledBeforeItsFirstStep", Crossing::cancel, When::atOnce, {} },
        HoldCase { "CancelledBetweenItsSteps", Crossing::cancel, When::betweenSteps, {} },
        HoldCase { "CancelledAfterItsLastStep", Crossing::cancel, When::afterTheLastStep, { "gone.wav" } },
        HoldCase { "TakenOverBeforeItsFirstStep", Crossing::newerImport, When::atOnce, { "lost.wav" } },
        HoldCase { "TakenOverBetweenItsSteps", Crossing::newerImport, When::betweenSteps, { "lost.wav" } },
        HoldCase { "ImporterGoneDuringTheNextImport", Crossing::newerImportAndImporterGone, When::afterTheLastStep, { "gone.wav" } },
        HoldCase { "ImporterGoneBeforeItsFirstStep", Crossing::importerGone, When::atOnce, {} },
        HoldCase { "ImporterGoneBetweenItsSteps", Crossing::importerGone, When::betweenSteps, {} },
        HoldCase { "CancelledOnAHostThreadWhileItTakesTheHold", Crossing::cancelOnAHostThreadWhileTheHoldIsTaken, When::atOnce, {} },
        HoldCase { "StartedWhileAHostThreadsCancelRuns", Crossing::cancelOnAHostThreadPausedWhileTheImportStarts, When::atOnce, { "gone.wav" } }),
        [] (const auto& info) { return std::string (info.param.name); });
}
