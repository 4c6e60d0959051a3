/*
 * Tests how KivSampleMetaDataReader turns a sample's file name and its WAV metadata into
 * loop-point and tempo updates. The first tests call the static tempoInName and findUpdates on
 * hand-built metadata. The file-based fixture then writes real WAV files into a temporary folder
 * made for each test, and all its tests share one Params built over a dummy host for the whole
 * suite. Before each test every changed parameter goes back to its default, and pending
 * ActionMessageLog messages are delivered before the folder is deleted. Findings from readMetaData
 * reach the parameters only once the message loop delivers them.
 */
#include "model/samples/KivSampleMetaDataReader.h"

#include "model/KivConstants.h"
#include "model/params/AudioProcessorDummy.h"
#include "model/params/KivParamIds.h"
#include "model/params/Params.h"
#include "support/ActionMessageLog.h"
#include "support/KivAudioFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
    using Kind = KivSampleMetaDataReader::Update::Kind;
    using namespace KivConstants;

    // Joins the updates into one line such as "start 0.25; end 0.75; " for failure messages; any
    // kind other than loopStart or loopEnd prints as tempo.
    juce::String describe (const std::vector<KivSampleMetaDataReader::Update>& updates)
    {
        juce::String text;
        for (const auto& u : updates)
            text << (u.kind == Kind::loopStart ? "start " : u.kind == Kind::loopEnd ? "end " : "tempo ") << u.value << "; ";
        return text;
    }

    //==============================================================================
    struct NameCase
    {
        const char* name;
        // A tempo of 0 means the name must yield no tempo at all.
        float tempo;   // 0: none
    };

    class TempoInName : public ::testing::TestWithParam<NameCase> {};

    // For a case that expects no tempo, the message shows what was found, or 0 if nothing was.
    TEST_P (TempoInName, IsTheFirstNumberInRange)
    {
        const auto tempo = KivSampleMetaDataReader::tempoInName (GetParam().name);

        if (GetParam().tempo == 0.0f)
            EXPECT_FALSE (tempo) << GetParam().name << " gave " << tempo.value_or (0.0f);
        else
            EXPECT_FLOAT_EQ (tempo.value_or (0.0f), GetParam().tempo) << GetParam().name;
    }

    // Per this table, a name's tempo is the first number from 30 to 480 inclusive. 2024, 2 and 12
    // are passed over, as are a number too long to hold and a lone dot. 29.9 and 480.5 give
    // nothing, while a "bpm" suffix does not stop 92.5 from being read.
    INSTANTIATE_TEST_SUITE_P (Table, TempoInName, ::testing::Values (
        NameCase { "funk 96", 96.0f },
        NameCase { "loop_2024_128", 128.0f },
        NameCase { "kick", 0.0f },
        NameCase { "loop 480", 480.0f },
        NameCase { "loop 30", 30.0f },
        NameCase { "loop 29.9", 0.0f },
        NameCase { "loop 480.5", 0.0f },
        NameCase { "pad 92.5bpm", 92.5f },
        NameCase { "take . 140", 140.0f },
        NameCase { "v2 snare 12 174", 174.0f },
        NameCase { "99999999999999999999999999 120", 120.0f },
        NameCase { "", 0.0f }));

    //==============================================================================
    TEST (SampleMetaData, LoopPointsAreFractionsOfTheLengthAndZeroIsIgnored)
    {
        // The three expected updates show that loop 1's keys are read even though NumSampleLoops
        // says 1, and that keys match whatever their case.
        juce::StringPairArray metadata;
        metadata.set ("NumSampleLoops", "1");
        metadata.set ("Loop0Start", "1000");
        metadata.set ("Loop0End", "3000");
        metadata.set ("LOOP1START", "0");
        metadata.set ("loop1end", "99999");

        // With 4000 frames, 1000 becomes 1000/4000 = 0.25 and 3000 becomes 0.75. Loop 1's start of
        // 0 gives no update, and its end of 99999, past the length, comes out as 1.0.
        const auto updates = KivSampleMetaDataReader::findUpdates (metadata, 4000, "kick");

        // The updates come in loop order: loop 0's start, loop 0's end, then loop 1's end.
        ASSERT_EQ (updates.size(), 3u) << describe (updates);
        EXPECT_EQ (updates[0].kind, Kind::loopStart);
        EXPECT_FLOAT_EQ (updates[0].value, 0.25f);
        EXPECT_EQ (updates[1].kind, Kind::loopEnd);
        EXPECT_FLOAT_EQ (updates[1].value, 0.75f);
        EXPECT_EQ (updates[2].kind, Kind::loopEnd);
        EXPECT_FLOAT_EQ (updates[2].value, 1.0f);
    }

    TEST (SampleMetaData, AnEmptyFileGivesNoLoopPoints)
    {
        juce::StringPairArray metadata;
        metadata.set ("Loop0Start", "10");
        metadata.set ("Loop0End", "30");

        // A length of zero frames yields no loop updates even when loop keys are present.
        EXPECT_TRUE (KivSampleMetaDataReader::findUpdates (metadata, 0, "kick").empty());
    }

    struct MetadataTempoCase
    {
        const char* key;
        const char* value;
        // A tempo of 0 means no update is expected for this key and value.
        float tempo;   // 0: none
    };

    class MetadataTempo : public ::testing::TestWithParam<MetadataTempoCase> {};

    TEST_P (MetadataTempo, LiesStrictlyBetween30And480)
    {
        juce::StringPairArray metadata;
        metadata.set (GetParam().key, GetParam().value);

        // The name "kick" holds no number, so any update here can only come from the metadata.
        const auto updates = KivSampleMetaDataReader::findUpdates (metadata, 4000, "kick");

        if (GetParam().tempo == 0.0f)
        {
            EXPECT_TRUE (updates.empty()) << describe (updates);
        }
        else
        {
            ASSERT_EQ (updates.size(), 1u);
            EXPECT_EQ (updates[0].kind, Kind::tempo);
            EXPECT_FLOAT_EQ (updates[0].value, GetParam().tempo);
        }
    }

    // Keys containing "bpm" in any case are read, while "acid tempo" and Loop0Type are not. Values
    // must lie strictly between 30 and 480, so 30, 480, nan and an overflowing 1e999 give nothing,
    // unlike names, where 30 and 480 are accepted.
    INSTANTIATE_TEST_SUITE_P (Table, MetadataTempo, ::testing::Values (
        MetadataTempoCase { "BPM", "120", 120.0f },
        MetadataTempoCase { "tempo bpm", "97.5", 97.5f },
        MetadataTempoCase { "bpm", "31", 31.0f },
        MetadataTempoCase { "BPM", "480", 0.0f },
        MetadataTempoCase { "BPM", "30", 0.0f },
        MetadataTempoCase { "BPM", "nan", 0.0f },
        MetadataTempoCase { "BPM", "1e999", 0.0f },
        MetadataTempoCase { "acid tempo", "120", 0.0f },
        MetadataTempoCase { "Loop0Type", "120", 0.0f }));

    TEST (SampleMetaData, TheTempoOfTheNameComesLastSoItWins)
    {
        juce::StringPairArray metadata;
        metadata.set ("BPM", "100");

        // The metadata's 100 comes first and the name's 128 second, so applying the updates in
        // order leaves 128.
        const auto updates = KivSampleMetaDataReader::findUpdates (metadata, 4000, "groove 128");

        ASSERT_EQ (updates.size(), 2u) << describe (updates);
        EXPECT_FLOAT_EQ (updates[0].value, 100.0f);
        EXPECT_FLOAT_EQ (updates[1].value, 128.0f);
    }

    //==============================================================================
    class SampleMetaDataFiles : public ::testing::Test
    {
    protected:
        // One host and Params serve every test in the suite; params is built over the host, so it
        // is reset first.
        static void SetUpTestSuite() { host = std::make_unique<AudioProcessorDummy>(); params = std::make_unique<Params> (*host); }
        static void TearDownTestSuite() { params.reset(); host.reset(); }

        void SetUp() override
        {
            // params outlives each test, so any value a previous test changed is put back to its
            // default here.
            for (auto* parameter : params->createdParameters)
                if (parameter->getValue() != parameter->getDefaultValue())
                    parameter->setValueNotifyingHost (parameter->getDefaultValue());

            root.createDirectory();
        }

        void TearDown() override
        {
            // Posted findings are delivered before the folder goes, so none of this test's
            // findings are applied during the next test.
            ActionMessageLog::deliverPending();
            root.deleteRecursively();
        }

        // A WAV file whose sampler chunk holds one loop (start 0 or less writes no loop).
        juce::File writeWav (const juce::String& relativePath, int frames, int loopStart, int loopEnd) const
        {
            auto file = root.getChildFile (relativePath);
            // The parent directory is created so that paths with a folder part, such as
            // "130bpm/kick.wav", can be written.
            file.getParentDirectory().createDirectory();

            juce::StringPairArray metadata;
            metadata.set ("NumSampleLoops", "1");
            metadata.set ("Loop0Identifier", "0");
            metadata.set ("Loop0Type", "0");
            metadata.set ("Loop0Start", juce::String (loopStart));
            metadata.set ("Loop0End", juce::String (loopEnd));

            juce::WavAudioFormat wav;
            // The writer is handed the raw stream; once it exists, stream.release() leaves the
            // stream to the writer, which deletes it when destroyed.
            std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 44100.0, 1, 16, metadata, 0));
            EXPECT_NE (writer, nullptr);
            stream.release();

            // One channel at 44100 Hz, so frames is the length that the loop points are divided
            // by.
            const auto buffer = KivAudioFixtures::makeTones (1, frames, 44100.0);
            writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
            return file;
        }

        static float mappingValue (const juce::String& stem, int pad, int mapping)
        {
            // getValue gives the parameter's normalised value, not its real one.
            return params->getParameter (makeMappingParameterId (stem, pad, mapping))->getValue();
        }

        static float bpmOf (int pad, int mapping)
        {
            // The real tempo value, for comparison with numbers such as 96 and 120.
            return params->getParameterRealValue (makeMappingParameterId (MappingStem::bpm, pad, mapping));
        }

        static std::unique_ptr<AudioProcessorDummy> host;
        static std::unique_ptr<Params> params;
        // A Uuid in the folder name keeps each test's files apart.
        const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                    .getChildFile ("kivbeat-metadata-" + juce::Uuid().toString());
    };

    std::unique_ptr<AudioProcessorDummy> SampleMetaDataFiles::host;
    std::unique_ptr<Params> SampleMetaDataFiles::params;

    TEST_F (SampleMetaDataFiles, TheSamplerChunkLoopReachesTheMappingOnTheMessageThread)
    {
        // 4000 frames with a loop from 1000 to 3000 gives a start of 0.25 and an end of 0.75, and
        // the name gives a tempo of 96.
        const auto file = writeWav ("funk 96.wav", 4000, 1000, 3000);
        KivSampleMetaDataReader reader (*params);

        // readMetaData runs on a worker thread, so its results can only arrive through posted
        // messages.
        juce::Thread::launch ([&reader, file] { reader.readMetaData (file, 5, 3); });

        // Nothing changes on the worker; the findings arrive through the message loop.
        ASSERT_TRUE (ActionMessageLog::runUntil ([&] { return bpmOf (5, 3) == 96.0f; }));

        EXPECT_NEAR (mappingValue (MappingStem::loopStart, 5, 3), 0.25f, 1.0e-6f);
        EXPECT_NEAR (mappingValue (MappingStem::loopEnd, 5, 3), 0.75f, 1.0e-6f);
        EXPECT_NEAR (bpmOf (5, 3), 96.0f, 1.0e-3f);
        // Mapping 2 of the same pad keeps its default loop end of 1.0.
        EXPECT_NEAR (mappingValue (MappingStem::loopEnd, 5, 2), 1.0f, 1.0e-6f);   // other mappings keep theirs
    }

    TEST_F (SampleMetaDataFiles, ALoopStartOfZeroKeepsTheParameter)
    {
        // A loop start of 0.4 is set first, so that the test can see it survive.
        params->getParameter (makeMappingParameterId (MappingStem::loopStart, 0, 0))->setValueNotifyingHost (0.4f);

        KivSampleMetaDataReader reader (*params);
        // A start of 0 gives no update and an end of 2000/4000 gives 0.5; "kick" has no tempo, so
        // the bpm stays at 120.
        reader.readMetaData (writeWav ("kick.wav", 4000, 0, 2000), 0, 0);
        ActionMessageLog::deliverPending();

        EXPECT_NEAR (mappingValue (MappingStem::loopStart, 0, 0), 0.4f, 1.0e-6f);
        EXPECT_NEAR (mappingValue (MappingStem::loopEnd, 0, 0), 0.5f, 1.0e-6f);
        EXPECT_NEAR (bpmOf (0, 0), 120.0f, 1.0e-3f);
    }

    TEST_F (SampleMetaDataFiles, NumbersInFolderNamesAreNotLookedAt)
    {
        // Only the file's own name is searched for a tempo, so the folder "130bpm" contributes
        // nothing.
        const auto updates = KivSampleMetaDataReader::findUpdates (writeWav ("130bpm/kick.wav", 4000, 0, 0));
        EXPECT_TRUE (updates.empty()) << describe (updates);
    }

    TEST_F (SampleMetaDataFiles, FilesTheBasicFormatsCannotOpenGiveNothing)
    {
        // A WAV image under the scrambled extension, a file without frames' header, a folder, a FIFO.
        const auto wav = writeWav ("groove 120.wav", 4000, 1000, 3000);
        // Copying the WAV under the .kivwav extension gives a file the basic formats do not open.
        const auto scrambled = root.getChildFile ("groove 120.kivwav");
        ASSERT_TRUE (wav.copyFileTo (scrambled));

        const auto noise = root.getChildFile ("noise 120.wav");
        noise.replaceWithText ("not audio at all");

        const auto folder = root.getChildFile ("folder 120.wav");
        folder.createDirectory();

        const auto fifo = root.getChildFile ("fifo 120.wav");
        // mkfifo must succeed for the case list below to hold a pipe.
        ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

        // Each file has 120 in its name, yet none may give even a name tempo when the file cannot
        // be opened, including a path that does not exist.
        for (const auto& file : { scrambled, noise, folder, fifo, root.getChildFile ("missing 120.wav") })
            EXPECT_TRUE (KivSampleMetaDataReader::findUpdates (file).empty()) << file.getFileName();
    }

    TEST_F (SampleMetaDataFiles, FindingsPostedBeforeTheReaderWentAreDropped)
    {
        {
            KivSampleMetaDataReader reader (*params);
            // The reader is destroyed at the end of this block, before anything it posted is
            // delivered.
            reader.readMetaData (writeWav ("loop 140.wav", 4000, 1000, 3000), 2, 1);
        }

        ActionMessageLog::deliverPending();

        // Mapping (2,1) keeps its defaults of 0, 1 and 120, so the dropped findings changed
        // nothing.
        EXPECT_NEAR (mappingValue (MappingStem::loopStart, 2, 1), 0.0f, 1.0e-6f);
        EXPECT_NEAR (mappingValue (MappingStem::loopEnd, 2, 1), 1.0f, 1.0e-6f);
        EXPECT_NEAR (bpmOf (2, 1), 120.0f, 1.0e-3f);
    }

    TEST_F (SampleMetaDataFiles, MappingsOutsideTheKitAreIgnored)
    {
        KivSampleMetaDataReader reader (*params);
        // Pad 64 and mapping -1 name no mapping in the kit; neither findings may land on mapping
        // (0,0).
        reader.readMetaData (writeWav ("loop 140.wav", 4000, 1000, 3000), 64, 0);
        reader.readMetaData (writeWav ("loop 141.wav", 4000, 1000, 3000), 0, -1);
        ActionMessageLog::deliverPending();

        EXPECT_NEAR (bpmOf (0, 0), 120.0f, 1.0e-3f);
    }
}
