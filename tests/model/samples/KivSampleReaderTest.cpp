/*
 * Tests KivSampleReader::readSample, which turns a path into a LoadedSample with two channels, a
 * peak, a sample rate and the processing settings, and reports whether the sample was loaded,
 * missing, unreadable or stopped. Each test gets a fresh temporary folder and a reader keyed with
 * testKey. Files are written with the audio fixtures, and some are scrambled with that key. The
 * cases cover the lossless formats and Ogg, scrambled files, peak-based gains, missing and
 * undecodable paths, pipes and unreadable files, cut files, time-stretching and stopping through
 * the shouldExit callback.
 */
#include "model/KivScrambleKey.h"
#include "model/samples/KivSampleFileCheck.h"
#include "model/samples/KivSampleReader.h"
#include "support/KivAudioFixtures.h"
#include "support/KivWithoutReadRight.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace KivAudioFixtures;
using Status = KivSampleReader::Status;

namespace
{
class KivSampleReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // getNonexistentChildFile picks a name no existing entry uses, so leftovers from other
        // runs cannot collide with this test.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("kiv-sample-reader", {}, false);
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File fileNamed (const juce::String& name) const { return folder.getChildFile (name); }

    juce::File writeWav (const juce::String& name, const juce::AudioBuffer<float>& buffer,
                         int bits = 16, double rate = 44100.0) const
    {
        auto file = fileNamed (name);
        juce::WavAudioFormat wav;
        EXPECT_TRUE (writeAudio (file, wav, buffer, rate, bits));
        return file;
    }

    KivSampleReader::Result read (const juce::File& file, const KivSampleProcessing& processing = {},
                                  const KivShouldExit& shouldExit = {}) const
    {
        // Default processing and a default shouldExit mean a plain load that is never asked to
        // stop.
        return reader.readSample (file.getFullPathName(), processing, shouldExit);
    }

    juce::File folder;
    // Keyed with testKey, so files scrambled with that same key can be decoded.
    KivSampleReader reader { testKey() };
};

// The largest signed value on either channel, starting from 0, so audio that is all negative gives
// 0.
float largestValue (const LoadedSample& sample)
{
    float peak = 0.0f;
    for (auto v : sample.left)  peak = juce::jmax (peak, v);
    for (auto v : sample.right) peak = juce::jmax (peak, v);
    return peak;
}

// Seeded, so each run gets the same noise.
juce::MemoryBlock randomBytes (int size, juce::int64 seed)
{
    juce::MemoryBlock block ((size_t) size);
    juce::Random (seed).fillBitsRandomly (block.getData(), block.getSize());
    return block;
}

// Turns stretching on with the given factor and mode; every other field keeps its default.
KivSampleProcessing stretchedBy (float factor, int mode)
{
    KivSampleProcessing processing;
    processing.stretched = true;
    processing.stretchFactor = factor;
    processing.stretchMode = mode;
    return processing;
}
}

TEST_F (KivSampleReaderTest, DecodesEveryLosslessFormatIntoTwoChannels)
{
    struct Case { const char* name; std::function<juce::AudioFormat*()> format; int channels; int bits; };
    const Case cases[] {
        { "mono16.wav",    [] { return new juce::WavAudioFormat(); },  1, 16 },
        { "stereo16.wav",  [] { return new juce::WavAudioFormat(); },  2, 16 },
        { "mono24.wav",    [] { return new juce::WavAudioFormat(); },  1, 24 },
        { "stereo24.wav",  [] { return new juce::WavAudioFormat(); },  2, 24 },
        { "stereo16.aiff", [] { return new juce::AiffAudioFormat(); }, 2, 16 },
        { "stereo16.flac", [] { return new juce::FlacAudioFormat(); }, 2, 16 },
        { "mono24.flac",   [] { return new juce::FlacAudioFormat(); }, 1, 24 },
    };
    // An uneven 12345 frames at a rate other than 44100 Hz.
    const int n = 12345;
    const double rate = 48000.0;

    for (const auto& c : cases)
    {
        const auto source = makeTones (c.channels, n, rate);
        std::unique_ptr<juce::AudioFormat> format (c.format());
        const auto file = fileNamed (c.name);
        ASSERT_TRUE (writeAudio (file, *format, source, rate, c.bits)) << c.name;

        const auto result = read (file);
        ASSERT_EQ (result.status, Status::loaded) << c.name;
        const auto& sample = *result.sample;
        // One quantisation step: 1/32768 for 16 bits and 1/8388608 for 24 bits.
        const float tolerance = 1.0f / (float) (1 << (c.bits - 1));

        ASSERT_EQ (sample.getLength(), n) << c.name;
        ASSERT_EQ (sample.right.size(), n) << c.name;
        EXPECT_EQ (sample.sampleRate, 48000.0f);
        EXPECT_EQ (sample.path, file.getFullPathName());
        EXPECT_TRUE (sample.errorText.isEmpty());
        EXPECT_FALSE (sample.stretched);

        for (int i = 0; i < n; ++i)
        {
            ASSERT_NEAR (sample.left[i], source.getSample (0, i), tolerance) << c.name << " " << i;
            // For mono input, c.channels - 1 is 0, so the right channel is checked against the
            // only source channel.
            ASSERT_NEAR (sample.right[i], source.getSample (c.channels - 1, i), tolerance) << c.name << " " << i;
        }

        if (c.channels == 1)
            EXPECT_EQ (sample.left, sample.right) << c.name;

        // The peak must be exactly the largest decoded value and close to the source's magnitude.
        EXPECT_EQ (sample.peak, largestValue (sample)) << c.name;
        EXPECT_NEAR (sample.peak, source.getMagnitude (0, n), 0.01f) << c.name;
        EXPECT_TRUE (sample.allFramesFinite) << c.name << ": voices need not look at its frames again";
    }
}

TEST_F (KivSampleReaderTest, DecodesOggVorbis)
{
    const int n = 44100;
    const auto source = makeTones (2, n, 44100.0);
    const auto file = fileNamed ("tones.ogg");
    juce::OggVorbisAudioFormat ogg;
    // The last quality option is passed, so the lossy error stays small.
    ASSERT_TRUE (writeAudio (file, ogg, source, 44100.0, 16, ogg.getQualityOptions().size() - 1));

    const auto result = read (file);
    ASSERT_EQ (result.status, Status::loaded);
    ASSERT_EQ (result.sample->getLength(), n);

    double error = 0.0;
    for (int i = 0; i < n; ++i)
        error += std::abs (result.sample->left[i] - source.getSample (0, i))
               + std::abs (result.sample->right[i] - source.getSample (1, i));

    // The mean absolute error per value, over both channels, must stay below 0.01.
    EXPECT_LT (error / (2 * n), 0.01);
}

TEST_F (KivSampleReaderTest, DecodesScrambledFilesWithTheConfiguredKeyOnly)
{
    const auto source = makeTones (2, 5001, 44100.0);
    const auto plain = writeWav ("plain.wav", source);
    const auto scrambled = fileNamed ("plain.kivwav");
    // The scrambled bytes are written with the plain file's size, so scrambling keeps the length.
    ASSERT_TRUE (scrambled.replaceWithData (scramble (fileBytes (plain), testKey()).getData(),
                                            fileBytes (plain).getSize()));

    const auto expected = read (plain);
    const auto decoded = read (scrambled);
    ASSERT_EQ (decoded.status, Status::loaded);
    EXPECT_EQ (decoded.sample->left, expected.sample->left);
    EXPECT_EQ (decoded.sample->right, expected.sample->right);

    const KivSampleReader productKeyReader (KivScrambleKey::parseHex (KivScrambleKey::defaultHex));
    // A reader with the default key cannot decipher a file scrambled with the test key.
    EXPECT_EQ (productKeyReader.readSample (scrambled.getFullPathName(), {}).status, Status::unreadable);
}

TEST_F (KivSampleReaderTest, PeakIsTheLargestValueAndSetsTheGains)
{
    struct Case { const char* name; float high; float low; float peak; float gain; float scale; };
    const Case cases[] {
        { "positive.wav",  0.5f,   -0.25f, 0.5f,  2.0f,    1.4f },
        { "deepdip.wav",   0.25f,  -0.9f,  0.25f, 4.0f,    2.8f },
        { "negative.wav",  -0.1f,  -0.6f,  0.0f,  1.0f,    0.49f },
        { "silent.wav",    0.0f,   0.0f,   0.0f,  1.0f,    0.49f },
    };

    for (const auto& c : cases)
    {
        // Channel 1's frame 500 holds high, even frames hold low, and odd frames hold min(0,
        // high). For negative.wav, high is -0.1, so every value is negative and the peak is 0.
        const auto source = makeBuffer (2, 1000, [&] (int channel, int i)
                                        { return channel == 1 && i == 500 ? c.high : (i % 2 == 0 ? c.low : juce::jmin (0.0f, c.high)); });
        // Written at 32 bits, so the peak can be compared exactly.
        const auto result = read (writeWav (c.name, source, 32));

        ASSERT_EQ (result.status, Status::loaded) << c.name;
        EXPECT_EQ (result.sample->peak, c.peak) << c.name;
        // The table gives a gain of 1/peak, 2 for 0.5 and 4 for 0.25, and a display scale of
        // 0.7/peak; a zero peak gives a gain of 1 and a scale of 0.49.
        EXPECT_FLOAT_EQ (KivSampleReader::normalizeGainFor (result.sample->peak), c.gain) << c.name;
        EXPECT_FLOAT_EQ (KivSampleReader::displayScaleFor (result.sample->peak), c.scale) << c.name;
    }
}

TEST_F (KivSampleReaderTest, FoldersAndAbsentPathsAreMissing)
{
    ASSERT_TRUE (fileNamed ("folder.wav").createDirectory());
    // dangling.wav is made a link to gone.wav, which does not exist.
    ASSERT_TRUE (fileNamed ("gone.wav").createSymbolicLink (fileNamed ("dangling.wav"), true));

    // A relative path and an empty string also count as missing, and neither yields a sample.
    for (const auto& path : { fileNamed ("nothing.wav").getFullPathName(),
                              fileNamed ("folder.wav").getFullPathName(),
                              fileNamed ("dangling.wav").getFullPathName(),
                              juce::String ("relative.wav"),
                              juce::String() })
    {
        const auto result = reader.readSample (path, {});
        EXPECT_EQ (result.status, Status::missing) << path;
        EXPECT_EQ (result.sample, nullptr) << path;
    }
}

TEST_F (KivSampleReaderTest, FilesThatCannotBeDecodedGiveAnEmptyEntryWithTheErrorText)
{
    const auto wav = fileBytes (writeWav ("good.wav", makeTones (2, 1000, 44100.0)));
    auto otherKey = testKey();
    // Changing one byte gives a different key for the otherkey case.
    otherKey[5] = (char) 0;

    struct Case { const char* name; juce::MemoryBlock bytes; };
    const Case cases[] {
        { "empty.wav",            {} },
        { "noise.wav",            randomBytes (5000, 1) },
        { "noise.kivwav",         randomBytes (5000, 2) },
        { "noise.flac",           randomBytes (5000, 3) },
        { "noise.ogg",            randomBytes (5000, 4) },
        { "noise.mp3",            randomBytes (5000, 5) },
        { "cutheader.wav",        juce::MemoryBlock (wav.getData(), 30) },
        { "plain.kivwav",         wav },
        { "otherkey.kivwav",      scramble (wav, otherKey) },
        { "wav.m4a",              wav },
        { "ratezero.wav",         makeWav8 (randomBytes (100, 7), 0) },
    };

    for (const auto& c : cases)
    {
        const auto file = fileNamed (c.name);
        // replaceWithData deletes the file when given no bytes.
        ASSERT_TRUE (c.bytes.isEmpty() ? file.create().wasOk()
                                       : file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        // Stretching is requested so the test can check that a failed entry still records it.
        const auto result = read (file, stretchedBy (1.2f, 0));
        ASSERT_EQ (result.status, Status::unreadable) << c.name;
        ASSERT_NE (result.sample, nullptr);
        EXPECT_EQ (result.sample->errorText, "Failed to read file: " + file.getFullPathName()) << c.name;
        EXPECT_EQ (result.sample->path, file.getFullPathName());
        // A failure still yields an entry that carries the path, the error text and the stretch
        // flag, with zero frames.
        EXPECT_EQ (result.sample->getLength(), 0);
        EXPECT_TRUE (result.sample->stretched);

        // Why, as a file dropped on a pad is refused (the file check refuses an empty file before
        // any decoder looks, and leaves a scrambled one to the loader).
        if (file.hasFileExtension ("kivwav"))
            EXPECT_EQ (result.sample->whyNotDecoded, "no decoder can read it: it is not a scrambled sample that this "
                                                      "installation can decipher, or it is damaged") << c.name;
        else if (! c.bytes.isEmpty())
            EXPECT_EQ (result.sample->whyNotDecoded, KivSampleFileCheck::check (file.getFullPathName()).getErrorMessage()) << c.name;
        else
            EXPECT_TRUE (result.sample->whyNotDecoded.startsWith ("no decoder can read it: ")) << c.name;
    }

    // A header that claims far more audio than the file holds gives the frames it holds.
    const auto huge = fileNamed ("huge.wav");
    // 100 bytes of 8-bit audio at 8000 Hz, whose header claims far more frames than the file
    // holds.
    const auto hugeBytes = makeWav8 (randomBytes (100, 6), 8000, 0x7fff0000);
    ASSERT_TRUE (huge.replaceWithData (hugeBytes.getData(), hugeBytes.getSize()));
    const auto result = read (huge);
    ASSERT_EQ (result.status, Status::loaded);
    EXPECT_EQ (result.sample->getLength(), 100);
}

TEST_F (KivSampleReaderTest, AFifoNamedLikeASampleIsNeverOpened)
{
    const auto fifo = fileNamed ("pipe.wav");
    // A pipe given a sample's name; mkfifo must succeed.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // Holding the pipe open for reading and writing means a reader that did open it would block in
    // read(), not in open(); closing it then ends that read, so this test cannot hang.
    const int holder = ::open (fifo.getFullPathName().toRawUTF8(), O_RDWR | O_NONBLOCK);
    ASSERT_GE (holder, 0);

    // Reading on another thread lets the wait below give up after 20 seconds instead of hanging
    // the test.
    auto pending = std::async (std::launch::async, [&] { return read (fifo); });
    const bool answered = pending.wait_for (std::chrono::seconds (20)) == std::future_status::ready;
    ::close (holder);

    // The holder is closed before this assertion, so a read blocked on the pipe ends either way.
    ASSERT_TRUE (answered);
    const auto result = pending.get();
    EXPECT_EQ (result.status, Status::unreadable);
    EXPECT_EQ (result.sample->errorText, "Failed to read file: " + fifo.getFullPathName());
    // An empty whyNotDecoded marks a refusal by the file system rather than by any decoder.
    EXPECT_EQ (result.sample->whyNotDecoded, "") << "the file system's refusal, not a decoder's";
}

// A file this user may not read fails like one no decoder reads, but no decoder ever saw it: the
// reason is the file system's, which a kit's reader tells, not the loader.
TEST_F (KivSampleReaderTest, AFileThisUserMayNotReadGivesNoDecodersReason)
{
    const auto file = writeWav ("locked.wav", makeTones (1, 1000, 44100.0));
    KivSampleReader::Result result;

    // KivWithoutReadRight::run performs the read while the file is closed to this user; if it
    // cannot arrange that, it returns a reason and the test is skipped.
    if (const auto whyNot = KivWithoutReadRight::run (file, [&] { result = read (file); }); whyNot.isNotEmpty())
        GTEST_SKIP() << "No user here is refused the file: " << whyNot;

    EXPECT_EQ (result.status, Status::unreadable);
    ASSERT_NE (result.sample, nullptr);
    EXPECT_EQ (result.sample->errorText, "Failed to read file: " + file.getFullPathName());
    EXPECT_EQ (result.sample->whyNotDecoded, "");
}

// The length a cut file claims is cut to the frames it holds: a header may claim any length, and
// honouring it would let 44 bytes cost gigabytes.
TEST_F (KivSampleReaderTest, AFileCutInsideItsAudioIsCutToTheFramesItHolds)
{
    const int n = 4000;
    // A constant 0.5 on both channels, so any frame that is held can be checked.
    const auto source = makeBuffer (2, n, [] (int, int) { return 0.5f; });
    const auto whole = fileBytes (writeWav ("whole.wav", source));
    const auto file = fileNamed ("cut.wav");
    // Only the first half of the bytes is kept. The header shares that half, so fewer than n/2
    // frames fit, while the header still claims n.
    ASSERT_TRUE (file.replaceWithData (whole.getData(), whole.getSize() / 2));

    const auto result = read (file);
    ASSERT_EQ (result.status, Status::loaded);
    const auto held = result.sample->getLength();
    EXPECT_GT (held, n / 2 - 100);
    EXPECT_LT (held, n / 2);
    EXPECT_NEAR (result.sample->left[100], 0.5f, 1.0e-4f);
    EXPECT_NEAR (result.sample->right[held - 1], 0.5f, 1.0e-4f);
}

TEST_F (KivSampleReaderTest, StretchesWithTheRequestedModeAndKeepsTheUnstretchedPeak)
{
    const double rate = 44100.0;
    // Three seconds at 44100 Hz.
    const int n = 3 * (int) rate;
    const auto file = writeWav ("beats.wav", makeBeats (n, rate), 24);
    // The unstretched peak is measured first; each stretched sample must report that same peak.
    const float unstretchedPeak = read (file).sample->peak;

    for (int mode : { 0, 1, 2 })
    {
        auto processing = stretchedBy (1.2f, mode);
        processing.grainSize = 800;
        // Only mode 2 also gets an offline pitch of 7.
        processing.offlinePitch = mode == 2 ? 7.0f : 0.0f;

        const auto result = read (file, processing);
        ASSERT_EQ (result.status, Status::loaded) << mode;
        const auto& sample = *result.sample;

        // 132300 frames times 1.2 is 158760, and the length must be within 0.5% of that, about 794
        // frames.
        EXPECT_NEAR (sample.getLength(), 1.2 * n, 0.005 * 1.2 * n) << mode;
        EXPECT_EQ (sample.right.size(), sample.getLength());
        EXPECT_EQ (sample.peak, unstretchedPeak) << mode;
        EXPECT_TRUE (sample.stretched);
        EXPECT_EQ (sample.stretchFactor, 1.2f);
        EXPECT_EQ (sample.stretchMode, mode);
        EXPECT_EQ (sample.grainSize, 800);
        EXPECT_EQ (sample.offlinePitch, processing.offlinePitch);
        // An entry built from the same path and processing must match the loaded sample.
        EXPECT_TRUE (sample.matches (KivSampleReader::entryFor (file.getFullPathName(), processing)));
    }
}

TEST_F (KivSampleReaderTest, AFactorThatCannotBeUsedLeavesTheLength)
{
    const int n = 20000;
    const auto file = writeWav ("short.wav", makeTones (1, n, 44100.0));

    // Zero, negative, infinite and NaN factors all load, with a length within 5% of the
    // unstretched length.
    for (float factor : { 0.0f, -1.0f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN() })
    {
        const auto result = read (file, stretchedBy (factor, 2));
        ASSERT_EQ (result.status, Status::loaded) << factor;
        EXPECT_NEAR (result.sample->getLength(), n, 0.05 * n) << factor;
    }

    // A factor of a million is refused as unreadable.
    EXPECT_EQ (read (file, stretchedBy (1.0e6f, 2)).status, Status::unreadable);
}

TEST_F (KivSampleReaderTest, StopsBetweenChunksWhenAsked)
{
    const double rate = 44100.0;
    // 25 seconds of beats, so there are many chunks to stop between.
    const auto file = writeWav ("long.wav", makeBeats (25 * (int) rate, rate));

    for (int mode : { 0, 2 })
    {
        for (int stopAt : { 1, 12, 30 })
        {
            int checks = 0;
            // shouldExit counts its calls and answers true on the stopAt-th.
            const auto result = read (file, stretchedBy (1.2f, mode), [&] { return ++checks >= stopAt; });

            EXPECT_EQ (result.status, Status::stopped) << mode << " " << stopAt;
            EXPECT_EQ (result.sample, nullptr);
            // The reader stops at the first true and asks no more, so it was asked exactly stopAt
            // times.
            EXPECT_EQ (checks, stopAt) << mode;
        }
    }
}
