// Replays the seed corpus of every fuzz target kept in the repository (fuzz/corpus/<target>/), so
// that each test run drives the same entry points the fuzzers explore, seeds of past findings
// included. Each entry aborts on a broken invariant, which fails the run.

#include "support/KivBuiltPaths.h"

#include "../fuzz/KitFileFuzzInput.h"
#include "../fuzz/SampleFileFuzzInput.h"
#include "../fuzz/SettingsFileFuzzInput.h"
#include "../fuzz/SfzFuzzInput.h"
#include "../fuzz/StateBlockFuzzKit.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    juce::File corpusFolder (const char* target)
    {
        return juce::File (KivBuiltPaths::fuzzCorpusDir()).getChildFile (target);
    }

    struct Target
    {
        const char* name;
        std::function<int (const uint8_t*, size_t)> entry;
    };

    class FuzzCorpusReplay : public ::testing::Test
    {
    protected:
        static void TearDownTestSuite() { StateBlockFuzzing::releaseKit(); }
    };

    TEST_F (FuzzCorpusReplay, EverySeedOfEveryTargetRunsClean)
    {
        const Target targets[] {
            { "StateBlockFuzz", StateBlockFuzzing::readInput },
            { "KitFileFuzz", KitFileFuzzing::readInput },
            { "SampleFileFuzz", SampleFileFuzzing::readInput },
            { "SettingsFileFuzz", SettingsFileFuzzing::readInput },
            { "SfzFuzz", SfzFuzzing::readInput },
        };

        for (const auto& target : targets)
        {
            const auto seeds = corpusFolder (target.name).findChildFiles (juce::File::findFiles, false);
            ASSERT_FALSE (seeds.isEmpty()) << target.name << " has no seeds in " << corpusFolder (target.name).getFullPathName();

            for (const auto& seed : seeds)
            {
                SCOPED_TRACE (std::string (target.name) + "/" + seed.getFileName().toStdString());
                juce::MemoryBlock bytes;
                ASSERT_TRUE (seed.loadFileAsData (bytes));
                EXPECT_EQ (target.entry (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize()), 0);
            }
        }
    }
}
