#include "model/KivPad.h"
#include "model/samples/KivSampleContainer.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    std::unique_ptr<LoadedSample> makeEntry (const juce::String& path, bool stretched = false,
                                             float factor = 1.0f, float pitch = 0.0f)
    {
        auto sample = std::make_unique<LoadedSample>();
        sample->path = path;
        sample->stretched = stretched;
        sample->stretchFactor = factor;
        sample->stretchMode = 2;
        sample->grainSize = 400;
        sample->offlinePitch = pitch;
        sample->sampleRate = 44100.0f;
        sample->left.resize (16);
        sample->right.resize (16);
        return sample;
    }
}

TEST (LoadedSample, LengthIsTheLeftChannel)
{
    LoadedSample sample;
    EXPECT_EQ (sample.getLength(), 0);

    sample.left.resize (123);
    EXPECT_EQ (sample.getLength(), 123);
}

struct ReuseCase
{
    const char* name;
    std::function<void (LoadedSample&)> change;
    bool stretched;
    bool reused;
};

class LoadedSampleReuse : public ::testing::TestWithParam<ReuseCase> {};

TEST_P (LoadedSampleReuse, MatchesOnlyTheSameFileAndProcessing)
{
    const auto& c = GetParam();
    const auto stored = makeEntry ("/samples/kick.wav", c.stretched, 1.2f, 3.0f);
    auto wanted = makeEntry ("/samples/kick.wav", c.stretched, 1.2f, 3.0f);
    c.change (*wanted);

    EXPECT_EQ (stored->matches (*wanted), c.reused);
}

INSTANTIATE_TEST_SUITE_P (Cases, LoadedSampleReuse, ::testing::Values (
    ReuseCase { "SameEverything", [] (LoadedSample&) {}, true, true },
    ReuseCase { "OtherPath", [] (LoadedSample& s) { s.path = "/samples/snare.wav"; }, false, false },
    ReuseCase { "PathCaseMatters", [] (LoadedSample& s) { s.path = "/samples/KICK.wav"; }, false, false },
    ReuseCase { "StretchSwitched", [] (LoadedSample& s) { s.stretched = true; }, false, false },
    ReuseCase { "FileRewrittenLater", [] (LoadedSample& s) { s.fileModified += 1; }, false, false },
    ReuseCase { "FileOfOtherSize", [] (LoadedSample& s) { s.fileSize += 1; }, false, false },
    ReuseCase { "UnstretchedIgnoresFactor", [] (LoadedSample& s) { s.stretchFactor = 2.0f; }, false, true },
    ReuseCase { "UnstretchedIgnoresPitch", [] (LoadedSample& s) { s.offlinePitch = -5.0f; }, false, true },
    ReuseCase { "UnstretchedIgnoresFormant", [] (LoadedSample& s) { s.preserveFormant = true; }, false, true },
    ReuseCase { "StretchedFactor", [] (LoadedSample& s) { s.stretchFactor = 2.0f; }, true, false },
    ReuseCase { "StretchedMode", [] (LoadedSample& s) { s.stretchMode = 1; }, true, false },
    ReuseCase { "StretchedGrain", [] (LoadedSample& s) { s.grainSize = 800; }, true, false },
    ReuseCase { "StretchedPitch", [] (LoadedSample& s) { s.offlinePitch = -5.0f; }, true, false },
    ReuseCase { "StretchedFormant", [] (LoadedSample& s) { s.preserveFormant = true; }, true, false },
    ReuseCase { "PeakAndRateDoNotCount", [] (LoadedSample& s) { s.peak = 0.3f; s.sampleRate = 96000.0f; }, true, true }),
    [] (const auto& info) { return std::string (info.param.name); });

class KivSampleContainerTest : public ::testing::Test
{
protected:
    KivSampleContainer container;
    KivPad pads[4];
};

TEST_F (KivSampleContainerTest, FindsTheFirstMatchingEntry)
{
    auto* plain = container.addSample (makeEntry ("/samples/kick.wav"));
    auto* stretched = container.addSample (makeEntry ("/samples/kick.wav", true, 1.2f));
    container.addSample (makeEntry ("/samples/kick.wav"));

    EXPECT_EQ (container.findSample (*makeEntry ("/samples/kick.wav", false, 3.0f)), plain);
    EXPECT_EQ (container.findSample (*makeEntry ("/samples/kick.wav", true, 1.2f)), stretched);
    EXPECT_EQ (container.findSample (*makeEntry ("/samples/kick.wav", true, 1.3f)), nullptr);
    EXPECT_EQ (container.findSample (*makeEntry ("/samples/snare.wav")), nullptr);
    EXPECT_EQ (container.samples.size(), 3);
}

TEST_F (KivSampleContainerTest, KeepsUnreadableEntriesForReuse)
{
    auto failed = makeEntry ("/samples/broken.wav");
    failed->left.clear();
    failed->right.clear();
    failed->errorText = "Failed to read file: /samples/broken.wav";
    auto* stored = container.addSample (std::move (failed));

    auto* found = container.findSample (*makeEntry ("/samples/broken.wav"));

    ASSERT_EQ (found, stored);
    EXPECT_EQ (found->getLength(), 0);
    EXPECT_TRUE (found->errorText.isNotEmpty());
}

// A file refused because the memory was used up is read again at its next request, which loads
// it once memory has been freed; a later entry of the file that did load is shared as ever.
TEST_F (KivSampleContainerTest, AnEntryRefusedForMemoryIsNeverReused)
{
    auto refused = makeEntry ("/samples/long.wav");
    refused->left.clear();
    refused->right.clear();
    refused->errorText = "Not enough sample memory left for: /samples/long.wav";
    refused->refusedForMemory = true;
    container.addSample (std::move (refused));

    EXPECT_EQ (container.findSample (*makeEntry ("/samples/long.wav")), nullptr);

    auto* loaded = container.addSample (makeEntry ("/samples/long.wav"));
    EXPECT_EQ (container.findSample (*makeEntry ("/samples/long.wav")), loaded);
}

TEST_F (KivSampleContainerTest, AddingNothingAddsNothing)
{
    EXPECT_EQ (container.addSample (nullptr), nullptr);
    EXPECT_TRUE (container.samples.isEmpty());
}

TEST_F (KivSampleContainerTest, PurgeKeepsEveryEntryAMappingPointsAt)
{
    auto* usedByLiveMapping = container.addSample (makeEntry ("/a.wav"));
    auto* usedByUnusedSlot = container.addSample (makeEntry ("/b.wav"));
    container.addSample (makeEntry ("/c.wav"));
    auto* usedTwice = container.addSample (makeEntry ("/d.wav"));
    container.addSample (makeEntry ("/e.wav"));

    pads[0].mappings[0].loadedSample = usedByLiveMapping;
    // A mapping above the pad's mapping count still counts.
    pads[1].mappings[7].loadedSample = usedByUnusedSlot;
    pads[2].mappings[3].loadedSample = usedTwice;
    pads[3].mappings[3].loadedSample = usedTwice;

    const auto taken = container.takeUnusedSamples (pads, 4);

    ASSERT_EQ (container.samples.size(), 3);
    EXPECT_EQ (container.samples[0], usedByLiveMapping);
    EXPECT_EQ (container.samples[1], usedByUnusedSlot);
    EXPECT_EQ (container.samples[2], usedTwice);

    // The caller gets the others, still whole, to delete once no voice can be reading them.
    ASSERT_EQ (taken.size(), 2u);
    EXPECT_EQ (taken[0]->path, "/e.wav");
    EXPECT_EQ (taken[1]->path, "/c.wav");
    EXPECT_EQ (container.findSample (*makeEntry ("/c.wav")), nullptr);
}

TEST_F (KivSampleContainerTest, PurgeWithoutPadsDeletesNothing)
{
    container.addSample (makeEntry ("/a.wav"));

    EXPECT_TRUE (container.takeUnusedSamples (nullptr, 64).empty());
    EXPECT_TRUE (container.takeUnusedSamples (pads, 0).empty());

    EXPECT_EQ (container.samples.size(), 1);
}

TEST_F (KivSampleContainerTest, ClearEmptiesTheContainer)
{
    container.addSample (makeEntry ("/a.wav"));
    container.addSample (makeEntry ("/b.wav"));

    container.clear();

    EXPECT_TRUE (container.samples.isEmpty());
    EXPECT_EQ (container.findSample (*makeEntry ("/a.wav")), nullptr);
}

// Entries whose file is forgotten (every sample read again, after files changed on disk) are no
// longer shared; a file read again afterwards is.
TEST_F (KivSampleContainerTest, ForgottenPathsAreNotFoundAndANewEntryOfThePathIs)
{
    container.addSample (makeEntry ("/samples/kick.wav"));
    container.addSample (makeEntry ("/samples/snare.wav"));

    container.forgetPaths();

    EXPECT_EQ (container.findSample (*makeEntry ("/samples/kick.wav")), nullptr);
    EXPECT_EQ (container.samples.size(), 2);
    EXPECT_EQ (container.samples[0]->path, "/samples/kick.wav") << "an entry in the container never changes";

    auto* again = container.addSample (makeEntry ("/samples/kick.wav"));
    EXPECT_EQ (container.findSample (*makeEntry ("/samples/kick.wav")), again);
    EXPECT_TRUE (container.isForgotten (*container.samples[0]));
    EXPECT_FALSE (container.isForgotten (*again));

    // Taken out unused, the forgotten entries go and the new one stays findable.
    pads[0].mappings[0].loadedSample = again;
    EXPECT_EQ (container.takeUnusedSamples (pads, 4).size(), 2u);
    EXPECT_EQ (container.findSample (*makeEntry ("/samples/kick.wav")), again);
}

namespace
{
    // A name as the file system hands it over, bytes and all: Latin-1 names from old archives are
    // not UTF-8, and JUCE keeps their bytes but decodes them leniently when it compares.
    juce::String rawName (const std::string& bytes)
    {
        return juce::String (juce::CharPointer_UTF8 (bytes.c_str()));
    }
}

// "caf\xe9.wav" and "caf\xf9.wav" (Latin-1 e acute and u grave) are two files that JUCE's equality
// takes for one. An entry of the one is never handed to a load of the other, however alike their
// size and time; each is found for itself. Many pairs in one index: the index hashes the bytes,
// and with JUCE's equality a pair falling into one bucket was found for each other.
TEST_F (KivSampleContainerTest, NamesThatDifferOnlyInBytesThatAreNotUtf8AreNeverFoundForEachOther)
{
    const auto acute = [] (int n) { return rawName ("/pack/caf\xe9 " + std::to_string (n) + ".wav"); };
    const auto grave = [] (int n) { return rawName ("/pack/caf\xf9 " + std::to_string (n) + ".wav"); };
    ASSERT_TRUE (acute (0) == grave (0)) << "JUCE no longer decodes them alike: the fixture shows nothing";
    ASSERT_NE (acute (0).toStdString(), grave (0).toStdString());

    EXPECT_FALSE (makeEntry (acute (0))->matches (*makeEntry (grave (0))));
    EXPECT_TRUE (makeEntry (acute (0))->matches (*makeEntry (acute (0))));

    int foundForTheOther = 0;

    for (int n = 0; n < 1000; ++n)
    {
        auto* added = container.addSample (makeEntry (acute (n)));
        foundForTheOther += container.findSample (*makeEntry (grave (n))) != nullptr ? 1 : 0;
        EXPECT_EQ (container.findSample (*makeEntry (acute (n))), added);
    }

    EXPECT_EQ (foundForTheOther, 0);

    auto* other = container.addSample (makeEntry (grave (7)));
    EXPECT_EQ (container.findSample (*makeEntry (grave (7))), other);
    EXPECT_NE (container.findSample (*makeEntry (acute (7))), other);
}
