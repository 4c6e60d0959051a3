// Files that cannot become a sample, each made here from a small fixture (a FIFO, an empty file,
// text named .wav, a 2 GB sparse WAV whose header is honest, a link to /dev/zero, a folder, a
// header without audio): each is refused, with its reason, before anything is decoded, and the
// check never blocks on what it looks at.

#include "model/samples/KivSampleFileCheck.h"
#include "model/samples/KivSampleFileOpener.h"
#include "support/KivAudioFixtures.h"
#include "support/KivWithoutReadRight.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace samplefilecheck
{
    juce::File folder()
    {
        auto dir = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("sample checks");
        dir.createDirectory();
        return dir;
    }

    juce::File textFile (const juce::String& name, const juce::String& text)
    {
        const auto file = folder().getChildFile (name);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // A 16-bit stereo PCM header whose data chunk claims dataBytes; the file is then made that
    // long without writing it (a sparse file), so the header tells the truth about its size.
    juce::File wavHeaderOnly (const juce::String& name, juce::uint32 dataBytes, juce::int64 fileSize)
    {
        juce::MemoryOutputStream header;
        header.write ("RIFF", 4);
        header.writeInt ((int) (36 + dataBytes));
        header.write ("WAVEfmt ", 8);
        header.writeInt (16);
        header.writeShort (1);
        header.writeShort (2);
        header.writeInt (44100);
        header.writeInt (44100 * 4);
        header.writeShort (4);
        header.writeShort (16);
        header.write ("data", 4);
        header.writeInt ((int) dataBytes);

        const auto file = folder().getChildFile (name);
        EXPECT_TRUE (file.replaceWithData (header.getData(), header.getDataSize()));
        EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) fileSize), 0);
        return file;
    }

    juce::File fifo (const juce::String& name)
    {
        const auto file = folder().getChildFile (name);
        file.deleteFile();
        EXPECT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
        return file;
    }

    juce::File symbolicLink (const juce::String& name, const char* target)
    {
        const auto file = folder().getChildFile (name);
        file.deleteFile();
        EXPECT_EQ (::symlink (target, file.getFullPathName().toRawUTF8()), 0);
        return file;
    }

    juce::File goodWav()
    {
        const auto file = folder().getChildFile ("good.wav");
        juce::WavAudioFormat wav;
        EXPECT_TRUE (KivAudioFixtures::writeAudio (file, wav, KivAudioFixtures::makeBuffer (2, 4800, [] (int, int i) { return (i % 100) / 100.0f; }), 48000.0, 24));
        return file;
    }

    juce::File aiffNamedWav()
    {
        const auto file = folder().getChildFile ("hydrogen snare.wav");
        juce::AiffAudioFormat aiff;
        EXPECT_TRUE (KivAudioFixtures::writeAudio (file, aiff, KivAudioFixtures::makeBuffer (2, 4800, [] (int, int i) { return (i % 100) / 100.0f; }), 48000.0, 16));
        return file;
    }
}

TEST (KivSampleFileCheck, RefusesWhatCannotBeASampleAndSaysWhy)
{
    using namespace samplefilecheck;
    const juce::int64 twoGigabytes = 2000000000;
    const auto pipe = fifo ("pipe.wav");

    struct Case
    {
        const char* what;
        juce::String path;
        const char* reason;   // empty: accepted
    };

    const Case cases[] {
        { "a WAV file", goodWav().getFullPathName(), "" },
        { "a FIFO named .wav", pipe.getFullPathName(), "not a regular file" },
        { "an empty .wav", textFile ("empty.wav", {}).getFullPathName(), "empty" },
        { "an AIFF named .wav", aiffNamedWav().getFullPathName(), "" },
        { "text named .wav", textFile ("notes.wav", "these are my notes, not audio").getFullPathName(), "no decoder can read it: its content is not WAV, AIFF, FLAC, Ogg Vorbis or MP3 audio" },
        { "a 2 GB sparse WAV", wavHeaderOnly ("sparse.wav", (juce::uint32) (twoGigabytes - 44), twoGigabytes).getFullPathName(), "longer than" },
        { "a link to /dev/zero", symbolicLink ("zero.wav", "/dev/zero").getFullPathName(), "not a regular file" },
        { "a link to nothing", symbolicLink ("gone.wav", "/nowhere/at/all.wav").getFullPathName(), "nothing exists" },
        { "a folder named .wav", [] { auto f = folder().getChildFile ("folder.wav"); f.createDirectory(); return f.getFullPathName(); }(), "folder" },
        { "a WAV header without audio", wavHeaderOnly ("silent.wav", 0, 44).getFullPathName(), "no audio" },
        { "a format nothing here decodes", textFile ("song.m4a", "ftypM4A ").getFullPathName(), "no decoder can read it: m4a files cannot be decoded on this system" },
        { "a relative path", "kick.wav", "no file" },
        { "nothing", juce::String(), "no file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // A check that opened the FIFO would wait for a writer for good; the far deadline turns
        // that into a failure, and a writer then lets the check go.
        auto checked = std::async (std::launch::async, [&c] { return KivSampleFileCheck::check (c.path); });

        if (checked.wait_for (std::chrono::seconds (120)) != std::future_status::ready)
        {
            ADD_FAILURE() << "the check blocked";
            if (const auto fd = ::open (pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK); fd >= 0)
                ::close (fd);
        }

        const auto result = checked.get();

        if (juce::String (c.reason).isEmpty())
        {
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        }
        else
        {
            EXPECT_TRUE (result.failed());
            EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
        }
    }
}

TEST (KivSampleFileCheck, TellsWhichFileAndWhyInOneWording)
{
    EXPECT_EQ (KivSampleFileCheck::describe ("/a/b.wav", "the file is empty"), "Failed to read file: /a/b.wav (the file is empty).");
    EXPECT_EQ (KivSampleFileCheck::refusedTitle, "KIV-Beat: Sample not loaded");
}

// A valid WAV that this user may not read, or that lies in a folder this user may not search, is
// no damaged audio and no missing file: the refusal gives the operating system's reason. The
// kernel refuses for real (see KivWithoutReadRight): root would read the file whatever its mode.
TEST (KivSampleFileCheck, AFileThisUserMayNotOpenIsRefusedWithTheSystemsReason)
{
    using namespace samplefilecheck;
    const auto wav = goodWav();
    const auto path = wav.getFullPathName();
    ASSERT_TRUE (KivSampleFileCheck::check (path).wasOk());

    struct Case
    {
        const char* what;
        juce::File withoutRight;
        bool openerAsked;   // the opener looks only at files it can tell are regular
    };

    const Case cases[] { { "the file may not be read", wav, true }, { "its folder may not be searched", wav.getParentDirectory(), false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto checked = juce::Result::ok();
        KivSampleFileOpener::Opened opened;

        const auto whyNot = KivWithoutReadRight::run (c.withoutRight, [&]
        {
            checked = KivSampleFileCheck::check (path);
            opened = KivSampleFileOpener ({}).openExplained (wav);
        });

        if (whyNot.isNotEmpty())
            GTEST_SKIP() << "No user here is refused the file: " << whyNot;

        EXPECT_EQ (checked.getErrorMessage(), "it cannot be opened: permission denied");
        EXPECT_EQ (KivSampleFileCheck::describe (path, checked.getErrorMessage()),
                   "Failed to read file: " + path + " (it cannot be opened: permission denied).");

        EXPECT_EQ (opened.reader, nullptr);
        if (c.openerAsked)
            EXPECT_EQ (opened.problem, "it cannot be opened: permission denied");

        EXPECT_TRUE (KivSampleFileCheck::check (path).wasOk()) << "readable again with its mode back";
    }
}

TEST (KivSampleFileCheck, ALongPathIsShortenedInTheMiddleSoTheReasonShows)
{
    const auto path = "/music/" + juce::String::repeatedString ("deep folder/", 400) + "snare.wav";
    const auto text = KivSampleFileCheck::describe (path, "the file is empty");

    EXPECT_LT (text.length(), 250);
    EXPECT_TRUE (text.startsWith ("Failed to read file: /music/deep folder/"));
    EXPECT_TRUE (text.endsWith ("/snare.wav (the file is empty).")) << text;
    EXPECT_TRUE (text.contains (juce::String::charToString ((juce::juce_wchar) 0x2026)));
}
