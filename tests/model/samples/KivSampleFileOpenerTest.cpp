#include "model/samples/KivSampleFileOpener.h"
#include "support/KivAudioFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace KivAudioFixtures;

namespace
{
class KivSampleFileOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("kiv-sample-opener", {}, false);
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder;
};
}

TEST_F (KivSampleFileOpenerTest, OnlyRegularFilesCountAsFiles)
{
    const auto wav = makeWav8 (juce::MemoryBlock (100, true));
    const auto regular = folder.getChildFile ("kick.wav");
    ASSERT_TRUE (regular.replaceWithData (wav.getData(), wav.getSize()));
    ASSERT_TRUE (folder.getChildFile ("folder.wav").createDirectory());
    ASSERT_EQ (::mkfifo (folder.getChildFile ("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (folder.getChildFile ("zero.kivwav"), true));
    ASSERT_TRUE (regular.createSymbolicLink (folder.getChildFile ("link.wav"), true));
    ASSERT_TRUE (folder.getChildFile ("gone.wav").createSymbolicLink (folder.getChildFile ("dangling.wav"), true));

    // The pipe is only classified here: opening it is the reader test's business, which guards
    // against the block a wrong answer would cause.
    struct Case { const char* name; bool regular; bool tryToOpen; };
    const Case cases[] { { "kick.wav", true, true }, { "link.wav", true, true },
                         { "folder.wav", false, true }, { "pipe.wav", false, false },
                         { "zero.kivwav", false, true }, { "dangling.wav", false, true },
                         { "absent.wav", false, true } };

    const KivSampleFileOpener opener (testKey());

    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.name);
        EXPECT_EQ (KivSampleFileOpener::isRegularFile (file), c.regular) << c.name;
        if (c.tryToOpen)
            EXPECT_EQ (opener.open (file) != nullptr, c.regular) << c.name;
    }
}

TEST_F (KivSampleFileOpenerTest, ScrambledFilesOpenOnlyUnderTheirExtension)
{
    const auto scrambled = scramble (makeWav8 (juce::MemoryBlock (100, true)), testKey());
    const KivSampleFileOpener opener (testKey());

    for (const char* name : { "a.kivwav", "a.KIVWAV", "a.wav", "a.aiff" })
    {
        const auto file = folder.getChildFile (name);
        ASSERT_TRUE (file.replaceWithData (scrambled.getData(), scrambled.getSize()));

        const bool expected = juce::String (name).endsWithIgnoreCase (".kivwav");
        EXPECT_EQ (opener.open (file) != nullptr, expected) << name;
    }
}

namespace
{
    // A stereo AIFF image whose COMM chunk claims `channels` channels over 100 frames of silence.
    juce::MemoryBlock aiffClaiming (int channels)
    {
        juce::MemoryOutputStream out;
        const auto bigEndian = [&out] (juce::uint32 value, int bytes)
        {
            for (int i = bytes - 1; i >= 0; --i)
                out.writeByte ((char) ((value >> (8 * i)) & 0xff));
        };

        out.write ("FORM", 4);
        bigEndian (4 + 26 + 16 + 400, 4);
        out.write ("AIFFCOMM", 8);
        bigEndian (18, 4);
        bigEndian ((juce::uint32) channels, 2);
        bigEndian (100, 4);                                   // frames
        bigEndian (16, 2);                                    // bits
        const juce::uint8 rate44100[10] { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
        out.write (rate44100, 10);
        out.write ("SSND", 4);
        bigEndian (8 + 400, 4);
        bigEndian (0, 4);
        bigEndian (0, 4);
        out.writeRepeatedByte (0, 400);
        return out.getMemoryBlock();
    }
}

// Sample files whose name says one format and whose content is another (Hydrogen's kits ship an
// AIFF named ".wav") are read as what they hold; the guard still stands between a WAV or AIFF
// content and JUCE's readers, however the decoder was chosen; ".m4a" and ".caf" stay undecoded.
TEST_F (KivSampleFileOpenerTest, ContentDecidesWhereTheExtensionsDecoderCannotReadIt)
{
    const auto source = makeTones (2, 3000, 44100.0);
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::FlacAudioFormat flac;
    juce::OggVorbisAudioFormat ogg;

    struct Case
    {
        const char* name;
        juce::AudioFormat* format;
        bool lossless;
    };

    const Case readable[] {
        { "aiff named.wav", &aiff, true },  { "wav named.aif", &wav, true },   { "flac named.wav", &flac, true },
        { "wav named.flac", &wav, true },   { "ogg named.wav", &ogg, false },  { "aiff named.mp3", &aiff, true },
        { "wav named.ogg", &wav, true },    { "aiff named.WAV", &aiff, true }, { "wav without extension", &wav, true },
    };

    const KivSampleFileOpener opener (testKey());

    for (const auto& c : readable)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (writeAudio (file, *c.format, source, 44100.0, 16, c.lossless ? 0 : 5));

        auto opened = opener.openExplained (file);
        ASSERT_NE (opened.reader, nullptr) << opened.problem;
        EXPECT_TRUE (opened.problem.isEmpty());
        EXPECT_EQ (opened.reader->numChannels, 2u);

        juce::AudioBuffer<float> decoded (2, 3000);
        decoded.clear();
        ASSERT_TRUE (opened.reader->read (&decoded, 0, 3000, 0, true, true));

        if (c.lossless)
            for (int i = 0; i < 3000; i += 97)
                EXPECT_NEAR (decoded.getSample (1, i), source.getSample (1, i), 1.0e-3f) << "frame " << i;
        else
            EXPECT_GT (decoded.getMagnitude (0, 3000), 0.3f);
    }

    struct Refused
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* reason;
    };

    const Refused refused[] {
        { "aiff named.m4a", fileBytes (folder.getChildFile ("aiff named.wav")), "m4a files cannot be decoded on this system" },
        { "wav named.CAF", makeWav8 (juce::MemoryBlock (100, true)), "caf files cannot be decoded on this system" },
        { "text named.wav", juce::MemoryBlock ("these are my notes", 18), "its content is not WAV, AIFF, FLAC, Ogg Vorbis or MP3 audio" },
        { "hostile aiff named.wav", aiffClaiming (40000), "it is an AIFF file, but it claims 40000 channels" },
        { "cut wav named.flac", juce::MemoryBlock (makeWav8 (juce::MemoryBlock (100, true)).getData(), 30), "it is a WAV file, but it holds no sound data" },
        { "plain wav.kivwav", makeWav8 (juce::MemoryBlock (100, true)), "can decipher" },
    };

    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        const auto opened = opener.openExplained (file);
        EXPECT_EQ (opened.reader, nullptr);
        EXPECT_TRUE (opened.problem.contains (c.reason)) << opened.problem;
    }
}
