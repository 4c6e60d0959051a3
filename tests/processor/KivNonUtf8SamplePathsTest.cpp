// Sample packs unpacked from old archives have Latin-1 names, which are not UTF-8: "caf\xe9.wav" and
// "caf\xf9.wav" (e acute, u grave) are two files, but JUCE decodes both bytes leniently to the
// same character, so its equality takes the two paths for one. Made on disk byte for byte, found
// through JUCE's own listing of the folder (as the sample browser finds files), given the same
// size and modification time and different audio, and put on two pads: each pad plays its own.

#include "model/KivStringHash.h"
#include "support/KivCoreRig.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <unordered_map>
#include <sys/stat.h>
#include <unistd.h>

namespace nonutf8
{
    constexpr float levels[] { 0.5f, -0.5f };
    constexpr int frames = 4800;

    juce::String rawName (const std::string& bytes)
    {
        return juce::String (juce::CharPointer_UTF8 (bytes.c_str()));
    }

    // "caf\xe9 N.wav" and "caf\xf9 N.wav" for the first N whose two paths in the folder fall into
    // one bucket of a hash index holding one of them, as the sample container's index holds pad
    // 0's file when pad 1's is looked for: there only the index's equality tells them apart,
    // whatever their hashes (two paths taken by chance seldom meet there).
    std::vector<std::string> namesSharingABucket (const std::string& folder)
    {
        for (int n = 0; n < 100000; ++n)
        {
            const auto suffix = " " + std::to_string (n) + ".wav";
            const std::vector<std::string> names { "caf\xe9" + suffix, "caf\xf9" + suffix };
            std::unordered_map<juce::String, int, KivStringHash, KivStringHash::Equal> index;
            const auto first = rawName (folder + "/" + names[0]), second = rawName (folder + "/" + names[1]);
            index[first] = 0;

            if (index.bucket (first) == index.bucket (second))
                return names;
        }

        return { "caf\xe9.wav", "caf\xf9.wav" };
    }

    // The WAV's bytes written at a path given as bytes, with no JUCE string on the way.
    bool writeAt (const std::string& path, float level)
    {
        juce::MemoryBlock block;
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (block, false),
                                                                                  KivCoreRig::sampleRate, 1, 16, {}, 0));
            if (writer == nullptr)
                return false;

            const auto buffer = KivAudioFixtures::makeBuffer (1, frames, [level] (int, int) { return level; });
            writer->writeFromAudioSampleBuffer (buffer, 0, frames);
        }

        const auto descriptor = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);

        if (descriptor < 0)
            return false;

        const bool written = ::write (descriptor, block.getData(), block.getSize()) == (ssize_t) block.getSize();
        return ::close (descriptor) == 0 && written;
    }

    std::set<std::string> entriesOf (const std::string& folder)
    {
        std::set<std::string> found;

        if (auto* dir = ::opendir (folder.c_str()))
        {
            while (const auto* entry = ::readdir (dir))
                if (entry->d_name[0] != '.')
                    found.insert (entry->d_name);

            ::closedir (dir);
        }

        return found;
    }
}

TEST (KivNonUtf8SamplePaths, TwoLatin1NamesOfEqualSizeAndTimeEachPlayTheirOwnAudioOnTwoPads)
{
    using namespace nonutf8;
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Old pack");
    ASSERT_TRUE (folder.createDirectory());
    const auto folderBytes = folder.getFullPathName().toStdString();
    const auto names = namesSharingABucket (folderBytes);

    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE (writeAt (folderBytes + "/" + names[i], levels[i]));

    // One time for both, to the nanosecond, as an archive's extraction may leave them.
    const timespec times[] { { 1500000000, 0 }, { 1500000000, 0 } };

    for (const auto& name : names)
        ASSERT_EQ (::utimensat (AT_FDCWD, (folderBytes + "/" + name).c_str(), times, 0), 0);

    ASSERT_EQ (entriesOf (folderBytes), (std::set<std::string> (names.begin(), names.end())))
        << "two files under their own byte names";

    // JUCE's listing keeps each name's bytes, but its equality cannot tell them apart.
    juce::StringArray paths;

    for (const auto& name : names)
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
            if (file.getFileName().toStdString() == name)
                paths.add (file.getFullPathName());

    ASSERT_EQ (paths.size(), 2) << "a name lost its bytes through juce::File";
    ASSERT_TRUE (paths[0] == paths[1]) << "JUCE no longer decodes them alike: the fixture shows nothing";
    ASSERT_EQ (juce::File (paths[0]).getSize(), juce::File (paths[1]).getSize());

    KivCoreRig rig;

    for (int pad = 0; pad < 2; ++pad)
    {
        rig.core->getParams().setSamplePath (pad, 0, paths[pad], false, false, false, false);
        const auto& mapping = rig.core->getSampler().getMapping (pad, 0);

        ASSERT_TRUE (KivTestWait::until ([&]
        {
            const juce::ScopedLock sl (rig.core->getSampler().getLock());
            const auto* sample = mapping.loadedSample.load();
            return ! rig.core->getSampler().hasLoadingJobs() && sample != nullptr
                && KivStringHash::sameBytes (sample->path, paths[pad]) && mapping.length.load() == frames;
        })) << "pad " << pad << " did not load its file";
    }

    {
        const juce::ScopedLock sl (rig.core->getSampler().getLock());
        EXPECT_NE (rig.core->getSampler().getMapping (0, 0).loadedSample.load(), rig.core->getSampler().getMapping (1, 0).loadedSample.load())
            << "one file's decoded audio was handed to the other";
    }

    // The files hold opposite levels: each pad's sign tells which file it plays.
    const float played[] { rig.levelOfPad (0), rig.levelOfPad (1) };
    EXPECT_GT (played[0], 0.01f) << "pad 0 plays the other file";
    EXPECT_LT (played[1], -0.01f) << "pad 1 plays the other file";
    EXPECT_NEAR (played[0], -played[1], 1.0e-3f);
}
