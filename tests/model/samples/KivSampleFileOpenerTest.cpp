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
