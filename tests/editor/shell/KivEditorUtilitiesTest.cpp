/*
 * Checks small editor helpers: the fading flash a note-on triggers, the loading spinner, the
 * mirrored waveform outline, unique temp-file naming, the default folder choice and the 24-bit
 * stereo WAV writer. The flash tests either step the notifier by hand or let its timer run through
 * ActionMessageLog, recording each level the callback reports. File tests work in folders made
 * under the user's home directory. The WAV tests share a fixture holding two prepared channels of
 * 5000 frames, and check the written file with both Python's wave module and JUCE's reader.
 */
#include "editor/shell/KivDrawingUtilities.h"
#include "editor/shell/KivFileUtilities.h"
#include "editor/shell/SampleNoteOnNotifier.h"
#include "support/ActionMessageLog.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Records the notifier's level at each change callback; the notifier is built with the
    // recorder, so the pointer back to it is set afterwards.
    struct FlashRecorder : ISampleNoteOnNotifierCallback
    {
        void noteOnFlashChanged() override { levels.push_back (notifier->getLevel()); }
        SampleNoteOnNotifier* notifier = nullptr;
        std::vector<float> levels;
    };

    juce::File testFolder (const juce::String& name)
    {
        auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
        folder.createDirectory();
        return folder;
    }
}

TEST (SampleNoteOnNotifier, FallsByIntervalOverDurationThenStopsAtZero)
{
    FlashRecorder recorder;
    // With 480 and 100, each step lowers the level by 100/480 ≈ 0.2083: from 1 to 0.7917, 0.5833,
    // 0.375, 0.1667, then -0.0417. The sixth step finds the level at or below zero, reports 0 and
    // stops.
    SampleNoteOnNotifier flash (480, 100, recorder);
    recorder.notifier = &flash;

    flash.trigger();
    EXPECT_TRUE (flash.isActive());
    EXPECT_FLOAT_EQ (flash.getLevel(), 1.0f);

    for (int i = 0; i < 6; ++i)
        flash.step();

    const std::vector<float> expected { 0.7917f, 0.5833f, 0.375f, 0.1667f, -0.0417f, 0.0f };
    ASSERT_EQ (recorder.levels.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (recorder.levels[i], expected[i], 1.0e-3f) << "step " << i;

    EXPECT_FALSE (flash.isActive());
}

TEST (SampleNoteOnNotifier, RunsOnItsTimerAndRestartsAtOneWhenTriggeredAgain)
{
    FlashRecorder recorder;
    // Here each timer tick lowers the level by 100/200 = 0.5.
    SampleNoteOnNotifier flash (200, 100, recorder);
    recorder.notifier = &flash;

    flash.trigger();
    ASSERT_TRUE (ActionMessageLog::runUntil ([&] { return ! flash.isActive(); }));
    ASSERT_EQ (recorder.levels.size(), 3u); // 0.5, 0, then the stop once the level is <= 0
    EXPECT_NEAR (recorder.levels[0], 0.5f, 1.0e-5f);
    EXPECT_FLOAT_EQ (recorder.levels.back(), 0.0f);

    // Triggering again after a partial step puts the level back at 1, not where the fall had
    // reached.
    flash.trigger();
    flash.step();
    flash.trigger();
    EXPECT_FLOAT_EQ (flash.getLevel(), 1.0f);
}

TEST (KivDrawingUtilities, SpinnerTurnsByItsStepAtEveryPaintAndDrawsInTheCentre)
{
    juce::Image image (juce::Image::ARGB, 100, 50, true);
    juce::Graphics g (image);
    float angle = 0.0f;

    // Each call advances the angle in place; two calls reach 0.314, so each adds 0.157.
    drawLoadingSpinner (angle, g, 100.0f, 50.0f);
    drawLoadingSpinner (angle, g, 100.0f, 50.0f);

    EXPECT_NEAR (angle, 0.314f, 1.0e-5f);
    // The ring is 0.4 x 50 = 20 wide, centred: nothing left of it, something on it.
    EXPECT_EQ (image.getPixelAt (5, 25).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (41, 25).getAlpha(), 0);
}

TEST (KivDrawingUtilities, MirrorsTheOutlineAboutItsFirstPointAndClosesIt)
{
    juce::Path outline;
    outline.startNewSubPath (0.0f, 50.0f);
    outline.lineTo (10.0f, 20.0f);
    outline.lineTo (20.0f, 50.0f);

    // The first point's y is 50 and the peak sits 30 above it at y 20, so its mirror image lies at
    // 50 + 30 = 80.
    auto mirrored = outline;
    mirrorWaveformPath (mirrored, 1000.0f);
    EXPECT_TRUE (mirrored.contains (10.0f, 75.0f));   // mirrored peak reaches y 80
    EXPECT_FALSE (mirrored.contains (10.0f, 85.0f));
    EXPECT_NEAR (mirrored.getBounds().getBottom(), 80.0f, 0.01f);

    auto cut = outline;
    // A limit of 60 cuts the mirrored half so nothing reaches below y 60.
    mirrorWaveformPath (cut, 60.0f);
    EXPECT_NEAR (cut.getBounds().getBottom(), 60.0f, 0.01f);

    juce::Path empty;
    // An empty path has no first point and stays empty.
    mirrorWaveformPath (empty, 10.0f);
    EXPECT_TRUE (empty.isEmpty());
}

TEST (KivFileUtilities, UniqueTempFileCountsUpAndGivesUpAfterAThousandNames)
{
    const auto folder = testFolder ("unique");
    const auto wanted = folder.getChildFile ("a.wav");
    // A free name is returned as it is.
    EXPECT_EQ (getUniqueTempFile (wanted), wanted);

    wanted.create();
    // Once the name is taken, a three-digit counter starting at 000 goes before the extension and
    // counts past each name in use.
    EXPECT_EQ (getUniqueTempFile (wanted).getFileName(), "a_000.wav");

    folder.getChildFile ("a_000.wav").create();
    EXPECT_EQ (getUniqueTempFile (wanted).getFileName(), "a_001.wav");

    // Fills a_001 to a_998, leaving a_999 as the last of the thousand numbered names.
    for (int i = 1; i < 999; ++i)
        folder.getChildFile ("a_" + juce::String (i).paddedLeft ('0', 3) + ".wav").create();

    EXPECT_EQ (getUniqueTempFile (wanted).getFileName(), "a_999.wav");

    folder.getChildFile ("a_999.wav").create();
    EXPECT_EQ (getUniqueTempFile (wanted), juce::File()) << "every name taken: no file to write";
}

TEST (KivFileUtilities, DefaultFolderIsTheMusicFolderUnlessThePathExists)
{
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    ASSERT_TRUE (music.createDirectory());
    const auto existing = testFolder ("kits");
    const auto deleted = testFolder ("gone");
    deleted.deleteRecursively();

    // An empty path, a relative path and a deleted folder all fall back to the music folder; an
    // existing folder given by full path is kept.
    for (const auto& path : { juce::String(), juce::String ("relative/kits"), deleted.getFullPathName() })
        EXPECT_EQ (getDefaultFolder (path), music) << path;

    EXPECT_EQ (getDefaultFolder (existing.getFullPathName()), existing);
}

TEST (KivFileUtilities, DefaultFolderIsTheHomeFolderWhenThereIsNoMusicFolder)
{
    const auto music = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto away = home.getChildFile ("music folder moved away");
    // The music folder is moved aside so the fallback must reach the home folder, and it is moved
    // back at the end.
    ASSERT_TRUE (music.createDirectory());
    ASSERT_TRUE (music.moveFileTo (away));

    const auto deleted = testFolder ("gone");
    deleted.deleteRecursively();

    for (const auto& path : { juce::String(), deleted.getFullPathName() })
        EXPECT_EQ (getDefaultFolder (path), home) << path;

    EXPECT_TRUE (away.moveFileTo (music));
}

class KivWriteWavFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The left channel is a sine of amplitude 0.5; the right is a ramp from -0.25 rising 0.005
        // a frame and restarting every 100 frames, so it stays within -0.25 to 0.245.
        for (int i = 0; i < frames; ++i)
        {
            left[(size_t) i] = 0.5f * std::sin ((float) i * 0.05f);
            right[(size_t) i] = -0.25f + (float) (i % 100) * 0.005f;
        }

        left[10] = 3.0f; // clipped to full scale by the writer
    }

    static constexpr int frames = 5000;
    std::vector<float> left = std::vector<float> (frames), right = std::vector<float> (frames);
};

TEST_F (KivWriteWavFile, Writes24BitStereoThatPythonsWaveModuleReads)
{
    const auto file = testFolder ("wav").getChildFile ("take.wav");
    // Frames 100 up to 4200 are written, 4100 in all, so Python must report 2 channels, 3-byte
    // samples, 48000 Hz and 4100 frames.
    ASSERT_TRUE (writeWavFile (file, 100, 4200, left.data(), right.data(), 48000.0f));

    juce::ChildProcess python;
    ASSERT_TRUE (python.start (juce::StringArray {
        "python3", "-c",
        "import sys, wave\n"
        "w = wave.open(sys.argv[1], 'rb')\n"
        "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\n",
        file.getFullPathName() }));
    EXPECT_EQ (python.readAllProcessOutput().trim(), "2 3 48000 4100");
    EXPECT_EQ (python.getExitCode(), 0u);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> read (2, 4100);
    // Read back with JUCE, frame i of the file must match source frame 100 + i to within 1e-5,
    // which 24-bit samples hold.
    reader->read (&read, 0, 4100, 0, true, true);

    for (int i : { 0, 1, 2047, 2048, 4099 })
    {
        EXPECT_NEAR (read.getSample (0, i), left[(size_t) (100 + i)], 1.0e-5f) << i;
        EXPECT_NEAR (read.getSample (1, i), right[(size_t) (100 + i)], 1.0e-5f) << i;
    }
}

TEST_F (KivWriteWavFile, OverwritesAnExistingFileWhole)
{
    const auto file = testFolder ("wav").getChildFile ("over.wav");
    // A 100000-byte file is replaced with 10 frames; a size under 200 bytes shows the old content
    // is cut off, not just written over at its start.
    file.replaceWithText (juce::String::repeatedString ("x", 100000));

    ASSERT_TRUE (writeWavFile (file, 0, 10, left.data(), right.data(), 44100.0f));
    EXPECT_LT (file.getSize(), 200);
}

TEST_F (KivWriteWavFile, WritesNothingAndSaysSoWhenItCannot)
{
    const auto folder = testFolder ("wav");

    const auto empty = folder.getChildFile ("empty.wav");
    // Equal start and end give zero frames: the writer returns false and creates no file.
    EXPECT_FALSE (writeWavFile (empty, 20, 20, left.data(), right.data(), 44100.0f));
    EXPECT_FALSE (empty.exists());

    // A folder that cannot be written: under a regular file, and (unless we run as root, which
    // ignores permissions) a folder without write permission.
    const auto blocker = folder.getChildFile ("plain");
    blocker.replaceWithText ("x");
    // A path under a regular file cannot be created, so the write fails and leaves nothing there.
    const auto underFile = blocker.getChildFile ("take.wav");
    EXPECT_FALSE (writeWavFile (underFile, 0, 100, left.data(), right.data(), 44100.0f));
    EXPECT_FALSE (underFile.exists());

    if (geteuid() != 0)
    {
        const auto locked = testFolder ("locked");
        // The read-only flag is cleared again afterwards so the folder can be written later.
        locked.setReadOnly (true);
        const auto inLocked = locked.getChildFile ("take.wav");
        EXPECT_FALSE (writeWavFile (inLocked, 0, 100, left.data(), right.data(), 44100.0f));
        EXPECT_FALSE (inLocked.exists());
        locked.setReadOnly (false);
    }
}

TEST_F (KivWriteWavFile, NeverTouchesADeviceOrAFifo)
{
    const auto fifo = testFolder ("wav").getChildFile ("pipe.wav");
    // A FIFO at the target path: the writer must refuse it rather than open it, since opening a
    // FIFO for writing blocks until a reader comes, and the FIFO must still exist afterwards.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    EXPECT_FALSE (writeWavFile (fifo, 0, 100, left.data(), right.data(), 44100.0f));
    EXPECT_TRUE (fifo.exists());
    // The character device /dev/null is refused too and left in place.
    EXPECT_FALSE (writeWavFile (juce::File ("/dev/null"), 0, 100, left.data(), right.data(), 44100.0f));
    EXPECT_TRUE (juce::File ("/dev/null").exists());
}
