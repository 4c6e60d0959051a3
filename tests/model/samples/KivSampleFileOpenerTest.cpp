#include "model/samples/KivSampleFileOpener.h"
#include "support/KivAudioFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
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

namespace mpegdetection
{
    // MPEG 1 layer III, 128 kbit/s, 44.1 kHz, mono, no CRC: frames of 417 bytes. The side
    // information and main data are zero, which a decoder reads as silence.
    constexpr juce::uint8 header128k[4] { 0xff, 0xfb, 0x90, 0xc0 };
    constexpr int frameBytes = 417;

    juce::MemoryBlock frames (int count, const juce::uint8 (&header)[4] = header128k)
    {
        juce::MemoryOutputStream out;

        for (int i = 0; i < count; ++i)
        {
            out.write (header, 4);
            out.writeRepeatedByte (0, frameBytes - 4);
        }

        return out.getMemoryBlock();
    }

    juce::MemoryBlock random (int size, juce::int64 seed)
    {
        juce::MemoryBlock block ((size_t) size);
        juce::Random (seed).fillBitsRandomly (block.getData(), block.getSize());
        return block;
    }

    // An ID3v2.4 tag of `size` bytes of padding in front of the bytes.
    juce::MemoryBlock behindTag (const juce::MemoryBlock& bytes, int size)
    {
        juce::MemoryOutputStream out;
        out.write ("ID3\x04\x00\x00", 6);
        for (int shift : { 21, 14, 7, 0 })
            out.writeByte ((char) ((size >> shift) & 0x7f));
        out.writeRepeatedByte (0, (size_t) size);
        out << bytes;
        return out.getMemoryBlock();
    }

    juce::MemoryBlock joined (std::initializer_list<juce::MemoryBlock> parts)
    {
        juce::MemoryBlock all;
        for (const auto& part : parts)
            all.append (part.getData(), part.getSize());
        return all;
    }
}

// Two bytes of frame sync are no MPEG stream: one in 2048 random positions holds them. A file is
// taken for MPEG audio by its content only when a valid frame header is followed, one frame on, by
// a header of the same stream; otherwise a damaged file named ".wav" would decode as noise.
TEST_F (KivSampleFileOpenerTest, MpegAudioIsKnownByTwoFramesNotByOneSync)
{
    using namespace mpegdetection;
    constexpr juce::uint8 otherRate[4] { 0xff, 0xfb, 0x94, 0xc0 };   // the same at 48 kHz: 384 bytes a frame
    constexpr juce::uint8 freeFormat[4] { 0xff, 0xfb, 0x00, 0xc0 };
    constexpr juce::uint8 reservedRate[4] { 0xff, 0xfb, 0x9c, 0xc0 };

    // A header, then noise where its frame's successor should start.
    auto syncThenNoise = random (50000, 11);
    std::memcpy (syncThenNoise.getData(), header128k, 4);

    auto noiseWithSync = random (50000, 12);
    static_cast<juce::uint8*> (noiseWithSync.getData())[0] = 0xff;
    static_cast<juce::uint8*> (noiseWithSync.getData())[1] = 0xfa;

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool mpeg;
    };

    const Case cases[] {
        { "frames named.wav", frames (40), true },
        { "frames behind a tag named.wav", behindTag (frames (40), 300), true },
        { "frames without extension", frames (40), true },
        { "one sync then noise named.wav", syncThenNoise, false },
        { "noise starting with a sync named.wav", noiseWithSync, false },
        { "one frame then another rate named.wav", joined ({ frames (1), frames (39, otherRate) }), false },
        { "free format named.wav", frames (40, freeFormat), false },
        { "a reserved sample rate named.wav", frames (40, reservedRate), false },
        { "a sync behind a tag, then noise named.wav", behindTag (syncThenNoise, 300), false },
    };

    const KivSampleFileOpener opener (testKey());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        const auto opened = opener.openExplained (file);

        if (c.mpeg)
        {
            ASSERT_NE (opened.reader, nullptr) << opened.problem;
            EXPECT_EQ (opened.reader->getFormatName(), juce::MP3AudioFormat().getFormatName());
            EXPECT_EQ (opened.reader->sampleRate, 44100.0);
            EXPECT_EQ (opened.reader->numChannels, 1u);
        }
        else
        {
            EXPECT_EQ (opened.reader, nullptr) << opened.reader->lengthInSamples << " frames of noise";
            EXPECT_EQ (opened.problem, "its content is not WAV, AIFF, FLAC, Ogg Vorbis or MP3 audio");
        }
    }
}
