/*
 * Tests a WAV format that deciphers a scrambled file with its key before reading it as WAV. The
 * static decipher is checked first, against published Blowfish vectors and against the fixtures'
 * scramble for every length modulo 8. Readers are then opened through createReaderFor on memory
 * streams, with a size limit, with streams of unknown length, with wrong keys and inputs that are
 * not WAV, and through an AudioFormatManager. The helpers build byte blocks and wrap them in
 * streams that the format takes over.
 */
#include "model/samples/KivWavAudioFormat.h"
#include "support/KivAudioFixtures.h"

#include <gtest/gtest.h>

using namespace KivAudioFixtures;

namespace
{
juce::MemoryBlock fromHex (const char* hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString (hex);
    return block;
}

// Each 4-byte group reversed: published Blowfish vectors write words big-endian, the files hold
// them little-endian.
juce::MemoryBlock wordsLittleEndian (const char* bigEndianHex)
{
    auto block = fromHex (bigEndianHex);
    auto* bytes = static_cast<char*> (block.getData());
    // The condition i + 4 <= size leaves a trailing group of fewer than 4 bytes as it is; each
    // 16-digit vector gives 8 bytes, so two words are swapped.
    for (size_t i = 0; i + 4 <= block.getSize(); i += 4)
    {
        std::swap (bytes[i], bytes[i + 3]);
        std::swap (bytes[i + 1], bytes[i + 2]);
    }
    return block;
}

juce::MemoryBlock bytesCounting (int size)
{
    juce::MemoryBlock block ((size_t) size);
    for (int i = 0; i < size; ++i)
        block[i] = (char) (i * 7 + 3);
    return block;
}

std::unique_ptr<juce::AudioFormatReader> openBytes (KivWavAudioFormat& format,
                                                    const juce::MemoryBlock& bytes)
{
    // The true given to the stream makes it keep its own copy of the bytes. The true given to
    // createReaderFor makes the format delete the stream if opening fails.
    return std::unique_ptr<juce::AudioFormatReader> (
        format.createReaderFor (new juce::MemoryInputStream (bytes, true), true));
}

// A stream that cannot tell its length, as a network or pipe stream would.
class UnknownLengthStream final : public juce::InputStream
{
public:
    explicit UnknownLengthStream (const juce::MemoryBlock& bytes) : inner (bytes, true) {}
    // A length of -1 means a size limit can only be enforced by counting bytes as they are read
    // (see RefusesFilesAboveTheSizeLimit).
    juce::int64 getTotalLength() override { return -1; }
    bool isExhausted() override { return inner.isExhausted(); }
    int read (void* dest, int bytes) override { return inner.read (dest, bytes); }
    juce::int64 getPosition() override { return inner.getPosition(); }
    bool setPosition (juce::int64 position) override { return inner.setPosition (position); }

private:
    juce::MemoryInputStream inner;
};
}

TEST (KivWavAudioFormatTest, DeciphersPublishedBlowfishVectorsAsLittleEndianWords)
{
    struct Vector { const char* key; const char* clear; const char* cipher; };
    const Vector vectors[] {
        { "0000000000000000", "0000000000000000", "4EF997456198DD78" },
        { "FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A" },
        { "0123456789ABCDEF", "1111111111111111", "61F9C3802281B096" },
    };

    for (const auto& v : vectors)
    {
        const auto key = fromHex (v.key);
        auto data = wordsLittleEndian (v.cipher);
        // decipher works in place on whole 8-byte blocks, so each ciphertext must turn back into
        // its plaintext under the same word order.
        KivWavAudioFormat::decipher (data, key);
        EXPECT_EQ (data, wordsLittleEndian (v.clear)) << v.key;
    }
}

TEST (KivWavAudioFormatTest, DeciphersWholeBlocksAndLeavesTheTailForEveryRemainder)
{
    const auto key = testKey();

    // The sizes cover empty input, less than one block, exact multiples of 8, and tails of 1, 3,
    // 5, 7 bytes and more.
    for (int size : { 0, 3, 7, 8, 9, 16, 21, 40, 45, 47 })
    {
        const auto clear = bytesCounting (size);
        auto data = scramble (clear, key);
        // Rounds down to whole blocks: 21 gives 16, which leaves a 5-byte tail.
        const size_t whole = (size_t) size / 8 * 8;

        if (whole > 0)
            EXPECT_NE (0, memcmp (data.getData(), clear.getData(), whole)) << size;

        // The tail past the last whole block must come out of scramble unchanged.
        EXPECT_EQ (0, memcmp (data.begin() + whole, clear.begin() + whole, (size_t) size - whole)) << size;

        KivWavAudioFormat::decipher (data, key);
        EXPECT_EQ (data, clear) << size;
    }
}

TEST (KivWavAudioFormatTest, ReadsScrambledWavFilesOfEveryLengthModuloEight)
{
    KivWavAudioFormat format (testKey());

    for (int remainder = 0; remainder < 8; ++remainder)
    {
        // 44 header bytes + data bytes = 8n + remainder; the last bytes are audio.
        const int dataBytes = 100 + ((remainder - 44 - 100) % 8 + 8) % 8;
        // dataBytes falls between 100 and 107. C++ % keeps the sign, so +8 then %8 brings the
        // value into 0..7. For remainder 3, (3 - 144) % 8 is -5, then +8 gives 3, so there are 103
        // data bytes and a 147-byte file.
        auto data = bytesCounting (dataBytes);
        const auto wav = makeWav8 (data);
        // This holds only if makeWav8 writes a 44-byte header.
        ASSERT_EQ ((int) wav.getSize() % 8, remainder);

        auto reader = openBytes (format, scramble (wav, testKey()));
        ASSERT_NE (reader, nullptr) << remainder;
        ASSERT_EQ (reader->lengthInSamples, dataBytes);
        EXPECT_EQ (reader->numChannels, 1u);
        EXPECT_EQ (reader->sampleRate, 8000.0);

        juce::AudioBuffer<float> decoded (1, dataBytes);
        ASSERT_TRUE (reader->read (&decoded, 0, dataBytes, 0, true, false));

        for (int i = 0; i < dataBytes; ++i)
        {
            // 8-bit WAV samples are unsigned around 128, so byte 3 decodes to (3 - 128) / 128 =
            // -125/128.
            const float expected = ((int) (juce::uint8) data[i] - 128) / 128.0f;
            ASSERT_FLOAT_EQ (decoded.getSample (0, i), expected) << remainder << " frame " << i;
        }
    }
}

TEST (KivWavAudioFormatTest, RefusesWhatDoesNotDecipherIntoWav)
{
    const auto wav = makeWav8 (bytesCounting (64));
    auto otherKey = testKey();
    // Flips one bit, so this key differs from the right one in a single bit.
    otherKey[0] = (char) (otherKey[0] ^ 1);

    struct Case { const char* name; juce::MemoryBlock key; juce::MemoryBlock bytes; };
    // Each case must give a null reader: wrong key, unscrambled input, input too short, a
    // truncated header, noise, an empty key, and a 73-byte key even when the file was scrambled
    // with it.
    const Case cases[] {
        { "another key", otherKey, scramble (wav, testKey()) },
        { "plain wav", testKey(), wav },
        { "empty", testKey(), {} },
        { "shorter than a block", testKey(), juce::MemoryBlock ("RIFF\0\0", 6) },
        { "cut inside the header", testKey(), scramble (juce::MemoryBlock (wav.getData(), 24), testKey()) },
        { "random bytes", testKey(), [] { juce::MemoryBlock b (4096); juce::Random r (7); r.fillBitsRandomly (b.getData(), b.getSize()); return b; }() },
        { "empty key", {}, scramble (wav, testKey()) },
        { "key too long", juce::MemoryBlock (73, true), scramble (wav, juce::MemoryBlock (73, true)) },
    };

    for (const auto& c : cases)
    {
        KivWavAudioFormat format (c.key);
        EXPECT_EQ (openBytes (format, c.bytes), nullptr) << c.name;
    }
}

TEST (KivWavAudioFormatTest, RefusesFilesAboveTheSizeLimit)
{
    const auto scrambled = scramble (makeWav8 (bytesCounting (1000)), testKey());
    const auto size = (juce::int64) scrambled.getSize();

    // The second argument is the largest file size accepted, in bytes: exactly the file's size
    // opens and one byte less refuses it.
    KivWavAudioFormat atLimit (testKey(), size);
    EXPECT_NE (openBytes (atLimit, scrambled), nullptr);

    KivWavAudioFormat belowSize (testKey(), size - 1);
    EXPECT_EQ (openBytes (belowSize, scrambled), nullptr);
    // Without a known length, the limit is still enforced while the stream is read.
    EXPECT_EQ (belowSize.createReaderFor (new UnknownLengthStream (scrambled), true), nullptr);

    std::unique_ptr<juce::AudioFormatReader> unknownLength (
        atLimit.createReaderFor (new UnknownLengthStream (scrambled), true));
    EXPECT_NE (unknownLength, nullptr);
}

TEST (KivWavAudioFormatTest, LeavesTheStreamToTheCallerWhenAskedAndOpeningFails)
{
    KivWavAudioFormat format (testKey());
    juce::MemoryInputStream plain (makeWav8 (bytesCounting (16)), true);

    // With false, the caller keeps the stream, so after a refusal it must still exist and rewind
    // to its RIFF header.
    EXPECT_EQ (format.createReaderFor (&plain, false), nullptr);
    EXPECT_TRUE (plain.setPosition (0));
    EXPECT_EQ (plain.readInt(), (int) juce::ByteOrder::littleEndianInt ("RIFF"));
}

TEST (KivWavAudioFormatTest, OpensThroughAFormatListThatTriesEveryFormatOnAStream)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // The format is registered after the basic formats, so the manager offers the stream to them
    // first and the scrambled bytes must get past their refusal.
    formats.registerFormat (new KivWavAudioFormat (testKey()), false);

    const auto scrambled = scramble (makeWav8 (bytesCounting (333)), testKey());
    std::unique_ptr<juce::AudioFormatReader> reader (
        formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (scrambled, true)));

    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->lengthInSamples, 333);
}

TEST (KivWavAudioFormatTest, HandlesOnlyItsOwnExtensionAndWritesNothing)
{
    KivWavAudioFormat format (testKey());

    EXPECT_EQ (format.getFormatName(), "encryptedwav");
    // canHandleFile goes by the .kivwav extension alone.
    EXPECT_TRUE (format.canHandleFile (juce::File ("/tmp/x.kivwav")));
    EXPECT_FALSE (format.canHandleFile (juce::File ("/tmp/x.wav")));

    juce::MemoryOutputStream out;
    // The format only reads, so asking for a writer gives null.
    EXPECT_EQ (format.createWriterFor (&out, 44100.0, 2, 16, {}, 0), nullptr);
}
